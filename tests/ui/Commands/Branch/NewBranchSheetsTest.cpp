/*
 * Drives the sheets that make or rename branches, tags and Git Flow branches, and the formatter
 * that turns typed text into a reference name. A test builds a clone with a bare origin, reads the
 * sheet's inputs from it once, opens a sheet, types a name and then asks git and the job log what
 * happened. The checks cover names refused while typing, names git itself refuses, and the state
 * that must be unchanged after a refusal. Preferences and the last failed branch name live outside
 * the sheets, so tests set the ones they depend on.
 */
#include "ui/Commands/BranchSheetTestSupport.h"

#include "Commands/Branch/CreateBranchWindowController.h"
#include "Commands/Branch/RenameLocalBranchWindowController.h"
#include "Commands/Flow/GitFlowStartController.h"
#include "Commands/Tag/CreateTagController.h"
#include "Sheets/GitReferenceFormatter.h"
#include "Sheets/LocalChangesOptionsView.h"
#include "Commands/Branch/TrackRemoteBranchController.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "support/GitFlowSettings.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace krel::test {
namespace {

class NewBranchSheetsTest : public BranchSheetTest {
protected:
    void TearDown() override
    {
        // The name is static and outlives its sheet. Left set, it would fill the name field of the
        // Create Branch sheet in whichever test runs next.
        CreateBranchWindowController::lastFailedBranchName.reset();
        BranchSheetTest::TearDown();
    }
};

// origin has main and team/topic; the clone has main only.
struct CloneWithTopic {
    TestRepo origin{TestRepo::Kind::Bare};
    TestRepo repo;

    CloneWithTopic()
    {
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.git({"remote", "add", "origin", "file://" + origin.path()});
        repo.branch("team/topic");
        // Pushed without -u, so main has no upstream in the clone.
        repo.git({"push", "-q", "origin", "main", "team/topic"});
        // Only origin/team/topic remains, which leaves the local name free for the sheet that
        // tracks it.
        repo.git({"branch", "-D", "team/topic"});
        repo.git({"fetch", "-q", "origin"});
    }
};

TEST_F(NewBranchSheetsTest, TrackRemoteBranch)
{
    CloneWithTopic f;
    // Both sheets below work from these inputs. They still hold for the second because the first
    // is cancelled and changes nothing.
    const auto inputs = inputsOf(f.repo, false);
    // The proposed name of origin/main clashes with main, whatever its case.
    auto* clash = new TrackRemoteBranchController(inputs, remoteBranchOf(inputs.repositoryReferences, "origin/main"));
    // The proposed name is checked as soon as the sheet is built, before a key is pressed.
    EXPECT_FALSE(clash->submitButton->isEnabled());
    EXPECT_EQ(clash->statusLabel->text(), "Local branch main already exists");
    // On a file system that ignores case, refs/heads/Main and refs/heads/main would be the same
    // file, so a difference in case alone is not enough.
    clash->localBranchNameTextField->setText("Main");
    EXPECT_EQ(clash->statusLabel->text(), "Local branch Main differs only in case from the existing main");
    clash->localBranchNameTextField->setText("main2");
    EXPECT_TRUE(clash->submitButton->isEnabled());
    // Typed into the shown sheet, the problem reads whole beside the buttons.
    QPointer<KrelSheetController> shown(clash);
    clash->showSheet(tab);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(clash));
    // With the old text selected, the typed keys replace it instead of being added to it.
    clash->localBranchNameTextField->selectAll();
    QTest::keyClicks(clash->localBranchNameTextField, "main");
    EXPECT_EQ(clash->statusLabel->text(), "Local branch main already exists");
    clash->localBranchNameTextField->selectAll();
    QTest::keyClicks(clash->localBranchNameTextField, "Main");
    EXPECT_EQ(clash->statusLabel->text(), "Local branch Main differs only in case from the existing main");
    // The label may need a layout pass to grow to its text, so the check polls. The sizes are
    // printed to tell a clipped label from a wrong text.
    EXPECT_TRUE(waitFor([&] { return problemReadsWhole(*clash, *clash->localBranchNameTextField); }))
        << "label " << clash->statusLabel->width() << "x" << clash->statusLabel->height() << ", field "
        << clash->localBranchNameTextField->height();
    QTest::keyClick(clash, Qt::Key_Escape);
    // Escape closes the sheet and the sheet is then deleted, so only the QPointer may be asked
    // from here on.
    ASSERT_TRUE(waitFor([&] { return !shown; }));

