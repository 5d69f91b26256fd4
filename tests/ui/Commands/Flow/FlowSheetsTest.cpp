/*
 * Drives the git-flow and lean branching sheets against temporary repositories and checks the
 * outcome in git itself: branches, settings, tags and merge parents. The fixture's helpers build a
 * sheet from a module and a fresh reading of its references, and wait until its pop-up is filled.
 * Start and finish sheets for git-flow need the settings from configureGitFlow first, while the
 * init sheets open on repositories without them. Tests that look at a sheet while it is open show
 * it themselves and follow it through sheetEnded or a QPointer; the others hand it to submit and
 * check the result.
 */
#include "ui/Commands/BranchSheetTestSupport.h"

#include "Commands/Flow/GitFlowFinishController.h"
#include "Commands/Flow/GitFlowStartController.h"
#include "Commands/Flow/GitflowInitController.h"
#include "Commands/LeanBranching/LeanBranchingFinishController.h"
#include "Commands/LeanBranching/LeanBranchingStartController.h"
#include "Git/Remotes/LeanBranching.h"
#include "Runs/Environment/PrivateTempDir.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "support/GitFlowSettings.h"
#include "support/TestWaitsHere.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace krel::test {
namespace {

class FlowSheetsTest : public BranchSheetTest {
protected:
    void TearDown() override
    {
        // Both names are static and outlive the sheets, so one left behind here would carry over
        // into a later test of the same process.
        GitFlowStartController::lastFeatureName.reset();
        LeanBranchingStartController::lastFailedBranchName.reset();
        BranchSheetTest::TearDown();
    }

    static void expectSuccess(const std::optional<KrelSheetResult>& outcome)
    {
        // A failed assertion returns from this helper alone: it guards the dereference below, but
        // the calling test goes on.
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
            << (outcome->error() ? outcome->error()->description().toStdString() : "");
    }

    // git-flow's scripts start many processes: slow on a loaded machine.
    static constexpr int gitFlowTimeoutMs = 90000;


    // The sheets read the git-flow settings once they are open; their pop-ups fill then.
    static GitFlowStartController* startSheet(const GitModulePtr& module, GitFlowBranchKind kind)
    {
        // The wait is checked with EXPECT because ASSERT cannot be used in a function that returns
        // a value. After a timeout the sheet is still returned, with an empty pop-up.
        auto* sheet = new GitFlowStartController(module, kind, referencesOf(*module).localBranches());
        EXPECT_TRUE(waitFor([sheet] { return sheet->startPointPopUpButton->count() > 0; }));
        return sheet;
    }
    static GitFlowFinishController* finishSheet(const GitModulePtr& module, GitFlowBranchKind kind,
                                                const QString& branch)
    {
        // One reading of the references supplies both the list and the chosen branch, so the two
        // cannot disagree.
        const RepositoryReferences references = referencesOf(*module);
        auto* sheet =
            new GitFlowFinishController(module, kind, references.localBranches(), localBranchOf(references, branch));
        EXPECT_TRUE(waitFor([sheet] { return sheet->gitflowBranchesPopUpButton->count() > 0; }));
        return sheet;
    }

    // Needs the git-flow settings in place, with "develop" as the development branch. On success
    // the new feature branch is checked out, so the caller's next commit lands on it.
    void startFeature(TestRepo& repo, const QString& name)
    {
        const auto module = moduleOf(repo);
        auto* sheet = startSheet(module, GitFlowBranchKind::feature);
        EXPECT_EQ(sheet->startPointPopUpButton->currentText(), "develop");
        // The name goes in with a space on either side, which the sheet has to trim: " login "
        // must give the branch "feature/login".
        expectSuccess(
            submit(sheet, [&] { sheet->nameTextField->setText(" " + name + " "); }, Qt::NoModifier, gitFlowTimeoutMs));
    }

