// Every step that can leave commits behind, walked from the window as the user goes: each holds a
// commit nothing else holds and one only a stash still reaches; the alert names both, and Return
// keeps them. git tells what is still there.

#include "ui/CommitView/Staging/StagingTestSupport.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/Sidebar/SidebarTestSupport.h"
#include "ui/WithContextMenus.h"

#include "Commands/Remote/Push/PushWindowController.h"
#include "Commands/Reset/ResetBranchWindowController.h"
#include "Git/Commands/Loss/StepLoss.h"
#include "support/SubmoduledRepo.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include <filesystem>
#include <functional>
#include <set>

namespace krel::test {
namespace {

using git::loss::StepKind;

// What a step would lose: the commit only it holds, and the one a stash still reaches.
struct Held {
    std::string only;
    std::string stashed;
};

// On `repo`'s current HEAD: a commit a stash is then made on, and one above it.
Held commitsAboveHead(TestRepo& repo, const std::string& word)
{
    Held held;
    held.stashed = repo.commitFile(word + "-s.txt", "s\n", "reached by a stash on " + word);
    repo.write(word + "-s.txt", "stashed\n");
    repo.git({"stash", "push", "-q", "-m", "autostash on " + word});
    held.only = repo.commitFile(word + "-o.txt", "o\n", "only on " + word);
    return held;
}

// The branch `name` off main holding both commits; main is checked out again.
Held branchHolding(TestRepo& repo, const std::string& name)
{
    repo.git({"checkout", "-q", "-b", name});
    const Held held = commitsAboveHead(repo, name);
    repo.git({"checkout", "-q", "main"});
    return held;
}

class LossWalkTest : public WithContextMenus<StagingTest> {
protected:
    static void pressWhereTheKeysAre(QWidget* window, Qt::Key key)
    {
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key);
    }
    // The sheet the sidebar item `item` of `row` opens.
    static QPointer<KrelSheetController> sheetFromSidebar(RepositoryController* controller, const QString& row,
                                                          const QString& item)
    {
        SidebarController* sidebar = loadedSidebar(tabOf(controller));
        if (!sidebar)
            return nullptr;
        ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {row}), {item});
        // Each step has a tab of its own: the one sheet on it is the step's.
        return shownSheet<KrelSheetController>(controller);
    }
    // A delete sheet starts on Cancel: Tab moves the keys to Delete.
    static bool deleteFromSidebar(RepositoryController* controller, const QString& row, const QString& item)
    {
        QPointer<KrelSheetController> sheet = sheetFromSidebar(controller, row, item);
        if (!sheet)
            return false;
        pressWhereTheKeysAre(sheet, Qt::Key_Tab);
        pressWhereTheKeysAre(sheet, Qt::Key_Return);
        return true;
    }
    static QPointer<QMessageBox> lossAlert(RepositoryController* controller)
    {
        QMessageBox* alert = nullptr;
        waitFor([&] {
            alert = tabOf(controller)->findChild<QMessageBox*>("lossConfirmation");
            return alert && alert->isVisible();
        });
        if (alert)
            alert->setObjectName({});
        return alert;
    }
};

struct WalkedStep {
    StepKind kind;
    const char* name;
    // Builds the repository the step runs in, opens the tab and sets the step going; returns the
    // commits at stake (`stashed` empty where no stash can reach them) and how git says they are kept.
    std::function<bool(LossWalkTest&, RepositoryController*&, Held&, std::function<bool()>&)> run;
};