    auto* sheet = new TrackRemoteBranchController(inputs, remoteBranchOf(inputs.repositoryReferences, "origin/team/topic"));
    // Only the remote's name is cut off: origin/team/topic gives team/topic, with its own slash
    // kept.
    EXPECT_EQ(sheet->localBranchNameTextField->text(), "team/topic");
    EXPECT_EQ(sheet->submitButton->text(), "Track");
    const auto outcome = submit(sheet);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::success);
    EXPECT_EQ(f.repo.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "team/topic");
    EXPECT_EQ(f.repo.lines({"rev-parse", "--abbrev-ref", "team/topic@{upstream}"}).front(), "origin/team/topic");
    const auto job = loggedJob("Track 'origin/team/topic'");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->flags(), 1);
    EXPECT_EQ(job->monitor()->progressMessage().value_or(QString()), "Switched to branch 'team/topic'");
    // The branch is written before the switch moves anything.
    const QString output = job->monitor()->output();
    // Were the switch first, a branch that git cannot write would leave the files already moved.
    // The closing "--" of the checkout makes git read team/topic as a branch and not as a path.
    EXPECT_LT(output.indexOf("$ git branch --track --end-of-options team/topic origin/team/topic\n"),
              output.indexOf("$ git checkout team/topic --\n"))
        << output.toStdString();
    // indexOf gives -1 for a missing text, which is also less than the checkout's position. The
    // comparison above would therefore pass without any git branch line, and this check rules that
    // out.
    EXPECT_NE(output.indexOf("$ git branch --track"), -1) << output.toStdString();
}

TEST_F(NewBranchSheetsTest, CreateFromRemoteBranchHasNoUpstreamAndLeavesItsPrefix)
{
    CloneWithTopic f;
    // The sheet takes its checkbox from this preference, so it is set here rather than left to a
    // default or an earlier test.
    UserDefaults::standard().set(PreferenceKey::createBranchSheetCheckout, true);
    const auto inputs = inputsOf(f.repo, false);
    const auto start = remoteBranchOf(inputs.repositoryReferences, "origin/main");
    auto* sheet = new CreateBranchWindowController(inputs, std::shared_ptr<const GitPoint>(start), start->sha());
    EXPECT_EQ(sheet->submitButton->text(), "Create and Checkout");
    const auto outcome = submit(sheet, [&] {
        QTest::keyClicks(sheet->branchNameTextField, "feature/x");
        EXPECT_TRUE(sheet->submitButton->isEnabled());
    });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::success);
    EXPECT_EQ(f.repo.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "feature/x");
    // Any failure will do: feature/x@{upstream} must not resolve, although the branch starts at a
    // remote one.
    EXPECT_NE(f.repo.tryGit({"rev-parse", "--abbrev-ref", "feature/x@{upstream}"}).exitCode, 0);
    const auto job = loggedJob("Create branch 'feature/x'");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->monitor()->progressMessage().value_or(QString()), "Switched to branch 'feature/x'");
    const QString output = job->monitor()->output();
    // Starting from a remote-tracking branch, git sets it as upstream by default, and --no-track
    // stops that. The start point is given by its full name, so a tag or branch called origin/main
    // could not take its place.
    EXPECT_NE(output.indexOf("$ git branch --no-track --end-of-options feature/x refs/remotes/origin/main\n"), -1);
    EXPECT_NE(output.indexOf("$ git checkout feature/x --\n"), -1) << output.toStdString();

    // The next sheet of the repository starts with the folder; without checkout it only creates.
    ASSERT_TRUE(waitFor([&] { return moduleOf(f.repo)->settings().values().recentNewBranchPrefix.has_value(); }));
    // Read again because the first sheet added feature/x and moved HEAD. The start point can be
    // reused, as origin/main has not moved.
    const auto next = inputsOf(f.repo, false);
    auto* second = new CreateBranchWindowController(next, std::shared_ptr<const GitPoint>(start), start->sha());
    // The prefix runs up to and including the slash: feature/x leaves feature/.
    EXPECT_EQ(second->branchNameTextField->text(), "feature/");
    const auto created = submit(second, [&] {
        second->checkoutCheckbox->setChecked(false);
        EXPECT_EQ(second->submitButton->text(), "Create");
        // The prefix is not selected, so the key is added to it and the name becomes feature/y.
        QTest::keyClicks(second->branchNameTextField, "y");
    });
    ASSERT_TRUE(created);
    EXPECT_EQ(created->kind(), KrelSheetResult::Kind::success);
    EXPECT_EQ(f.repo.revParse("feature/y"), f.repo.revParse("origin/main"));
    const auto plainJob = loggedJob("Create branch 'feature/y'");
    ASSERT_TRUE(plainJob);
    EXPECT_NE(plainJob->monitor()->output().indexOf(
                  "$ git branch --no-track --end-of-options feature/y refs/remotes/origin/main\n"),
              -1);
    // HEAD is still where the first sheet put it, so the second one only created its branch.
    EXPECT_EQ(f.repo.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "feature/x");
    // The box unticked in the second sheet is remembered, replacing the true set at the start.
    EXPECT_FALSE(UserDefaults::standard().value(PreferenceKey::createBranchSheetCheckout));
}