    static int parentCount(TestRepo& repo, const std::string& revision)
    {
        // The line holds the commit and then its parents, as 40-digit hashes with a space between
        // them, so n hashes take 41n - 1 characters. Integer division by 41 therefore leaves out
        // the commit itself: a root commit gives 40 / 41 = 0, one parent 81 / 41 = 1, and a merge
        // of two 122 / 41 = 2.
        return int(repo.lines({"rev-list", "--parents", "-n", "1", revision}).front().size() / 41);
    }
};

// Takes the init sheet from names it refuses by its own rules to one that only git refuses,
// cancels it, and then checks that the repository has no git-flow setting. The start sheet's name
// check follows once the settings exist.
TEST_F(FlowSheetsTest, NamesGitRefusesStopTheSheetsAndAFailedInitLeavesNoSettings)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    const auto module = moduleOf(repo);
    auto* init = new GitflowInitController(module, referencesOf(*module).localBranches());
    // Turns null when the sheet is destroyed, so the wait below can test it before touching init.
    const QPointer<GitflowInitController> shown(init);
    // Typed, refused by git and cancelled: no submit follows the cancel.
    const auto outcome = std::make_shared<std::optional<KrelSheetResult>>();
    // The slot shares ownership of the outcome, so it can still write there if the sheet ends
    // after the test function has returned early.
    QObject::connect(init, &KrelSheetController::sheetEnded,
                     [outcome](KrelSheetController* ended) { *outcome = ended->result; });
    init->showSheet(tab);
    // A failed ASSERT inside the lambda leaves only the lambda, so the checks on the outcome after
    // it still run.
    [&] {
        init->developmentBranchTextField->clear();
        QTest::keyClicks(init->developmentBranchTextField, "dev elop");
        EXPECT_FALSE(init->submitButton->isEnabled());
        EXPECT_EQ(init->statusLabel->text(), "Name cannot contain spaces");
        init->developmentBranchTextField->clear();
        // The production field still holds the proposed "main", so the same name here makes the
        // two branches equal.
        QTest::keyClicks(init->developmentBranchTextField, "main");
        EXPECT_FALSE(init->submitButton->isEnabled());
        EXPECT_EQ(init->statusLabel->text(), "Production and development branches must differ");
        // The rule looks at each part between slashes: "dev.lock" is refused although the whole
        // name ends in "x".
        init->developmentBranchTextField->setText("dev.lock/x");
        EXPECT_FALSE(init->submitButton->isEnabled());
        EXPECT_EQ(init->statusLabel->text(), "No part of a name between '/' can end with '.lock'");
        // Passes the sheet's rules, fails in git: "main" is a branch, so no branch is under it.
        // The sheet stays as typed, with git's reason.
        init->developmentBranchTextField->setText("main/dev");
        QTest::mouseClick(init->submitButton, Qt::LeftButton);
        // A refusal shows as submit enabled again together with a visible status. A sheet that
        // closed ends the wait as well, so the assertion below fails at once rather than after the
        // full timeout.
        ASSERT_TRUE(waitFor([&] { return !shown || (init->submitButton->isEnabled() && !init->statusLabel->isHidden()); },
                            gitFlowTimeoutMs));
        ASSERT_TRUE(shown && shown->isVisible());
        EXPECT_EQ(init->developmentBranchTextField->text(), "main/dev");
        init->cancelButton->click();
    }();
    ASSERT_TRUE(waitFor([&] { return outcome->has_value(); }));
    ASSERT_TRUE(*outcome);
    EXPECT_EQ((*outcome)->kind(), KrelSheetResult::Kind::cancel);
    // With no matching key git prints nothing, so the empty output covers every gitflow setting at
    // once.
    EXPECT_EQ(repo.tryGit({"config", "--get-regexp", "^gitflow\\."}).out, "");