TEST_F(LossWalkTest, EveryStepThatLeavesCommitsNamesThemAndReturnKeepsThem)
{
    // Walked in their own suites, through their own sheets: the rebase's drop
    // (InteractiveRebaseSheetTest.DroppingCommitsWithoutABackupAsksHowManyLeaveTheBranch), the
    // update of a submodule, whose alert names every submodule it moves
    // (ContextMenusTest.UpdatingASubmoduleOffACommitOnNoBranchNamesItFirst) and the forced checkout
    // (LosingWorkTest.CheckoutThatDiscardsNamesTheFilesFirst), which loses files; moving a branch to
    // its upstream is the reset of a branch.
    const std::set<StepKind> walkedElsewhere{StepKind::dropCommits, StepKind::updateSubmodule,
                                             StepKind::discardLocalChanges, StepKind::moveBranchToUpstream};
    std::vector<std::unique_ptr<TestRepo>> repos;
    std::vector<std::unique_ptr<TempDir>> folders;
    std::vector<std::unique_ptr<SubmoduledRepo>> superprojects;
    const auto newRepo = [&]() -> TestRepo& {
        repos.push_back(std::make_unique<TestRepo>());
        repos.back()->commitFile("a.txt", "a\n", "base");
        return *repos.back();
    };
    const auto withOrigin = [&](TestRepo& repo) -> TestRepo& {
        repos.push_back(std::make_unique<TestRepo>(TestRepo::Kind::Bare));
        repo.git({"remote", "add", "origin", "file://" + repos.back()->path()});
        repo.git({"push", "-q", "origin", "main"});
        return *repos.back();
    };
    const WalkedStep steps[] = {
        {StepKind::deleteBranch, "delete a branch",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = newRepo();
             held = branchHolding(repo, "feature");
             kept = [&repo] { return repo.tryGit({"rev-parse", "--verify", "-q", "refs/heads/feature"}).exitCode == 0; };
             controller = test.openTab(repo);
             return controller && deleteFromSidebar(controller, "Branches > feature", "Delete 'feature'…");
         }},
        {StepKind::deleteRemoteBranch, "delete a remote branch",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = newRepo();
             TestRepo& origin = withOrigin(repo);
             held = branchHolding(repo, "feature");
             repo.git({"push", "-q", "origin", "feature"});
             repo.git({"branch", "-q", "-D", "feature"});
             kept = [&origin] { return origin.tryGit({"rev-parse", "--verify", "-q", "refs/heads/feature"}).exitCode == 0; };
             controller = test.openTab(repo);
             return controller && deleteFromSidebar(controller, "Remotes > origin > feature", "Delete 'origin/feature'…");
         }},
        {StepKind::deleteTag, "delete a tag",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = newRepo();
             held = branchHolding(repo, "feature");
             repo.git({"tag", "keep", "feature"});
             repo.git({"branch", "-q", "-D", "feature"});
             kept = [&repo] { return repo.tryGit({"rev-parse", "--verify", "-q", "refs/tags/keep"}).exitCode == 0; };
             controller = test.openTab(repo);
             return controller && deleteFromSidebar(controller, "Tags > keep", "Delete 'keep'…");
         }},
        {StepKind::dropStash, "delete a stash",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = newRepo();
             repo.git({"checkout", "-q", "-b", "feature"});
             held.only = repo.commitFile("f.txt", "f\n", "only the autostash holds this");
             repo.write("f.txt", "changed\n");
             repo.git({"stash", "push", "-q", "-m", "autostash"});
             repo.git({"checkout", "-q", "main"});
             repo.git({"branch", "-q", "-D", "feature"});
             kept = [&repo] { return repo.tryGit({"rev-parse", "--verify", "-q", "refs/stash"}).exitCode == 0; };
             controller = test.openTab(repo);
             return controller && deleteFromSidebar(controller, "Stashes > autostash", "Delete 'autostash'…");
         }},
        {StepKind::removeWorktree, "delete a worktree on no branch",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             folders.push_back(std::make_unique<TempDir>());
             TempDir& parent = *folders.back();
             repos.push_back(std::make_unique<TestRepo>(TestRepo::initIn(parent, "app")));
             TestRepo& repo = *repos.back();
             held = branchHolding(repo, "feature");
             repo.git({"worktree", "add", "-q", "--detach", parent.file("wt"), "feature"});
             repo.git({"branch", "-q", "-D", "feature"});
             kept = [&parent] { return std::filesystem::exists(parent.file("wt/feature-o.txt")); };
             controller = test.openTab(repo);
             return controller && deleteFromSidebar(controller, "Worktrees > app > wt", "Delete 'wt'…");
         }},
        {StepKind::deleteSubmodule, "delete a submodule on no branch",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             superprojects.push_back(std::make_unique<SubmoduledRepo>("libs/libb"));
             TestRepo& repo = superprojects.back()->repo;
             repos.push_back(std::make_unique<TestRepo>(TestRepo::at(repo.file("libs/libb"))));
             TestRepo& submodule = *repos.back();
             submodule.git({"checkout", "-q", "--detach"});
             held = commitsAboveHead(submodule, "lib");
             kept = [&repo] { return std::filesystem::exists(repo.file("libs/libb/lib-o.txt")); };
             controller = test.openTab(repo);
             SidebarController* sidebar = controller ? loadedSidebar(tabOf(controller)) : nullptr;
             if (!sidebar)
                 return false;
             ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Submodules > libs > libb*"}),
                                      {"Delete 'libs/libb'…"});
             return true;
         }},
        {StepKind::reset, "reset the branch below its commits",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = newRepo();
             const std::string base = repo.revParse("HEAD");
             held = commitsAboveHead(repo, "main");
             kept = [&repo, only = held.only] { return repo.revParse("main") == only; };
             controller = test.openTab(repo);
             if (!controller)
                 return false;
             ContextMenusTest::choose(ContextMenusTest::openRevisionMenu(controller, {QString::fromStdString(base)}),
                                      {"Reset 'main' to Here…"});
             auto* sheet = shownSheet<ResetBranchWindowController>(controller);
             if (!sheet)
                 return false;
             // Return is Cancel's: the reset is clicked.
             QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
             return true;
         }},
        {StepKind::forcePush, "force push over the remote's commits",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = newRepo();
             TestRepo& origin = withOrigin(repo);
             const std::string base = repo.revParse("HEAD");
             held.only = repo.commitFile("r.txt", "r\n", "Remote work");
             repo.git({"push", "-q", "origin", "main"});
             repo.git({"reset", "-q", "--hard", base});
             repo.commitFile("l.txt", "l\n", "Local work");
             kept = [&origin, only = held.only] { return origin.revParse("main") == only; };
             controller = test.openTab(repo);
             QPointer<KrelSheetController> sheet =
                 controller ? sheetFromSidebar(controller, "Branches > main", "Push 'main' to 'origin'…") : nullptr;
             auto* push = qobject_cast<PushWindowController*>(sheet.data());
             if (!push || !waitFor([&] { return push->isLoaded(); }))
                 return false;
             QTest::keyClick(push, Qt::Key_F);
             if (!push->forcePushCheckBox->isChecked())
                 return false;
             // With "Force push" ticked, Return used to overwrite the remote's commit at once.
             pressWhereTheKeysAre(push, Qt::Key_Return);
             return true;
         }},
    };

    std::set<StepKind> walked = walkedElsewhere;
    for (const WalkedStep& step : steps) {
        SCOPED_TRACE(step.name);
        walked.insert(step.kind);
        RepositoryController* controller = nullptr;
        Held held;
        std::function<bool()> kept;
        ASSERT_TRUE(step.run(*this, controller, held, kept));
        ASSERT_TRUE(kept());
        QPointer<QMessageBox> alert = lossAlert(controller);
        ASSERT_TRUE(alert) << "no alert";
        const QString details = alert->informativeText();
        EXPECT_TRUE(alert->text().contains(held.stashed.empty() ? "loses 1 commit." : "loses 2 commits."))
            << alert->text().toStdString();
        const QString only = QString::fromStdString(held.only.substr(0, 7));
        // The reflog may still reach it: HEAD was on it once.
        EXPECT_TRUE(details.contains(
            QRegularExpression("\n    " + only + " [^\n(]+( \\(only the reflog still reaches it\\))?(\n|$)")))
            << details.toStdString();
        if (!held.stashed.empty()) {
            const QString stashed = QString::fromStdString(held.stashed.substr(0, 7));
            EXPECT_TRUE(details.contains(QRegularExpression(stashed + " [^\n]+ \\(only a stash still reaches it\\)")))
                << details.toStdString();
        }
        EXPECT_TRUE(alert->defaultButton() && alert->defaultButton()->text() == "Cancel");
        pressWhereTheKeysAre(alert, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !alert || !alert->isVisible(); }));
        ASSERT_TRUE(waitForJobs(controller));
        EXPECT_TRUE(kept());
        for (KrelSheetController* sheet : tabOf(controller)->findChildren<KrelSheetController*>())
            if (sheet->isVisible())
                sheet->cancelSheet();
    }
    for (const StepKind kind : git::loss::everyStepKind())
        EXPECT_TRUE(walked.count(kind)) << "a step of kind " << int(kind) << " is walked nowhere";
}

// HEAD detached on the branch's commits keeps them: deleting the branch loses nothing, and asks
// nothing about it.
TEST_F(LossWalkTest, ADetachedHeadStillHoldsTheCommitsOfADeletedBranch)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    const std::string only = branchHolding(repo, "feature").only;
    repo.git({"checkout", "-q", "--detach", "feature"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(deleteFromSidebar(controller, "Branches > feature", "Delete 'feature'…"));
    const auto deleted = [&repo] { return repo.tryGit({"rev-parse", "--verify", "-q", "refs/heads/feature"}).exitCode != 0; };
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitFor([&] {
        alert = tabOf(controller)->findChild<QMessageBox*>("lossConfirmation");
        return (alert && alert->isVisible()) || deleted();
    }));
    EXPECT_FALSE(alert && alert->isVisible()) << alert->text().toStdString() << "\n" << alert->informativeText().toStdString();
    EXPECT_TRUE(deleted());
    EXPECT_EQ(repo.revParse("HEAD"), only);
}

} // namespace
} // namespace krel::test