TEST_F(NewBranchSheetsTest, CreateChecksTheNameAndRemembersAFailedOne)
{
    CloneWithTopic f;
    UserDefaults::standard().set(PreferenceKey::createBranchSheetCheckout, false);
    const auto inputs = inputsOf(f.repo, false);
    const auto start = localBranchOf(inputs.repositoryReferences, "main");
    auto* sheet = new CreateBranchWindowController(inputs, std::shared_ptr<const GitPoint>(start), start->sha());
    // One sheet takes all the names in turn. The valid one comes last, so it also shows that the
    // refusals before it do not stick.
    struct Case {
        const char* typed;
        const char* status; // null: Submit enabled, no message
    };
    for (const Case& c : {Case{"main", "Branch main already exists"},
                          Case{"MAIN", "Branch MAIN differs only in case from the existing main"}, Case{"a..b", "Name cannot contain '..'"},
                          Case{"-M", "Name cannot begin with '-'"}, Case{"topic", nullptr}}) {
        sheet->branchNameTextField->setText(c.typed);
        EXPECT_EQ(sheet->submitButton->isEnabled(), c.status == nullptr) << c.typed;
        if (c.status) {
            EXPECT_EQ(sheet->statusLabel->text(), c.status);
        }
    }
    // This sheet was never shown or submitted, so nothing else deletes it.
    delete sheet;

    // git refuses what the dialog lets through (the branch's file is locked): the sheet stays with
    // git's reason, and cancelled, the name waits in the next sheet.
    f.repo.write(".git/refs/heads/locked.lock", "");
    auto* failing = new CreateBranchWindowController(inputs, std::shared_ptr<const GitPoint>(start), start->sha());
    const auto reason = submitRefused(failing, [&] { QTest::keyClicks(failing->branchNameTextField, "locked"); });
    ASSERT_TRUE(reason);
    // git writes a branch through a file with .lock added to its name and gives up if that file is
    // already there, so its message names the lock made above.
    EXPECT_TRUE(reason->contains("locked.lock")) << reason->toStdString();
    EXPECT_EQ(CreateBranchWindowController::lastFailedBranchName, "locked");
    // The remembered name is picked up when a sheet is built, so it takes a new one to see it.
    auto* next = new CreateBranchWindowController(inputs, std::shared_ptr<const GitPoint>(start), start->sha());
    EXPECT_EQ(next->branchNameTextField->text(), "locked");
    delete next;
}