    // The module was made before these settings existed and is used again, so the start sheet has
    // to see settings written later.
    configureGitFlow(repo);
    auto* start = startSheet(module, GitFlowBranchKind::feature);
    start->showSheet(tab);
    QTest::keyClicks(start->nameTextField, "my feature");
    EXPECT_FALSE(start->submitButton->isEnabled());
    EXPECT_EQ(start->statusLabel->text(), "Name cannot contain spaces");
    start->cancelButton->click();
}

// Tag names that git-flow would hand to the shell are refused while they are typed.
TEST_F(FlowSheetsTest, ShellCharactersInTagNamesDisableSubmitWhileTyping)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    const auto module = moduleOf(repo);
    auto* init = new GitflowInitController(module, referencesOf(*module).localBranches());
    init->showSheet(tab);
    // The Backspace below leaves "v", which shows that the prefix itself is valid and the
    // semicolon alone caused the refusal.
    QTest::keyClicks(init->versionTagPrefixTextField, "v;");
    EXPECT_FALSE(init->submitButton->isEnabled());
    EXPECT_TRUE(init->statusLabel->text().contains("shell command")) << init->statusLabel->text().toStdString();
    QTest::keyClick(init->versionTagPrefixTextField, Qt::Key_Backspace);
    EXPECT_TRUE(init->submitButton->isEnabled());
    init->cancelButton->click();

    configureGitFlow(repo);
    // Release and hotfix names turn into tag names, so the shell check applies to them. "1.0.1"
    // shows that an ordinary version still passes for a tagged kind, and "a;b" that the same
    // character is accepted where no tag is made.
    const struct {
        GitFlowBranchKind kind;
        const char* name;
        bool refused;
    } cases[] = {
        {GitFlowBranchKind::release, "1.0;x", true},
        {GitFlowBranchKind::hotfix, "1$(x)", true},
        {GitFlowBranchKind::hotfix, "1.0.1", false},
        {GitFlowBranchKind::feature, "a;b", false}, // features are never tagged
    };
    for (const auto& each : cases) {
        auto* start = startSheet(module, each.kind);
        start->showSheet(tab);
        // With a start point chosen, a missing one cannot be what keeps submit disabled, and the
        // result depends on the name.
        if (each.kind != GitFlowBranchKind::feature)
            start->startPointPopUpButton->setCurrentIndex(0);
        QTest::keyClicks(start->nameTextField, each.name);
        EXPECT_EQ(start->submitButton->isEnabled(), !each.refused) << each.name;
        // The message must be both visible and about the shell for a refused name; for an accepted
        // one, this combination must not occur.
        EXPECT_EQ(start->statusLabel->isVisible() && start->statusLabel->text().contains("shell command"), each.refused)
            << each.name;
        start->cancelButton->click();
    }
}

TEST_F(FlowSheetsTest, InitWritesTheSettings)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    const auto module = moduleOf(repo);
    auto* sheet = new GitflowInitController(module, referencesOf(*module).localBranches());
    EXPECT_EQ(sheet->productionBranchTextField->text(), "main");
    EXPECT_EQ(sheet->submitButton->text(), "Initialize Git Flow");
    sheet->hotfixPrefixTextField->setText("fix..");
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    EXPECT_EQ(sheet->statusLabel->text(), "Name cannot contain '..'");
    // One kind's branches would be listed and finished as another's.
    for (const char* clash : {"feature/", "feature/fix/", "f"}) {
        // The feature prefix is still "feature/". The three values are that prefix itself, one
        // that extends it and one that it extends, so the comparison has to work in both
        // directions.
        sheet->hotfixPrefixTextField->clear();
        QTest::keyClicks(sheet->hotfixPrefixTextField, clash);
        EXPECT_FALSE(sheet->submitButton->isEnabled()) << clash;
        EXPECT_EQ(sheet->statusLabel->text(),
                  "Feature, release and hotfix prefixes must differ, and none may start another")
            << clash;
    }
    expectSuccess(submit(
        sheet,
        [&] {
            // Replaces the clashing "f" left by the loop, which would keep submit disabled.
            sheet->hotfixPrefixTextField->setText("hotfix/");
            sheet->versionTagPrefixTextField->setText("v");
        },
        Qt::NoModifier, gitFlowTimeoutMs));
    // The hotfix and version tag values were set above; the other four are what the sheet proposed
    // and must be written as well.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"gitflow.branch.master", "main"},
             {"gitflow.branch.develop", "develop"},
             {"gitflow.prefix.feature", "feature/"},
             {"gitflow.prefix.release", "release/"},
             {"gitflow.prefix.hotfix", "hotfix/"},
             {"gitflow.prefix.versiontag", "v"}})
        EXPECT_EQ(repo.lines({"config", "--get", key}).front(), value) << key;
    // The repository had no "develop" before, so init has to create it, at the commit of the
    // production branch.
    EXPECT_EQ(repo.revParse("develop"), repo.revParse("main"));

    // A repository without "main" proposes "master", whatever the main window shows.
    TestRepo other;
    other.commit("base", {{"a.txt", "a\n"}});
    // The new name differs only in case, so this also checks that "Main" is not taken for "main".
    other.git({"branch", "-m", "Main"});
    const auto otherModule = moduleOf(other);
    auto* proposal = new GitflowInitController(otherModule, referencesOf(*otherModule).localBranches());
    EXPECT_EQ(proposal->productionBranchTextField->text(), "master");
    // This sheet is neither shown nor submitted, so the test deletes it itself.
    delete proposal;
}

TEST_F(FlowSheetsTest, InitInACloneContinuesTheRemotesDevelopmentBranch)
{
    TestRepo upstream;
    upstream.commit("base", {{"a.txt", "a\n"}});
    upstream.branch("develop");
    upstream.checkout("develop");
    // Puts develop one commit ahead of main. A develop branch started from main in the clone would
    // have another hash and fail the comparison at the end.
    const std::string developed = upstream.commit("develop work", {{"b.txt", "b\n"}});
    // A clone checks out the branch that the source's HEAD names. With main current, the clone
    // gets main as a local branch and develop only as origin/develop.
    upstream.checkout("main");
    const TempDir folder;
    const std::string path = folder.file("clone");
    ASSERT_EQ(runProgram({"git", "clone", "-q", upstream.path(), path}, folder.path()).exitCode, 0);
    TestRepo clone = TestRepo::at(path);

    const auto module = moduleOf(clone);
    expectSuccess(submit(new GitflowInitController(module, referencesOf(*module).localBranches()), {}, Qt::NoModifier,
                         gitFlowTimeoutMs));
    EXPECT_EQ(clone.revParse("develop"), developed);
    EXPECT_EQ(clone.tryGit({"rev-parse", "--abbrev-ref", "develop@{upstream}"}).out, "origin/develop\n");
    EXPECT_EQ(clone.revParse("main"), upstream.revParse("main"));
}

TEST_F(FlowSheetsTest, FeatureFinishedWithKeepAndNoFastForward)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    configureGitFlow(repo);
    startFeature(repo, "login");
    EXPECT_EQ(repo.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "feature/login");
    ASSERT_TRUE(loggedJob("Start Git Flow Feature 'login'"));
    // Develop has not moved since the feature began, so this single commit could be
    // fast-forwarded. The two parents expected below can therefore come only from the
    // no-fast-forward option.
    repo.commit("login form", {{"login.txt", "form\n"}});

    auto* sheet = finishSheet(moduleOf(repo), GitFlowBranchKind::feature, "feature/login");
    EXPECT_EQ(sheet->gitflowBranchesPopUpButton->count(), 1);
    EXPECT_EQ(sheet->submitButton->text(), "Finish Feature");
    expectSuccess(submit(
        sheet,
        [&] {
            sheet->deleteBranchesCheckbox->setChecked(false);
            sheet->noFastForwardCheckbox->setChecked(true);
        },
        Qt::NoModifier, gitFlowTimeoutMs));
    EXPECT_EQ(repo.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "develop");
    EXPECT_EQ(parentCount(repo, "develop"), 2);
    // Exit code 0 means that the branch still exists, as the cleared delete box asks.
    EXPECT_EQ(repo.tryGit({"rev-parse", "--verify", "-q", "refs/heads/feature/login"}).exitCode, 0);
    const auto job = loggedJob("Finish Git Flow Feature 'login'");
    ASSERT_TRUE(job);
    // The cleared delete box reaches git-flow as -k, and the branch is passed without its prefix:
    // "feature/login" becomes "login".
    EXPECT_NE(job->monitor()->output().indexOf("$ git flow feature finish -k --no-ff login"), -1)
        << job->monitor()->output().toStdString();
}