// A keyboard user whose name git refused types the next one over it, and a screen reader hears
// why a name is refused as it is typed and again when Return cannot create it.
TEST_F(NewBranchSheetsTest, AFailedNameComesBackChosenAndARefusedNameIsSaid)
{
    CloneWithTopic f;
    UserDefaults::standard().set(PreferenceKey::createBranchSheetCheckout, false);
    // Set by hand, this stands for an earlier sheet whose name git refused.
    CreateBranchWindowController::lastFailedBranchName = QStringLiteral("x.lock");
    const auto inputs = inputsOf(f.repo, false);
    const auto start = localBranchOf(inputs.repositoryReferences, "main");
    auto* sheet = new CreateBranchWindowController(inputs, std::shared_ptr<const GitPoint>(start), start->sha());
    const QPointer<KrelSheetController> shown(sheet);
    sheet->showSheet(tab);
    QLineEdit* field = sheet->branchNameTextField;
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    // Nothing is selected here by the test. The text is "-topic" only if the sheet offers the old
    // name selected; otherwise the keys would be added to it, giving "x.lock-topic".
    QTest::keyClicks(field, "-topic");
    EXPECT_EQ(field->text(), "-topic");
    // Asks the accessibility interface at each call, as a screen reader would, instead of reading
    // the widget's property.
    const auto described = [&] {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        return accessible->text(QAccessible::Description);
    };
    EXPECT_TRUE(waitFor([&] { return described() == "Name cannot begin with '-'"; })) << described().toStdString();

    // Return with the bad name: nothing runs, and the reason is said again.
    field->setAccessibleDescription(QString());
    // The description was emptied just before, so finding the reason in it again proves that
    // Return set it anew.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(described(), "Name cannot begin with '-'");
    EXPECT_TRUE(shown && shown->isVisible());
    EXPECT_EQ(f.repo.git({"branch", "--list", "--format=%(refname:short)"}), "main\n");

    field->selectAll();
    QTest::keyClicks(field, "topic");
    // The reason has to go once the name is good, or a screen reader would still announce it for a
    // valid name.
    ASSERT_TRUE(waitFor([&] { return described().isEmpty(); })) << described().toStdString();
    QTest::keyClick(field, Qt::Key_Return);
    // With checkout switched off, Return only adds the branch. The list is sorted by name, so
    // topic follows main.
    EXPECT_TRUE(waitFor([&] { return f.repo.git({"branch", "--list", "--format=%(refname:short)"}) == "main\ntopic\n"; }));
}

// The changes left in a stash for the new branch come back when git refuses the branch.
TEST_F(NewBranchSheetsTest, ABranchGitRefusesGivesTheChangesLeftAsStashBack)
{
    CloneWithTopic f;
    // With this lock in place git cannot write the branch feat, whereas the dialog finds nothing
    // wrong with the name.
    f.repo.write(".git/refs/heads/feat.lock", "");
    // a.txt is tracked, so this is a change that the sheet can put in a stash.
    f.repo.write("a.txt", "local\n");
    UserDefaults::standard().set(PreferenceKey::createBranchSheetCheckout, true);
    const auto inputs = inputsOf(f.repo, true);
    const auto start = localBranchOf(inputs.repositoryReferences, "main");
    auto* sheet = new CreateBranchWindowController(inputs, std::shared_ptr<const GitPoint>(start), start->sha());
    // All given back, nothing changed: the sheet stays as typed, with git's reason.
    const auto reason = submitRefused(sheet, [&] {
        // The choice goes through a real click, as the user makes it, and before the name is
        // typed.
        QTest::mouseClick(sheet->localChangesOptionsView->leaveAsStashRadioButton, Qt::LeftButton);
        QTest::keyClicks(sheet->branchNameTextField, "feat");
    });
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->indexOf("refs/heads/feat.lock"), -1) << reason->toStdString();
    // An entry left here would mean that the changes were stashed and never given back, or given
    // back and kept twice.
    EXPECT_TRUE(f.repo.lines({"stash", "list"}).empty());
    EXPECT_EQ(fileBytes(f.repo.file("a.txt")), "local\n");
    EXPECT_EQ(f.repo.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "main");
    EXPECT_NE(f.repo.tryGit({"rev-parse", "--verify", "--quiet", "refs/heads/feat"}).exitCode, 0);
}

// A new branch git cannot write (its file locked by another git) leaves HEAD, the index and the
// files as they were: the switch to a start point behind HEAD once came first, and the staged
// changes then undid the last commit while HEAD stayed.
TEST_F(NewBranchSheetsTest, ABranchGitCannotWriteMovesNothing)
{
    CloneWithTopic f;
    // This puts main one commit ahead of origin/main, the start point chosen below. A switch to it
    // would take b.txt away.
    f.repo.commitFile("b.txt", "b\n", "second");
    f.repo.write("c.txt", "c\n");
    // A staged new file makes a changed index visible: status reports it as added, and must still
    // do so afterwards.
    f.repo.git({"add", "c.txt"});
    f.repo.write(".git/refs/heads/locked.lock", "");
    // HEAD and status are recorded before the sheet exists and compared after the refusal.
    const std::string head = f.repo.revParse("HEAD");
    const auto status = f.repo.lines({"status", "--porcelain"});
    UserDefaults::standard().set(PreferenceKey::createBranchSheetCheckout, true);
    const auto inputs = inputsOf(f.repo, true);
    const auto start = remoteBranchOf(inputs.repositoryReferences, "origin/main");
    auto* sheet = new CreateBranchWindowController(inputs, std::shared_ptr<const GitPoint>(start), start->sha());
    EXPECT_TRUE(submitRefused(sheet, [&] {
        QTest::mouseClick(sheet->localChangesOptionsView->doNotChangeRadioButton, Qt::LeftButton);
        QTest::keyClicks(sheet->branchNameTextField, "locked");
    }));
    // symbolic-ref tells which branch HEAD is on, and it fails if HEAD is detached. Comparing
    // commits alone would miss a move to another branch at the same commit.
    EXPECT_EQ(f.repo.lines({"symbolic-ref", "--short", "HEAD"}), std::vector<std::string>{"main"});
    EXPECT_EQ(f.repo.revParse("HEAD"), head);
    EXPECT_EQ(f.repo.lines({"status", "--porcelain"}), status);
    // b.txt exists only in the commit that origin/main lacks, so its presence shows that the files
    // were never switched.
    EXPECT_EQ(fileBytes(f.repo.file("b.txt")), "b\n");
    EXPECT_NE(f.repo.tryGit({"rev-parse", "--verify", "--quiet", "refs/heads/locked"}).exitCode, 0);
}