TEST_F(FlowSheetsTest, ReleaseFinishTagsWithTheMessage)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    configureGitFlow(repo);
    {
        const auto module = moduleOf(repo);
        auto* sheet = startSheet(module, GitFlowBranchKind::release);
        sheet->nameTextField->setText(".1");
        EXPECT_FALSE(sheet->submitButton->isEnabled());
        EXPECT_EQ(sheet->statusLabel->text(), "No part of a name between '/' can begin with '.'");
        delete sheet;
    }
    // Made with git directly under the "release/" prefix, since the start sheet above was deleted
    // without being submitted.
    repo.git({"checkout", "-q", "-b", "release/1.0", "develop"});
    repo.commit("bump", {{"version.txt", "1.0\n"}});
    auto* sheet = finishSheet(moduleOf(repo), GitFlowBranchKind::release, "release/1.0");
    // Return in the message starts a new line; Ctrl+Return there finishes.
    const auto outcome = std::make_shared<std::optional<KrelSheetResult>>();
    QObject::connect(sheet, &KrelSheetController::sheetEnded,
                     [outcome](KrelSheetController* ended) { *outcome = ended->result; });
    sheet->showSheet(tab);
    // The window manager gives a new sheet the keys; the offscreen platform needs asking.
    QApplication::setActiveWindow(sheet);
    // A text view receives its mouse events through the viewport, while the focus goes to the view
    // itself. The assertion below makes sure of that before any key is sent.
    QTest::mouseClick(sheet->messageTextView->viewport(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), sheet->messageTextView);
    QTest::keyClicks(sheet->messageTextView, "Release one");
    QTest::keyClick(sheet->messageTextView, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return outcome->has_value(); }, gitFlowTimeoutMs));
    expectSuccess(*outcome);
    // An annotated tag is an object of type "tag". A lightweight one would print "commit" here and
    // could not hold a message of its own.
    EXPECT_EQ(repo.lines({"cat-file", "-t", "1.0"}).front(), "tag");
    EXPECT_EQ(repo.lines({"tag", "-l", "--format=%(contents:subject)", "1.0"}).front(), "Release one");
    // No message file with this prefix may remain in the private folder once the finish is over.
    EXPECT_EQ(QDir(PrivateTempDir::path()).entryList({"krel-tagMessage*"}, QDir::Files), QStringList());
    // Exit code 1 means that the branch is gone: the delete box was left as the sheet sets it.
    EXPECT_EQ(repo.tryGit({"rev-parse", "--verify", "-q", "refs/heads/release/1.0"}).exitCode, 1);
}

// main pushed to origin with upstream; the local main branch may then move on its own.
struct LeanRepo {
    // Bare, because git by default refuses a push to the branch that is checked out in an ordinary
    // repository.
    TestRepo origin{TestRepo::Kind::Bare};
    TestRepo repo;

    LeanRepo()
    {
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.git({"remote", "add", "origin", "file://" + origin.path()});
        // The -u option records origin/main as the upstream of main, the pair that the lean
        // branching lookup compares.
        repo.git({"push", "-q", "-u", "origin", "main"});
    }
};