TEST(GitReferenceFormatter, ReplacesAsTyped)
{
    struct Case {
        const char* typed;
        const char* hyphen;
        const char* underscore;
    };
    // Only a space within the text becomes the chosen character, while a colon or a line break
    // gives "-" under either setting. Each one is replaced by itself: "a: b" with "_" becomes
    // "a-_b", the colon first and then the space. Leading spaces are dropped, and "://" shrinks to
    // a single slash.
    for (const Case& c : {Case{"my topic", "my-topic", "my_topic"}, Case{"  my topic", "my-topic", "my_topic"},
                          Case{"a:b", "a-b", "a-b"},
                          Case{"a: b", "a--b", "a-_b"}, Case{"https://host", "https/host", "https/host"},
                          Case{"two\nlines", "two-lines", "two-lines"}}) {
        EXPECT_EQ(GitReferenceFormatter::format(c.typed, '-'), c.hyphen) << c.typed;
        EXPECT_EQ(GitReferenceFormatter::format(c.typed, '_'), c.underscore) << c.typed;
    }
}

TEST_F(NewBranchSheetsTest, NameFieldFormatsWhatIsTyped)
{
    CloneWithTopic f;
    UserDefaults::standard().set(PreferenceKey::spaceCharacter, QStringLiteral("underscore"));
    const auto inputs = inputsOf(f.repo, false);
    const auto start = localBranchOf(inputs.repositoryReferences, "main");
    // Lives on the stack and is shown with show() instead of showSheet(): it is never submitted
    // and goes at the end of the test.
    CreateBranchWindowController sheet(inputs, std::shared_ptr<const GitPoint>(start), start->sha());
    sheet.show();
    // A space before the name separates nothing: it is dropped, not shown as a "-" that is refused.
    for (const char* space : {"underscore", "hyphen"}) {
        // Both settings are tried because either character could turn up in place of the dropped
        // space.
        UserDefaults::standard().set(PreferenceKey::spaceCharacter, QString::fromLatin1(space));
        QTest::keyClick(sheet.branchNameTextField, Qt::Key_Space);
        EXPECT_EQ(sheet.branchNameTextField->text(), "") << space;
        EXPECT_TRUE(sheet.statusLabel->isHidden()) << sheet.statusLabel->text().toStdString();
    }
    // The loop ends with "hyphen", so the setting is put back before the typing below.
    UserDefaults::standard().set(PreferenceKey::spaceCharacter, QStringLiteral("underscore"));
    // The space becomes "_" by preference and the colon "-" regardless of it, giving my_new-topic.
    QTest::keyClicks(sheet.branchNameTextField, "my new:topic");
    EXPECT_EQ(sheet.branchNameTextField->text(), "my_new-topic");
    // The preference outlives the sheet, so it is taken back to no value for the tests that
    // follow.
    UserDefaults::standard().set(PreferenceKey::spaceCharacter, std::nullopt);
}

// A name made elsewhere between the last key and the click on Submit is refused before git runs;
// the sheet takes input again with the keys back in the name field, in every sheet that checks
// its name against the repository's references.
TEST_F(NewBranchSheetsTest, ANameMadeMeanwhileIsRefusedWithTheKeysBackInItsField)
{
    CloneWithTopic f;
    configureGitFlow(f.repo);
    // One reading of the references serves all the cases. It stays true because each case deletes
    // what it made before the next one starts. The lambdas below capture it by reference, so it
    // must outlive them.
    const auto inputs = inputsOf(f.repo, false);
    const RepositoryReferences& references = inputs.repositoryReferences;
    const auto main = localBranchOf(references, "main");
    // The sheets are of different classes with differently named fields, so open returns the
    // common base together with the field to type in. madeMeanwhile holds git's arguments, the
    // command first and the name last, and the loop relies on that order to delete the name again.
    struct Case {
        const char* sheet;
        std::function<std::pair<KrelSheetController*, QLineEdit*>()> open;
        std::vector<std::string> madeMeanwhile;
    };
    const std::vector<Case> cases{
        {"Create Branch",
         [&] {
             auto* sheet = new CreateBranchWindowController(inputs, std::shared_ptr<const GitPoint>(main), main->sha());
             return std::pair<KrelSheetController*, QLineEdit*>(sheet, sheet->branchNameTextField);
         },
         {"branch", "made"}},
        {"Track Remote Branch",
         [&] {
             auto* sheet = new TrackRemoteBranchController(inputs, remoteBranchOf(references, "origin/team/topic"));
             return std::pair<KrelSheetController*, QLineEdit*>(sheet, sheet->localBranchNameTextField);
         },
         {"branch", "made"}},
        {"Rename Branch",
         [&] {
             auto* sheet = new RenameLocalBranchWindowController(inputs.gitModule, references, main);
             return std::pair<KrelSheetController*, QLineEdit*>(sheet, sheet->newBranchNameTextField);
         },
         {"branch", "made"}},
        {"Create Tag",
         [&] {
             auto* sheet = new CreateTagController(inputs.gitModule, references.tags(), remotesOf(f.repo), main);
             return std::pair<KrelSheetController*, QLineEdit*>(sheet, sheet->tagNameTextField);
         },
         {"tag", "made"}},
        {"Start Feature",
         [&] {
             auto* sheet = new GitFlowStartController(inputs.gitModule, GitFlowBranchKind::feature, references.localBranches());
             // The start points arrive some time after the sheet is built, so the case waits until
             // there is one to choose.
             EXPECT_TRUE(waitFor([sheet] { return sheet->startPointPopUpButton->count() > 0; }));
             return std::pair<KrelSheetController*, QLineEdit*>(sheet, sheet->nameTextField);
         },
         {"branch", "feature/made"}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.sheet);
        const auto [sheet, field] = item.open();
        const QPointer<KrelSheetController> shown(sheet);
        sheet->showSheet(tab);
        ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
        // Some sheets propose a name, such as team/topic, which the typed one has to replace.
        field->selectAll();
        QTest::keyClicks(field, "made");
        ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); })) << sheet->statusLabel->text().toStdString();
        // Made only after Submit became enabled, so the check that ran while typing had found the
        // name free.
        f.repo.git(item.madeMeanwhile);
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        // Either the sheet went, which the next line reports as a failure, or it takes input again
        // and shows a reason. Testing shown first keeps the rest from touching a deleted sheet.
        ASSERT_TRUE(waitFor([&] { return !shown || (field->isEnabled() && !sheet->statusLabel->isHidden()); }));
        ASSERT_TRUE(shown && shown->isVisible());
        EXPECT_TRUE(sheet->statusLabel->text().contains("already exists")) << sheet->statusLabel->text().toStdString();
        ASSERT_TRUE(QApplication::focusWidget());
        // The key goes to whichever widget has the focus, not to the field directly. "made2"
        // therefore shows that the focus came back and that the text was neither selected nor
        // lost.
        QTest::keyClicks(QApplication::focusWidget(), "2");
        EXPECT_EQ(field->text(), "made2");
        sheet->cancelButton->click();
        ASSERT_TRUE(waitFor([&] { return !shown; }));
        // Gives for instance "git branch -d made". The branch was made at HEAD, so it counts as
        // merged and -d is enough. The next case needs the name to be free again.
        f.repo.git({item.madeMeanwhile.front(), "-d", item.madeMeanwhile.back()});
    }
    // Nothing may be left of the five cases, neither a branch nor a tag. develop is there through
    // the Git Flow setup, not through a sheet.
    EXPECT_EQ(f.repo.git({"for-each-ref", "--format=%(refname)", "refs/heads/", "refs/tags/"}),
              "refs/heads/develop\nrefs/heads/main\n");
}

} // namespace
} // namespace krel::test