TEST_F(FlowSheetsTest, LeanStartBranchesFromTheNewerMain)
{
    LeanRepo f;
    const auto module = moduleOf(f.repo);
    // Reads the references anew on each call, because the test moves main and origin/main between
    // calls. An earlier reading would still show the two level.
    const auto newest = [&] {
        const auto references = referencesOf(*module);
        const auto local = leanbranching::localMainBranch(references, std::nullopt);
        return testWaitsFor([&] {
            return leanbranching::mainBranch(*module, local, leanbranching::upstreamBranch(references, *local));
        });
    };
    EXPECT_EQ(newest()->name(), "main"); // level: the local one
    f.repo.commit("ahead", {{"b.txt", "b\n"}});
    f.repo.git({"push", "-q", "origin", "main"});
    // The commit was pushed before it is dropped here, so origin/main keeps it and the local main
    // is one commit behind.
    f.repo.git({"reset", "-q", "--hard", "HEAD~1"});
    EXPECT_EQ(newest()->name(), "origin/main");

    auto* sheet = new LeanBranchingStartController({module, {}, false, referencesOf(*module)}, newest());
    EXPECT_EQ(sheet->submitButton->text(), "Create");
    expectSuccess(submit(sheet, [&] { sheet->branchNameTextField->setText("topic"); }));
    EXPECT_EQ(f.repo.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "topic");
    // The local main is still at the older commit, so a topic started from it would not match.
    EXPECT_EQ(f.repo.revParse("topic"), f.repo.revParse("origin/main"));
    ASSERT_TRUE(loggedJob("Create branch 'topic'"));
}

TEST_F(FlowSheetsTest, LeanFinishFastForwardsOneCommitAndMergesThree)
{
    LeanRepo f;
    // Finishes whichever branch is checked out; the name passed in serves only for the expected
    // label. The references are read again on each call, since the first finish moves main.
    const auto finish = [&](const std::string& branch) {
        const auto module = moduleOf(f.repo);
        auto* sheet = new LeanBranchingFinishController(module, referencesOf(*module), {});
        return submit(sheet, [&] {
            // The label is read only after submit has become enabled, when the sheet is ready to
            // describe the finish.
            ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
            EXPECT_EQ(sheet->informativeLabel->text(), qs("Finish '" + branch + "' and merge it into 'main'"));
        });
    };
    f.repo.git({"checkout", "-q", "-b", "one"});
    const std::string single = f.repo.commit("single", {{"one.txt", "1\n"}});
    expectSuccess(finish("one"));
    EXPECT_EQ(f.repo.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "main");
    // Main ends at the very commit made on the branch. A merge commit would have a hash of its
    // own.
    EXPECT_EQ(f.repo.revParse("main"), single);
    const auto job = loggedJob("Finish 'one'");
    ASSERT_TRUE(job);
    EXPECT_NE(job->monitor()->output().indexOf("'one' consists of a single commit. Using fast-forward"), -1);

    // The first finish left main checked out, so this branch starts from the commit just merged.
    f.repo.git({"checkout", "-q", "-b", "three"});
    for (int i = 0; i < 3; ++i)
        f.repo.commit("work " + std::to_string(i), {{"three.txt", std::to_string(i) + "\n"}});
    expectSuccess(finish("three"));
    EXPECT_EQ(parentCount(f.repo, "main"), 2);
    // The second parent of a merge is the tip of the branch merged in, so this also checks the
    // direction of the merge.
    EXPECT_EQ(f.repo.revParse("main^2"), f.repo.revParse("three"));
}

TEST_F(FlowSheetsTest, LeanFinishDisablesItsControlsOnSubmit)
{
    LeanRepo f;
    f.repo.git({"checkout", "-q", "-b", "topic"});
    f.repo.commit("work", {{"t.txt", "t\n"}});
    const auto module = moduleOf(f.repo);
    auto* sheet = new LeanBranchingFinishController(module, referencesOf(*module), {});
    const auto ended = std::make_shared<std::optional<KrelSheetResult>>();
    QObject::connect(sheet, &KrelSheetController::sheetEnded, [ended](KrelSheetController* s) { *ended = s->result; });
    sheet->showSheet(tab);
    ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
    // The two checks below come straight after the click, with no wait, so the controls must be
    // disabled while the click is handled and not when the job ends.
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // A second press cannot start a second finish.
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    // Cancel is disabled too, so the button cannot close the sheet while the finish is running.
    EXPECT_FALSE(sheet->cancelButton->isEnabled());
    ASSERT_TRUE(waitFor([&] { return ended->has_value(); }));
    EXPECT_EQ((*ended)->kind(), KrelSheetResult::Kind::success);
}

TEST_F(FlowSheetsTest, FinishTakesThePrefixAsWritten)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    configureGitFlow(repo);
    // As a pattern, "f+/" would not match "f+/x" and the name would keep its prefix.
    repo.git({"config", "gitflow.prefix.feature", "f+/"});
    // The branch has no commit of its own, which is enough here: the test is about the name in the
    // command, not about the merge.
    repo.branch("f+/x", "develop");
    auto* sheet = finishSheet(moduleOf(repo), GitFlowBranchKind::feature, "f+/x");
    // Asks only that the sheet ended with some result; what counts is the command logged below.
    ASSERT_TRUE(submit(sheet, {}, Qt::NoModifier, gitFlowTimeoutMs));
    const auto job = loggedJob("Finish Git Flow Feature 'x'");
    ASSERT_TRUE(job);
    // The newline is part of the match, so "x" has to be the whole last argument, with no option
    // before it and no prefix left on it.
    EXPECT_NE(job->monitor()->output().indexOf("$ git flow feature finish x\n"), -1) << job->monitor()->output().toStdString();
}

// What git-flow refuses that the sheet cannot foresee (here its hook) leaves the sheet open as
// typed, with git-flow's reason and the keys in the name field; mended, the same Return starts it.
TEST_F(FlowSheetsTest, AStartGitFlowRefusesComesBackAsTyped)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    configureGitFlow(repo);
    // A nonzero exit from this hook makes git-flow stop before it creates the branch. The 3 is
    // there to be found again in the status text.
    repo.write(".git/hooks/pre-flow-feature-start", "#!/bin/sh\nexit 3\n");
    // Without the execute permission the hook would not run, and the start would go through.
    QFile::setPermissions(QString::fromStdString(repo.path() + "/.git/hooks/pre-flow-feature-start"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto* sheet = startSheet(moduleOf(repo), GitFlowBranchKind::feature);
    const QPointer<KrelSheetController> shown(sheet);
    sheet->showSheet(tab);
    QLineEdit* field = sheet->nameTextField;
    // The field must have the focus before the keys are sent, and the same field must have it
    // again after the refusal.
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, "login");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !shown || (sheet->submitButton->isEnabled() && !sheet->statusLabel->isHidden()); },
                        gitFlowTimeoutMs));
    ASSERT_TRUE(shown && shown->isVisible());
    EXPECT_TRUE(sheet->statusLabel->text().contains("exit code 3")) << sheet->statusLabel->text().toStdString();
    EXPECT_EQ(field->text(), "login");
    EXPECT_TRUE(field->hasFocus());
    // Exit code 1 means that the refused start left no branch behind.
    EXPECT_EQ(repo.tryGit({"rev-parse", "--verify", "-q", "refs/heads/feature/login"}).exitCode, 1);

    QFile::remove(QString::fromStdString(repo.path() + "/.git/hooks/pre-flow-feature-start"));
    // Nothing is typed again: Return submits the "login" still in the field, so the second attempt
    // relies on the text and focus having been kept.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !shown; }, gitFlowTimeoutMs));
    EXPECT_EQ(repo.git({"branch", "--show-current"}), "feature/login\n");
}

} // namespace
} // namespace krel::test
