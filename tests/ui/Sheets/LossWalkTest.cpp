// Every step that can leave commits behind, walked from the window as the user goes: each holds a
// commit nothing else holds and one only a stash still reaches; the alert names both, and Return
// keeps them. git tells what is still there.

#include "ui/CommitView/Staging/StagingTestSupport.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/Sidebar/SidebarTestSupport.h"
#include "ui/WithContextMenus.h"

#include "Commands/Checkout/CheckoutAndSyncController.h"
#include "Commands/Checkout/CheckoutBranchController.h"
#include "Commands/CommandSupport.h"
#include "Commands/Remote/Fetch.h"
#include "Commands/Remote/FetchWindowController.h"
#include "Commands/Remote/Push/PushWindowController.h"
#include "Commands/Submodule/DiscardSubmoduleChanges.h"
#include "Sheets/ErrorWindowController.h"
#include "Sidebar/Outline/SidebarModel.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "Commands/Reset/ResetBranchWindowController.h"
#include "Git/Commands/Loss/StepLoss.h"
#include "Runs/Gate/LosingCommands.h"
#include "InteractiveRebase/RebaseInteractiveController.h"
#include "Widgets/Views/InputEventHandlerTableView.h"
#include "Sheets/Confirmation.h"
#include "Sheets/LocalChangesOptionsView.h"
#include "support/HelperBus.h"
#include "support/SubmoduledRepo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTableView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

namespace krel::test {
namespace {

using git::loss::StepKind;

// What a step would lose: the commit only it holds and the one a stash still reaches, or the file
// whose uncommitted change it throws away.
struct Held {
    // ID of the upper commit, which neither the stash nor another reference reaches. It stays
    // empty for a step that endangers just a file, and the walk then skips its checks on the
    // alert's commit count and commit lines.
    std::string only;
    // Empty where no stash is made on a commit at stake. The walk adds one to the count it expects
    // when this is set, and looks for the alert's note about the stash.
    std::string stashed;
    // Path relative to the work tree, written as the alert lists it, such as
    // "libs/libb/lib-o.txt". It may be set together with the commits: discarding a submodule's
    // changes puts both at stake.
    std::string file;
    // Commits only further references of a sheet that takes several hold.
    std::vector<std::string> alsoOnly = {};
};

// On `repo`'s current HEAD: a commit a stash is then made on, and one above it.
Held commitsAboveHead(TestRepo& repo, const std::string& word)
{
    // The order of the calls gives the commits their different holders. The stash is made while
    // HEAD is on the first commit, so the stash has that commit as its parent; the second commit
    // comes afterwards and the stash can't reach it.
    Held held;
    held.stashed = repo.commitFile(word + "-s.txt", "s\n", "reached by a stash on " + word);
    // The edit goes to the file just committed because git stash leaves untracked files out: a new
    // file would give it nothing to save. The push also resets the file, so the next commit starts
    // from a clean work tree.
    repo.write(word + "-s.txt", "stashed\n");
    repo.git({"stash", "push", "-q", "-m", "autostash on " + word});
    // Callers rely on the names and messages built from `word`: some look for "lib-o.txt" or
    // "feature-o.txt" on disk, others for "only on feature" in the alert.
    held.only = repo.commitFile(word + "-o.txt", "o\n", "only on " + word);
    return held;
}

// The branch `name` off main holding both commits; main is checked out again.
Held branchHolding(TestRepo& repo, const std::string& name)
{
    // Branches off whatever is checked out, so callers must be on main for the branch to start
    // there. Going back to main at the end matters too: git refuses to delete the branch that is
    // checked out. HEAD's reflog has been on both commits by then, which is why alerts can mention
    // it.
    repo.git({"checkout", "-q", "-b", name});
    const Held held = commitsAboveHead(repo, name);
    repo.git({"checkout", "-q", "main"});
    return held;
}

// The helpers follow a user's path: a row's menu in the sidebar, the sheet it opens, the keys or
// clicks on that sheet, and finally the loss alert. They report a missing piece with false or null
// rather than failing themselves, so a step can pass the result on and the test asserts it once.
class LossWalkTest : public WithContextMenus<StagingTest> {
protected:
    static void pressWhereTheKeysAre(QWidget* window, Qt::Key key)
    {
        // The key goes to the widget that has the focus, as it would for a user, and to the window
        // itself if none has it. A Return sent this way therefore shows where the focus really is,
        // and not just which button is the default.
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key);
    }
    // Chooses `item` in the menu of the sidebar rows `rows`.
    static bool chooseInSidebar(RepositoryController* controller, const QStringList& rows, const QString& item)
    {
        // A null controller is accepted, so the result of a failed openTab can be passed straight
        // in. True means that the item was chosen in the menu; it says nothing of what the choice
        // led to.
        SidebarController* sidebar = controller ? loadedSidebar(tabOf(controller)) : nullptr;
        if (!sidebar)
            return false;
        ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, rows), {item});
        return true;
    }
    // The sheet the sidebar item `item` of `rows` opens.
    static QPointer<KrelSheetController> sheetFromSidebar(RepositoryController* controller, const QStringList& rows,
                                                          const QString& item)
    {
        if (!chooseInSidebar(controller, rows, item))
            return nullptr;
        // Each step has a tab of its own: the one sheet on it is the step's.
        return shownSheet<KrelSheetController>(controller);
    }
    // A delete sheet starts on Cancel: Tab moves the keys to Delete.
    static bool deleteFromSidebar(RepositoryController* controller, const QStringList& rows, const QString& item)
    {
        QPointer<KrelSheetController> sheet = sheetFromSidebar(controller, rows, item);
        if (!sheet)
            return false;
        // If Tab did not move the focus, the Return would land on Cancel and the sheet would close
        // without deleting. True therefore means just that the keys were sent; callers learn the
        // outcome from the alert or from git.
        pressWhereTheKeysAre(sheet, Qt::Key_Tab);
        pressWhereTheKeysAre(sheet, Qt::Key_Return);
        return true;
    }
    static QAbstractButton* anyway(QMessageBox* alert)
    {
        // The answer that goes ahead is found by exclusion: the first button that is not
        // Confirmation::safeAnswer. This picks the right one as long as the alert has a single
        // other button, and gives null if it has none.
        for (QAbstractButton* answer : alert->buttons())
            if (answer != Confirmation::safeAnswer(alert))
                return answer;
        return nullptr;
    }
    // Fetches every tag through the Fetch sheet; the refusal git gave over a clashing tag, whose
    // first button forces the fetch.
    static ErrorWindowController* refusedFetch(RepositoryController* controller)
    {
        // The preference is written before the command runs and the sheet opens. It goes to the
        // standard defaults and is not put back here.
        UserDefaults::standard().set(PreferenceKey::fetchAllTags, true);
        Fetch::execute(CommandSupport::hostOf(controller), nullptr, false);
        auto* sheet = shownSheet<FetchWindowController>(controller);
        if (!sheet)
            return nullptr;
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        ErrorWindowController* error = nullptr;
        // The result of the wait is dropped, so the return below tests again: after a timeout
        // `error` may be null, or point to a window that has not been shown.
        waitFor([&] { return (error = tabOf(controller)->findChild<ErrorWindowController*>()) && error->firstButton()->isVisible(); });
        return error && error->firstButton()->isVisible() ? error : nullptr;
    }
    static QPointer<QMessageBox> lossAlert(RepositoryController* controller)
    {
        // Waits until the alert is visible, not merely created. If it never appears the result is
        // null; a QPointer is returned because the alert may be destroyed once it is answered, and
        // callers wait for exactly that.
        QMessageBox* alert = nullptr;
        waitFor([&] {
            alert = tabOf(controller)->findChild<QMessageBox*>("lossConfirmation");
            return alert && alert->isVisible();
        });
        // The alert gives up its name once found, so the next search on the same tab can't return
        // it again while it waits to be destroyed. A test that deletes a branch and then a stash
        // in one tab depends on this.
        if (alert)
            alert->setObjectName({});
        return alert;
    }
};

// One row of the walk. `run` fills its reference arguments and returns false if the step could not
// be started. `kept` is called long after `run` has returned, so it may refer only to repositories
// that outlive the call, such as those in the test's vectors.
struct WalkedStep {
    StepKind kind;
    const char* name;
    // Builds the repository the step runs in, opens the tab and sets the step going; returns the
    // commits at stake (`stashed` empty where no stash can reach them) and how git says they are kept.
    std::function<bool(LossWalkTest&, RepositoryController*&, Held&, std::function<bool()>&)> run;
};

// For each row: start the step, ask git that the work is still there, read the alert, press
// Return, and ask git again. The kinds walked are then compared with the lists in git::loss, so a
// kind added there without a row here makes the test fail.
TEST_F(LossWalkTest, EveryStepThatLeavesCommitsNamesThemAndReturnKeepsThem)
{
    // The interactive rebase asks its sheet through the helpers' bus.
    HelperBus bus;
    // The repositories are held by pointer because references to them are handed out and captured
    // by the `kept` closures: when a vector grows, the pointers move and the repositories stay
    // where they are. They live until the test ends, longer than each step that uses them.
    std::vector<std::unique_ptr<TestRepo>> repos;
    std::vector<std::unique_ptr<TempDir>> folders;
    std::vector<std::unique_ptr<SubmoduledRepo>> superprojects;
    // Each repository starts with one commit, "base", on main, so a step has a commit that stays
    // reachable and a row below the ones at stake.
    const auto newRepo = [&]() -> TestRepo& {
        repos.push_back(std::make_unique<TestRepo>());
        repos.back()->commitFile("a.txt", "a\n", "base");
        return *repos.back();
    };
    // Returns the bare repository that plays the server, so that a step can ask it directly what
    // it still holds. The repository passed in stays valid although the vector grows here.
    const auto withOrigin = [&](TestRepo& repo) -> TestRepo& {
        repos.push_back(std::make_unique<TestRepo>(TestRepo::Kind::Bare));
        repo.git({"remote", "add", "origin", "file://" + repos.back()->path()});
        repo.git({"push", "-q", "origin", "main"});
        return *repos.back();
    };
    // The linked work tree `wt` beside the repository, whose detached HEAD alone holds the commits.
    const auto worktreeOnNoBranch = [&](TempDir& parent, Held& held) -> TestRepo& {
        // The repository is put in `parent`/app so that the work tree can lie next to it at
        // `parent`/wt. `--detach` is needed twice over: git would refuse to delete a branch
        // checked out in a work tree, and after the deletion the work tree's HEAD has to be the
        // one thing that holds the upper commit.
        TestRepo& repo = *repos.emplace_back(std::make_unique<TestRepo>(TestRepo::initIn(parent, "app")));
        held = branchHolding(repo, "feature");
        repo.git({"worktree", "add", "-q", "--detach", parent.file("wt"), "feature"});
        repo.git({"branch", "-q", "-D", "feature"});
        return repo;
    };
    // main holds both commits above its first; the step is `path` of that first commit's menu.
    const auto fromBaseRowOfMain = [&](LossWalkTest& test, RepositoryController*& controller, Held& held,
                                       std::function<bool()>& kept, const QStringList& path) {
        // The base is read before the two commits are made, so its row lies below both, and
        // resetting or rebasing main to it puts both at stake. `kept` copies the commit's ID,
        // because `held` belongs to one round of the walk, but refers to the repository, which
        // lives on.
        TestRepo& repo = newRepo();
        const std::string base = repo.revParse("HEAD");
        held = commitsAboveHead(repo, "main");
        kept = [&repo, only = held.only] { return repo.revParse("main") == only; };
        controller = test.openTab(repo);
        if (!controller)
            return false;
        ContextMenusTest::choose(ContextMenusTest::openRevisionMenu(controller, {QString::fromStdString(base)}), path);
        return true;
    };
    // The submodule's checked-out commits are on no branch; the step is its menu's `item`.
    // The superproject of the submodule libs/libb, whose checked-out commits are on no branch.
    const auto submoduleHolding = [&](Held& held) -> TestRepo& {
        superprojects.push_back(std::make_unique<SubmoduledRepo>("libs/libb"));
        TestRepo& repo = superprojects.back()->repo;
        // Opens the submodule's own checkout as a repository. HEAD is detached first, so the new
        // commits move HEAD alone and the submodule's branch stays behind; the superproject still
        // records the commit from before them.
        TestRepo& submodule = *repos.emplace_back(std::make_unique<TestRepo>(TestRepo::at(repo.file("libs/libb"))));
        submodule.git({"checkout", "-q", "--detach"});
        held = commitsAboveHead(submodule, "lib");
        return repo;
    };
    // The step is the submodule's menu's `item`.
    const auto submoduleOnNoBranch = [&](const QString& item) {
        // `item` is copied because the closure is returned and outlives this call's parameter;
        // what is captured by reference are locals of the test.
        return [&, item](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
            TestRepo& repo = submoduleHolding(held);
            // The file comes with the upper commit, so one check serves both steps: it goes when
            // the submodule's folder is deleted, and also when an update checks out the recorded
            // commit, which does not have it.
            kept = [&repo] { return std::filesystem::exists(repo.file("libs/libb/lib-o.txt")); };
            controller = test.openTab(repo);
            return chooseInSidebar(controller, {"Submodules > libs > libb"}, item);
        };
    };
    // HEAD detached above main, holding both commits; the tab's sidebar.
    const auto onDetachedHead = [&](LossWalkTest& test, RepositoryController*& controller, Held& held,
                                    std::function<bool()>& kept) -> SidebarController* {
        // `kept` compares HEAD itself, since no branch is on these commits: once HEAD moves to
        // main, the upper one has no reference left.
        TestRepo& repo = newRepo();
        repo.git({"checkout", "-q", "--detach"});
        held = commitsAboveHead(repo, "head");
        kept = [&repo, only = held.only] { return repo.revParse("HEAD") == only; };
        controller = test.openTab(repo);
        return controller ? loadedSidebar(tabOf(controller)) : nullptr;
    };
    // Two rows may share a kind, as the two ways of leaving a detached HEAD do: the menu and the
    // double-click are separate ways into the same loss, and each has to ask.
    const WalkedStep steps[] = {
        {StepKind::deleteBranch, "delete a branch",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = newRepo();
             held = branchHolding(repo, "feature");
             // With `--verify -q`, rev-parse exits with 0 while the reference exists and otherwise
             // fails quietly, so the exit code alone answers. The other steps that delete a
             // reference use the same question.
             kept = [&repo] { return repo.tryGit({"rev-parse", "--verify", "-q", "refs/heads/feature"}).exitCode == 0; };
             controller = test.openTab(repo);
             return controller && deleteFromSidebar(controller, {"Branches > feature"}, "Delete 'feature'…");
         }},
        {StepKind::deleteRemoteBranch, "delete a remote branch",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = newRepo();
             TestRepo& origin = withOrigin(repo);
             held = branchHolding(repo, "feature");
             repo.git({"push", "-q", "origin", "feature"});
             // The local branch goes after the push, or it would still hold the commits and there
             // would be nothing to lose. `kept` then asks the server, since the remote-tracking
             // reference here says only what was last seen of it.
             repo.git({"branch", "-q", "-D", "feature"});
             kept = [&origin] { return origin.tryGit({"rev-parse", "--verify", "-q", "refs/heads/feature"}).exitCode == 0; };
             controller = test.openTab(repo);
             return controller && deleteFromSidebar(controller, {"Remotes > origin > feature"}, "Delete 'origin/feature'…");
         }},
        {StepKind::deleteTag, "delete two tags, each alone holding commits",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = newRepo();
             held = branchHolding(repo, "feature");
             repo.git({"tag", "keep", "feature"});
             repo.git({"branch", "-q", "-D", "feature"});
             // `other` starts from main, which branchHolding has checked out again, so neither tag
             // reaches the other's commits. The alert must add them up: the upper commit and the
             // stashed one under `keep`, and one under `more`, make 3 commits.
             repo.git({"checkout", "-q", "-b", "other"});
             held.alsoOnly.push_back(repo.commitFile("m.txt", "m\n", "only on more"));
             repo.git({"tag", "more"});
             repo.git({"checkout", "-q", "main"});
             repo.git({"branch", "-q", "-D", "other"});
             kept = [&repo] {
                 return repo.tryGit({"rev-parse", "--verify", "-q", "refs/tags/keep"}).exitCode == 0 &&
                        repo.tryGit({"rev-parse", "--verify", "-q", "refs/tags/more"}).exitCode == 0;
             };
             controller = test.openTab(repo);
             return controller && deleteFromSidebar(controller, {"Tags > keep", "Tags > more"}, "Delete 2 Tags…");
         }},
        {StepKind::dropStash, "delete a stash",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = newRepo();
             repo.git({"checkout", "-q", "-b", "feature"});
             // `stashed` stays empty on purpose: the stash is what is being deleted, so it can't
             // be named as a remaining holder. With the branch gone it alone reaches this commit,
             // and the alert should speak of the stash and 1 commit.
             held.only = repo.commitFile("f.txt", "f\n", "only the autostash holds this");
             repo.write("f.txt", "changed\n");
             repo.git({"stash", "push", "-q", "-m", "autostash"});
             repo.git({"checkout", "-q", "main"});
             repo.git({"branch", "-q", "-D", "feature"});
             // It is the repository's one stash, and git removes refs/stash together with the last
             // entry, so the reference's existence tells whether the stash is still there.
             kept = [&repo] { return repo.tryGit({"rev-parse", "--verify", "-q", "refs/stash"}).exitCode == 0; };
             controller = test.openTab(repo);
             return controller && deleteFromSidebar(controller, {"Stashes > autostash"}, "Delete 'autostash'…");
         }},
        {StepKind::removeWorktree, "delete a worktree on no branch",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TempDir& parent = *folders.emplace_back(std::make_unique<TempDir>());
             TestRepo& repo = worktreeOnNoBranch(parent, held);
             kept = [&parent] { return std::filesystem::exists(parent.file("wt/feature-o.txt")); };
             controller = test.openTab(repo);
             return controller && deleteFromSidebar(controller, {"Worktrees > app > wt"}, "Delete 'wt'…");
         }},
        {StepKind::pruneWorktrees, "prune a worktree whose folder is gone, on no branch",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TempDir& parent = *folders.emplace_back(std::make_unique<TempDir>());
             TestRepo& repo = worktreeOnNoBranch(parent, held);
             // Removing the folder without telling git leaves the work tree's entry in the
             // repository, and that entry's HEAD goes on holding the commits until it is pruned.
             // This is why `kept` asks `worktree list`, which still shows such an entry, and not
             // the disk.
             std::filesystem::remove_all(parent.file("wt"));
             kept = [&repo, &parent] {
                 return repo.git({"worktree", "list", "--porcelain"}).find(parent.file("wt")) != std::string::npos;
             };
             controller = test.openTab(repo);
             return chooseInSidebar(controller, {"Worktrees > app > wt (folder missing)"}, "Prune Worktrees");
         }},
        {StepKind::deleteSubmodule, "delete a submodule on no branch", submoduleOnNoBranch("Delete 'libs/libb'…")},
        {StepKind::reset, "reset the branch below its commits",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             if (!fromBaseRowOfMain(test, controller, held, kept, {"Reset 'main' to Here…"}))
                 return false;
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
             // Local and remote history have to diverge. The remote's main gets "Remote work",
             // then the local one goes back to the base and gets a commit of its own, so a plain
             // push would be refused. No stash is involved and the alert should count 1 commit.
             held.only = repo.commitFile("r.txt", "r\n", "Remote work");
             repo.git({"push", "-q", "origin", "main"});
             repo.git({"reset", "-q", "--hard", base});
             repo.commitFile("l.txt", "l\n", "Local work");
             kept = [&origin, only = held.only] { return origin.revParse("main") == only; };
             controller = test.openTab(repo);
             QPointer<KrelSheetController> sheet =
                 controller ? sheetFromSidebar(controller, {"Branches > main"}, "Push 'main' to 'origin'…") : nullptr;
             auto* push = qobject_cast<PushWindowController*>(sheet.data());
             // A sheet that never opened, or is of another class, gives null from the cast and
             // ends the step here. The keys wait until the sheet has loaded.
             if (!push || !waitFor([&] { return push->isLoaded(); }))
                 return false;
             QTest::keyClick(push, Qt::Key_F);
             // Confirms that the key did tick the box. Otherwise the step would go on as a plain
             // push, and a missing alert would be blamed on the wrong thing.
             if (!push->forcePushCheckBox->isChecked())
                 return false;
             // With "Force push" ticked, Return used to overwrite the remote's commit at once.
             pressWhereTheKeysAre(push, Qt::Key_Return);
             return true;
         }},
        {StepKind::dropCommits, "drop commits in an interactive rebase",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             if (!fromBaseRowOfMain(test, controller, held, kept, {"Interactive Rebase", "Interactively Rebase 'main' to Here…"}))
                 return false;
             auto* sheet = shownSheet<RebaseInteractiveController>(controller);
             // The list must hold 2 entries, the two commits above the base, before anything is
             // selected; selecting earlier could drop fewer commits than the alert is expected to
             // count.
             if (!sheet || !waitFor([&] { return sheet->todoList().size() == 2 && sheet->submitButton->isEnabled(); }))
                 return false;
             // The box is clicked only if it is ticked, so the rebase runs without a backup
             // whatever state the sheet opens in.
             if (sheet->createBackupCheckBox->isChecked())
                 QTest::mouseClick(sheet->createBackupCheckBox, Qt::LeftButton);
             sheet->todoTableView->setFocus();
             // Ctrl+A selects both entries, so that the single D which follows drops them
             // together.
             QTest::keyClick(sheet->todoTableView, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(sheet->todoTableView, Qt::Key_D);
             QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
             return true;
         }},
        {StepKind::updateSubmodule, "update a submodule off commits on no branch", submoduleOnNoBranch("Update 'libs/libb'")},
        {StepKind::discardLocalChanges, "check out over uncommitted changes",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = newRepo();
             // The branch is made at the current commit, so no commit is at stake when switching
             // to it. With `held.only` empty the walk checks only the alert's list of files, and
             // `kept` compares the file's content, since the file itself exists either way.
             repo.branch("develop");
             held.file = "a.txt";
             repo.write(held.file, "mine\n");
             kept = [&repo] { return fileBytes(repo.file("a.txt")) == "mine\n"; };
             controller = test.openTab(repo);
             QPointer<KrelSheetController> sheet =
                 controller ? sheetFromSidebar(controller, {"Branches > develop"}, "Checkout 'develop'") : nullptr;
             auto* checkout = qobject_cast<CheckoutBranchController*>(sheet.data());
             if (!checkout)
                 return false;
             QTest::mouseClick(checkout->localChangesOptionsView->discardRadioButton, Qt::LeftButton);
             QTest::mouseClick(checkout->submitButton, Qt::LeftButton);
             return true;
         }},
        {StepKind::moveBranchToUpstream, "check out a branch reset to its upstream",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = newRepo();
             withOrigin(repo);
             repo.git({"checkout", "-q", "-b", "feature"});
             repo.commitFile("r.txt", "r\n", "Remote work");
             repo.git({"push", "-q", "-u", "origin", "feature"});
             // Leaves the upstream one commit ahead of the local branch, which then gets two
             // commits of its own. The two have diverged, so a reset to the upstream takes both
             // local commits off the branch. main is checked out again so that the step has to
             // switch to `feature`.
             repo.git({"reset", "-q", "--hard", "HEAD~1"});
             held = commitsAboveHead(repo, "feature");
             repo.git({"checkout", "-q", "main"});
             kept = [&repo, only = held.only] { return repo.revParse("feature") == only; };
             controller = test.openTab(repo);
             if (!chooseInSidebar(controller, {"Remotes > origin > feature"}, "Checkout 'origin/feature'"))
                 return false;
             auto* sheet = shownSheet<CheckoutAndSyncController>(controller);
             if (!sheet)
                 return false;
             QComboBox* action = sheet->actionTypePopUpButton;
             action->setFocus();
             // Walks down the list with the keyboard until the reset is selected. The second
             // condition ends the walk at the last entry, in case the reset is not offered.
             while (action->currentData().toInt() != int(SyncAction::reset) && action->currentIndex() + 1 < action->count())
                 QTest::keyClick(action, Qt::Key_Down);
             QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
             return true;
         }},
        {StepKind::leaveDetachedHead, "check out a branch from a detached HEAD by its menu",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             SidebarController* sidebar = onDetachedHead(test, controller, held, kept);
             if (!sidebar)
                 return false;
             ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Branches > main"}), {"Checkout 'main'"});
             return true;
         }},
        {StepKind::leaveDetachedHead, "check out a branch from a detached HEAD by a double-click",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             SidebarController* sidebar = onDetachedHead(test, controller, held, kept);
             SidebarItem* main = sidebar ? SidebarTest::sidebarRow(sidebar, "Branches > main") : nullptr;
             if (!main)
                 return false;
             // The row has to be scrolled into view first, because the click goes to a point in
             // the viewport, taken from the row's rectangle there.
             const QModelIndex index = sidebar->model()->indexOf(main);
             sidebar->outlineView()->scrollTo(index);
             QTest::mouseDClick(sidebar->outlineView()->viewport(), Qt::LeftButton, {},
                                sidebar->outlineView()->visualRect(index).center());
             return true;
         }},
        {StepKind::removeRemote, "delete a remote whose branches alone hold commits",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = newRepo();
             withOrigin(repo);
             held = branchHolding(repo, "feature");
             repo.git({"push", "-q", "origin", "feature"});
             repo.git({"branch", "-q", "-D", "feature"});
             // Removing a remote deletes its remote-tracking references here and leaves the server
             // alone, so it is the local reference that is asked about. The push created it, and
             // after the branch is deleted it is what still holds the commits in this repository.
             kept = [&repo] { return repo.tryGit({"rev-parse", "--verify", "-q", "refs/remotes/origin/feature"}).exitCode == 0; };
             controller = test.openTab(repo);
             return chooseInSidebar(controller, {"Remotes > origin"}, "Delete origin…");
         }},
        {StepKind::forceFetchTags, "force fetch over a local tag that alone holds commits",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = newRepo();
             withOrigin(repo);
             // The server's v1 is main; the local one holds commits of its own.
             repo.git({"push", "-q", "origin", "main:refs/tags/v1"});
             held = branchHolding(repo, "local");
             repo.git({"tag", "v1", "local"});
             repo.git({"branch", "-q", "-D", "local"});
             // The tag is a lightweight one, so its name resolves to the commit itself and can be
             // compared with the ID directly.
             kept = [&repo, only = held.only] { return repo.revParse("v1") == only; };
             controller = test.openTab(repo);
             ErrorWindowController* refused = controller ? refusedFetch(controller) : nullptr;
             if (!refused)
                 return false;
             QTest::mouseClick(refused->firstButton(), Qt::LeftButton);
             return true;
         }},
        {StepKind::discardSubmoduleChanges, "discard the changes of a submodule on no branch",
         [&](LossWalkTest& test, RepositoryController*& controller, Held& held, std::function<bool()>& kept) {
             TestRepo& repo = submoduleHolding(held);
             // The same file that came with the upper commit is now changed as well, so this step
             // has both kinds of loss: the alert must name the file with its path from the
             // superproject, and the submodule's commits too.
             held.file = "libs/libb/lib-o.txt";
             writeFile(repo.file(held.file), "changed\n");
             kept = [&repo] { return fileBytes(repo.file("libs/libb/lib-o.txt")) == "changed\n"; };
             controller = test.openTab(repo);
             if (!controller)
                 return false;
             // This step calls the command itself, with the submodule's path, and does not go
             // through a menu.
             DiscardSubmoduleChanges::execute(nullptr, CommandSupport::hostOf(controller), {QStringLiteral("libs/libb")});
             return true;
         }},
    };

    std::set<StepKind> walked;
    for (const WalkedStep& step : steps) {
        SCOPED_TRACE(step.name);
        walked.insert(step.kind);
        RepositoryController* controller = nullptr;
        Held held;
        std::function<bool()> kept;
        ASSERT_TRUE(step.run(*this, controller, held, kept));
        // Asked before the alert is looked for: it shows that the step was set up as meant and
        // that nothing was taken before the question.
        ASSERT_TRUE(kept());
        QPointer<QMessageBox> alert = lossAlert(controller);
        ASSERT_TRUE(alert) << "no alert";
        // Read now, because the alert may no longer exist once it has been answered.
        const QString details = alert->informativeText();
        if (!held.file.empty()) {
            // The file has to stand in the section on uncommitted changes: the pattern runs from
            // that heading over any number of indented lines to the file's own. The name is
            // escaped, or the dot in "a.txt" would match any character.
            EXPECT_TRUE(details.contains(QRegularExpression("Uncommitted changes in these files will be lost:(\n    [^\n]+)*\n    " +
                                                            QRegularExpression::escape(QString::fromStdString(held.file)) + "(\n|$)")))
                << details.toStdString();
        }
        if (!held.only.empty()) {
            // The tags' row gives 1 + 1 + 1 = 3 and must read "3 commits"; the force push gives 1
            // + 0 + 0 = 1 and must read "1 commit". The space or full stop required after the word
            // keeps "1 commits" from passing.
            const size_t count = 1 + (held.stashed.empty() ? 0 : 1) + held.alsoOnly.size();
            // A dropped stash goes itself, besides the commits it was made on.
            EXPECT_TRUE(alert->text().contains(QRegularExpression(
                "loses (the stash and )?" + QString::number(count) + (count == 1 ? " commit[ .]" : " commits[ .]"))))
                << alert->text().toStdString();
            std::vector<std::string> onlyHeld = held.alsoOnly;
            onlyHeld.push_back(held.only);
            for (const std::string& commit : onlyHeld) {
                // Alerts show the first seven characters of an ID. The title part of the pattern
                // stops at an opening parenthesis, so the one remark allowed after it is the
                // reflog's; a commit wrongly said to be held by a stash would fail. Commit
                // messages used in the walk must therefore have no parentheses.
                const QString only = QString::fromStdString(commit.substr(0, 7));
                // The reflog may still reach it: HEAD was on it once.
                EXPECT_TRUE(details.contains(QRegularExpression(
                    "\n    " + only + " [^\n(]+( \\(the reflog still holds it, until git expires the entry\\))?(\n|$)")))
                    << details.toStdString();
            }
        }
        if (!held.stashed.empty()) {
            // Here the remark is required, unlike the optional one about the reflog: as long as
            // the stash exists, the alert has to say that it still holds this commit.
            const QString stashed = QString::fromStdString(held.stashed.substr(0, 7));
            EXPECT_TRUE(details.contains(QRegularExpression(stashed + " [^\n]+ \\(a stash still holds it, until that stash is dropped\\)")))
                << details.toStdString();
        }
        EXPECT_TRUE(alert->defaultButton() && alert->defaultButton()->text() == "Cancel");
        pressWhereTheKeysAre(alert, Qt::Key_Return);
        // Either the alert is hidden or it has been destroyed, which empties the QPointer; both
        // count as closed.
        ASSERT_TRUE(waitFor([&] { return !alert || !alert->isVisible(); }));
        ASSERT_TRUE(waitForJobs(controller));
        // The same question as before the answer, now that the tab's jobs have finished: work
        // started in spite of the Return would have had its effect by this point.
        EXPECT_TRUE(kept());
        // A sheet whose work is edited asks before it goes: that work is the test's, and goes.
        for (QPointer<KrelSheetController> sheet : tabOf(controller)->findChildren<KrelSheetController*>()) {
            if (!sheet->isVisible())
                continue;
            // Cancelling may destroy the sheet or make it ask about edited work, so the pointer is
            // tested again before its children are searched. Each visible question is answered
            // with a button other than Confirmation::safeAnswer, which lets the sheet close.
            sheet->cancelSheet();
            for (QMessageBox* asked : sheet ? sheet->findChildren<QMessageBox*>() : QList<QMessageBox*>())
                if (asked->isVisible())
                    for (QAbstractButton* answer : asked->buttons())
                        if (answer != Confirmation::safeAnswer(asked))
                            QTest::mouseClick(answer, Qt::LeftButton);
            EXPECT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
        }
    }
    // Guards completeness from both sides. Each kind of step needs a row above, and each losing
    // command line needs at least one walked kind among those that assess it; one is enough, since
    // several kinds may cover the same command.
    for (const StepKind kind : git::loss::everyStepKind())
        EXPECT_TRUE(walked.count(kind)) << "a step of kind " << int(kind) << " is walked nowhere";
    // Every command line that can lose work is asked about by a step walked here.
    for (const git::loss::LosingRow& row : git::loss::losingRows())
        EXPECT_TRUE(std::ranges::any_of(row.assessedBy, [&](StepKind kind) { return walked.count(kind) > 0; }))
            << row.what.toStdString() << " is asked about by no walked step";
}

// HEAD detached on the branch's commits keeps them: deleting the branch loses nothing, and asks
// nothing about it.
TEST_F(LossWalkTest, ADetachedHeadStillHoldsTheCommitsOfADeletedBranch)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    const std::string only = branchHolding(repo, "feature").only;
    // HEAD now holds the branch's commits without being on the branch, so git allows the deletion
    // and they all stay reachable.
    repo.git({"checkout", "-q", "--detach", "feature"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(deleteFromSidebar(controller, {"Branches > feature"}, "Delete 'feature'…"));
    const auto deleted = [&repo] { return repo.tryGit({"rev-parse", "--verify", "-q", "refs/heads/feature"}).exitCode != 0; };
    QMessageBox* alert = nullptr;
    // Waits for whichever comes first, the alert or the deletion. An alert that should not appear
    // thus ends the wait at once and its text is shown, where waiting for the deletion alone would
    // end in a bare timeout.
    ASSERT_TRUE(waitFor([&] {
        alert = tabOf(controller)->findChild<QMessageBox*>("lossConfirmation");
        return (alert && alert->isVisible()) || deleted();
    }));
    // The message after the check is built only when the check fails, which means that `alert` is
    // not null when it is used.
    EXPECT_FALSE(alert && alert->isVisible()) << alert->text().toStdString() << "\n" << alert->informativeText().toStdString();
    EXPECT_TRUE(deleted());
    EXPECT_EQ(repo.revParse("HEAD"), only);
}

// The commits git finds reachable from nothing, the reflogs left out.
std::vector<std::string> unreachableCommits(TestRepo& repo)
{
    std::vector<std::string> commits;
    // Without `--no-reflogs` git would count reflog entries as holders, and commits that HEAD has
    // just left would not be reported. The output also lists unreachable trees and blobs, so only
    // lines starting with "unreachable commit " are taken, and what follows is the ID. Callers
    // should not rely on the order.
    for (const std::string& line : repo.lines({"fsck", "--unreachable", "--no-reflogs"}))
        if (line.rfind("unreachable commit ", 0) == 0)
            commits.push_back(line.substr(std::string("unreachable commit ").size()));
    return commits;
}

// A detached HEAD in another worktree and a reference outside branches, tags and remote branches
// hold commits as git counts them: a step that takes everything else that holds them asks
// nothing, and git finds nothing unreachable afterwards.
TEST_F(LossWalkTest, AnotherWorktreesHeadAndAReferenceOfAnyNamespaceKeepTheirCommits)
{
    // Each of the 2 holders is combined with each of the 3 steps below, 6 rounds in all. A holder
    // gets the commit by its ID, so it works whatever is checked out at that moment.
    const struct {
        const char* name;
        std::function<void(TestRepo&, const TempDir&, const std::string& commit)> hold;
    } holders[] = {
        {"another worktree's detached HEAD",
         [](TestRepo& repo, const TempDir& parent, const std::string& commit) {
             repo.git({"worktree", "add", "-q", "--detach", parent.file("wt"), commit});
         }},
        {"a reference of its own namespace",
         [](TestRepo& repo, const TempDir&, const std::string& commit) { repo.git({"update-ref", "refs/backup/kept", commit}); }},
    };
    // Each holds `commit` (the commit the step takes), starts the step from the window, and says
    // when git has done it.
    const struct {
        const char* name;
        std::function<bool(LossWalkTest&, TestRepo&, const std::function<void(const std::string&)>&, RepositoryController*&,
                           std::function<bool()>&)>
            run;
    } steps[] = {
        {"delete a branch",
         [](LossWalkTest& test, TestRepo& repo, const std::function<void(const std::string&)>& hold,
            RepositoryController*& controller, std::function<bool()>& done) {
             repo.git({"checkout", "-q", "-b", "feature"});
             // The commit is handed to the holder as soon as it is made, before the branch is
             // deleted, so it is held by something else when the step begins.
             hold(repo.commitFile("f.txt", "f\n", "only on feature"));
             repo.git({"checkout", "-q", "main"});
             done = [&repo] { return repo.tryGit({"rev-parse", "--verify", "-q", "refs/heads/feature"}).exitCode != 0; };
             controller = test.openTab(repo);
             return controller && deleteFromSidebar(controller, {"Branches > feature"}, "Delete 'feature'…");
         }},
        {"reset the branch below its commit",
         [](LossWalkTest& test, TestRepo& repo, const std::function<void(const std::string&)>& hold,
            RepositoryController*& controller, std::function<bool()>& done) {
             // Taken before the commit is added: the reset is done when main is back on this ID.
             // The closure copies it, as it is called after this function has returned.
             const std::string base = repo.revParse("HEAD");
             hold(repo.commitFile("m.txt", "m\n", "only on main"));
             done = [&repo, base] { return repo.revParse("main") == base; };
             controller = test.openTab(repo);
             if (!controller)
                 return false;
             ContextMenusTest::choose(ContextMenusTest::openRevisionMenu(controller, {QString::fromStdString(base)}),
                                      {"Reset 'main' to Here…"});
             auto* sheet = shownSheet<ResetBranchWindowController>(controller);
             if (!sheet)
                 return false;
             QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
             return true;
         }},
        {"delete a remote branch",
         [](LossWalkTest& test, TestRepo& repo, const std::function<void(const std::string&)>& hold,
            RepositoryController*& controller, std::function<bool()>& done) {
             // The server is made inside the step, but `done` asks it later. The closure shares
             // its ownership, so the repository lives until the round drops the closure; a plain
             // local would be gone when this function returns.
             auto origin = std::make_shared<TestRepo>(TestRepo::Kind::Bare);
             repo.git({"remote", "add", "origin", "file://" + origin->path()});
             repo.git({"checkout", "-q", "-b", "feature"});
             hold(repo.commitFile("f.txt", "f\n", "only on the server"));
             repo.git({"push", "-q", "origin", "feature"});
             repo.git({"checkout", "-q", "main"});
             repo.git({"branch", "-q", "-D", "feature"});
             done = [origin] { return origin->tryGit({"rev-parse", "--verify", "-q", "refs/heads/feature"}).exitCode != 0; };
             controller = test.openTab(repo);
             return controller && deleteFromSidebar(controller, {"Remotes > origin > feature"}, "Delete 'origin/feature'…");
         }},
    };
    for (const auto& holder : holders)
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(step.name) + ", held by " + holder.name);
            // A new folder and repository for each round, so no holder is left over from the one
            // before. The folder is declared first and therefore destroyed last, after the
            // repository inside it.
            const TempDir parent;
            TestRepo repo = TestRepo::initIn(parent, "app");
            repo.commitFile("a.txt", "a\n", "base");
            RepositoryController* controller = nullptr;
            std::function<bool()> done;
            ASSERT_TRUE(step.run(*this, repo, [&](const std::string& commit) { holder.hold(repo, parent, commit); },
                                 controller, done));
            QMessageBox* alert = nullptr;
            ASSERT_TRUE(waitFor([&] {
                alert = tabOf(controller)->findChild<QMessageBox*>("lossConfirmation");
                return (alert && alert->isVisible()) || done();
            }));
            EXPECT_FALSE(alert && alert->isVisible()) << alert->text().toStdString() << "\n"
                                                      << alert->informativeText().toStdString();
            if (alert)
                alert->setObjectName({});
            EXPECT_TRUE(done());
            EXPECT_TRUE(waitForJobs(controller));
            // git's own verdict, taken after the jobs have finished. It shows that staying silent
            // was right: had the holder not kept the commit, it would be listed here.
            EXPECT_EQ(unreachableCommits(repo), std::vector<std::string>());
        }
}

// Force Fetch replaces a clashing local tag with the remote's: a commit the remote's tag still
// reaches is no loss, and where its commit is not here yet the alert says it may still reach
// what it names. git tells what went.
TEST_F(LossWalkTest, ForceFetchNamesOnlyWhatTheRemotesTagDoesNotReach)
{
    const struct {
        const char* name;
        // After git refused the fetch: the server's v1 moves on to a commit of its own above.
        bool movesOnAfterTheRefusal;
    } cases[] = {{"the remote's tag is here and holds the local one's commit", false},
                 {"the remote's tag moved on to a commit not here", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        repo.commitFile("a.txt", "a\n", "base");
        TestRepo origin(TestRepo::Kind::Bare);
        repo.git({"remote", "add", "origin", "file://" + origin.path()});
        repo.git({"push", "-q", "origin", "main"});
        repo.git({"checkout", "-q", "-b", "local"});
        // The local v1 is set on this commit, and the next commit is pushed as the server's v1
        // without moving the local tag. The two tags clash, yet the server's one descends from the
        // local one, so replacing it loses nothing.
        const std::string only = repo.commitFile("l.txt", "l\n", "only the local tag holds this");
        repo.git({"tag", "v1"});
        const std::string above = repo.commitFile("r.txt", "r\n", "the remote's tag, above it");
        repo.git({"push", "-q", "origin", "HEAD:refs/tags/v1"});
        repo.git({"checkout", "-q", "main"});
        repo.git({"branch", "-q", "-D", "local"});
        // Deleting `local` leaves the commit above v1 without a reference here. Expiring the
        // reflogs and pruning removes it, so the repository starts with nothing unreachable and
        // whatever the last check finds must come from the forced fetch.
        repo.git({"reflog", "expire", "--expire=now", "--all"});
        repo.git({"gc", "-q", "--prune=now"});
        ASSERT_EQ(unreachableCommits(repo), std::vector<std::string>());

        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        ErrorWindowController* refused = refusedFetch(controller);
        ASSERT_TRUE(refused);
        std::string replacement = above;
        if (c.movesOnAfterTheRefusal) {
            // A bare repository has no work tree to commit from, so the commit is built directly:
            // the same tree, with `above` as its parent. The server's tag then points to something
            // this repository has not fetched, although it still reaches the local tag's commit.
            const std::string tree = origin.revParse(above + "^{tree}");
            replacement = origin.git({"commit-tree", tree, "-p", above, "-m", "moved on"});
            // Cuts off the newline that ends git's output; with it the ID would never equal what
            // revParse returns, and the waits below would time out.
            replacement.pop_back();
            origin.git({"update-ref", "refs/tags/v1", replacement});
        }
        QTest::mouseClick(refused->firstButton(), Qt::LeftButton);
        QMessageBox* alert = nullptr;
        // In the first case the tag simply moves, in the second the alert comes up before it does.
        // Waiting for either one serves both, and the branch below decides which was right.
        ASSERT_TRUE(waitFor([&] {
            alert = tabOf(controller)->findChild<QMessageBox*>("lossConfirmation");
            return (alert && alert->isVisible()) || repo.revParse("v1") == replacement;
        }));
        if (!c.movesOnAfterTheRefusal) {
            EXPECT_FALSE(alert && alert->isVisible()) << alert->text().toStdString() << "\n"
                                                      << alert->informativeText().toStdString();
        } else {
            ASSERT_TRUE(alert && alert->isVisible());
            const QString details = alert->informativeText();
            // Only the local tag's own commit counts, as main holds the base. It is named although
            // the server's new commit does reach it, because that can't be known before the commit
            // is fetched; the second sentence checked below says so.
            EXPECT_EQ(alert->text(), "Force fetching loses 1 commit.");
            EXPECT_TRUE(details.contains("\n    " + QString::fromStdString(only.substr(0, 7)) + " only the local tag holds this"))
                << details.toStdString();
            EXPECT_TRUE(details.contains("The remote's 'v1' is not here yet: it may still reach the commits the local one held."))
                << details.toStdString();
            alert->setObjectName({});
            QTest::mouseClick(anyway(alert), Qt::LeftButton);
        }
        // Both cases end alike, with v1 on the server's commit. That commit reaches the one the
        // local tag held, so git must find nothing unreachable even after the alert's warning was
        // overruled.
        ASSERT_TRUE(waitFor([&] { return repo.revParse("v1") == replacement; }));
        ASSERT_TRUE(waitForJobs(controller));
        EXPECT_EQ(unreachableCommits(repo), std::vector<std::string>());
    }
}

// What still holds a commit is said as it is: no branch, tag or remote branch holds it, a stash
// does until it is dropped. Deleting that stash then names it and the commit it was made on, and
// git finds unreachable what the alerts named.
TEST_F(LossWalkTest, AStashIsNamedAsTheLastHolderOfWhatItWasMadeOn)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    // Both commits are on a branch that is not checked out, with a stash made on the lower one.
    // Deleting first the branch and then the stash takes their holders away one at a time.
    const Held held = branchHolding(repo, "feature");
    const QString only = QString::fromStdString(held.only.substr(0, 7));
    const QString stashed = QString::fromStdString(held.stashed.substr(0, 7));
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(deleteFromSidebar(controller, {"Branches > feature"}, "Delete 'feature'…"));
    QPointer<QMessageBox> alert = lossAlert(controller);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Deleting 'feature' loses 2 commits.");
    // The text is compared from its start, which also fixes the order: the upper commit first,
    // then the one below it. Each has its own remark, since the reflog is what remains for the
    // first and the stash for the second.
    EXPECT_TRUE(alert->informativeText().startsWith(
        "No branch, tag or remote branch holds them afterwards:\n    " + only +
        " only on feature (the reflog still holds it, until git expires the entry)\n    " + stashed +
        " reached by a stash on feature (a stash still holds it, until that stash is dropped)"))
        << alert->informativeText().toStdString();
    QTest::mouseClick(anyway(alert), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return repo.tryGit({"rev-parse", "--verify", "-q", "refs/heads/feature"}).exitCode != 0; }));
    ASSERT_TRUE(waitForJobs(controller));
    // Exactly one commit has become unreachable: the stash still reaches the lower one, just as
    // the alert said.
    EXPECT_EQ(unreachableCommits(repo), std::vector<std::string>{held.only});

    ASSERT_TRUE(deleteFromSidebar(controller, {"Stashes > autostash on feature"}, "Delete 'autostash on feature'…"));
    alert = lossAlert(controller);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Deleting 'autostash on feature' loses the stash and 1 commit it was made on.");
    // The remark on the same commit has changed. The stash can't be named as a holder of what goes
    // with it, so only the reflog is left to mention.
    EXPECT_TRUE(alert->informativeText().startsWith("No branch, tag or remote branch holds it afterwards:\n    " + stashed +
                                                    " reached by a stash on feature (the reflog still holds it, until "
                                                    "git expires the entry)"))
        << alert->informativeText().toStdString();
    EXPECT_TRUE(alert->defaultButton() && alert->defaultButton()->text() == "Cancel");
    QTest::mouseClick(anyway(alert), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return repo.tryGit({"rev-parse", "--verify", "-q", "refs/stash"}).exitCode != 0; }));
    ASSERT_TRUE(waitForJobs(controller));
    const std::vector<std::string> unreachable = unreachableCommits(repo);
    // Looks for the two commits instead of comparing whole lists, because a dropped stash leaves
    // commits of its own behind: the one with the saved files and the one with the index.
    for (const std::string& named : {held.only, held.stashed})
        EXPECT_NE(std::find(unreachable.begin(), unreachable.end(), named), unreachable.end()) << named;
}

// Every sheet that destroys, when git refuses (a lock in the way) and the sheet takes input again,
// comes back as it opened: Cancel is the default and has the keys, so Return does not repeat the
// step. git tells that nothing went.
TEST_F(LossWalkTest, ADestroyingSheetThatGitRefusedComesBackWithTheKeysOnCancel)
{
    // Each makes what its sheet destroys, in the repository or on its server, and plants a lock
    // where git must write; the sheet opens from the sidebar's row, or from the menu of the
    // commit below HEAD when there is none.
    const struct {
        // `reference` and `lock` belong to the server's repository when `onTheServer` is set, and
        // to the local one otherwise. `lock` is a path inside the git directory: deleting a
        // reference is stopped by that reference's lock, the reset by the index's. An empty `row`
        // means that the sheet opens from a commit's menu.
        const char* name;
        std::function<void(TestRepo&)> make;
        bool onTheServer;
        std::string reference;
        std::string lock;
        QString row;
        QString item;
    } sheets[] = {
        {"delete a branch", [](TestRepo& repo) { repo.branch("feature"); }, false, "refs/heads/feature",
         "refs/heads/feature.lock", "Branches > feature", "Delete 'feature'…"},
        {"delete a tag", [](TestRepo& repo) { repo.git({"tag", "keep"}); }, false, "refs/tags/keep",
         "refs/tags/keep.lock", "Tags > keep", "Delete 'keep'…"},
        {"delete a stash",
         [](TestRepo& repo) {
             repo.write("a.txt", "changed\n");
             repo.stash("parked");
         },
         false, "refs/stash", "refs/stash.lock", "Stashes > parked", "Delete 'parked'…"},
        {"delete a remote branch",
         [](TestRepo& repo) { repo.git({"push", "-q", "origin", "main", "main:feature"}); }, true,
         "refs/heads/feature", "refs/heads/feature.lock", "Remotes > origin > feature", "Delete 'origin/feature'…"},
        {"reset a branch",
         [](TestRepo& repo) {
             repo.commitFile("b.txt", "b\n", "second");
             // The tag keeps the upper commit reachable, so the reset loses no commit and no loss
             // alert comes between the sheet and git's refusal.
             repo.git({"tag", "second"});
         },
         false, "refs/heads/main", "index.lock", {}, "Reset 'main' to Here…"},
    };
    for (const auto& c : sheets) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        repo.commitFile("a.txt", "a\n", "base");
        TestRepo origin(TestRepo::Kind::Bare);
        repo.git({"remote", "add", "origin", "file://" + origin.path()});
        c.make(repo);
        TestRepo& holder = c.onTheServer ? origin : repo;
        const std::string before = holder.revParse(c.reference);
        // git takes a lock by creating this file, and gives up if it is already there. An empty
        // file is enough. It is planted after `make`, which has to write to the same places
        // itself.
        writeFile(holder.gitDir() + "/" + c.lock, "");
        const auto kept = [&] { return holder.revParse(c.reference) == before; };
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        QPointer<KrelSheetController> sheet;
        if (!c.row.isEmpty()) {
            sheet = sheetFromSidebar(controller, {c.row}, c.item);
        } else {
            ContextMenusTest::choose(
                ContextMenusTest::openRevisionMenu(controller, {QString::fromStdString(repo.revParse("HEAD~1"))}), {c.item});
            sheet = shownSheet<KrelSheetController>(controller);
        }
        ASSERT_TRUE(sheet);
        ASSERT_EQ(Confirmation::safeAnswer(sheet), sheet->cancelButton);
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        // Waits for the refusal to be shown: the operation has ended, the button can be pressed
        // again and the status is visible. A sheet that closed also ends the wait, so the next
        // assertion reports it without a timeout.
        ASSERT_TRUE(waitFor([&] {
            return !sheet || (!sheet->longOperationInProgress && sheet->submitButton->isEnabled() &&
                              !sheet->statusLabel->isHidden());
        }));
        ASSERT_TRUE(sheet && sheet->isVisible());
        EXPECT_TRUE(kept());
        // The focus and the default button are checked separately, as a sheet could put back one
        // without the other, and Return might then set off the step again.
        EXPECT_EQ(sheet->focusWidget(), sheet->cancelButton);
        EXPECT_TRUE(sheet->cancelButton->isDefault());
        EXPECT_FALSE(sheet->submitButton->isDefault());
        pressWhereTheKeysAre(sheet, Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
        EXPECT_TRUE(waitForJobs(controller));
        // Asked a second time after the Return: it has to close the sheet and must not have tried
        // the step again.
        EXPECT_TRUE(kept());
    }
}

// A branch a rebase stopped on: deleting it names its commits and the rebase under way on it.
TEST_F(LossWalkTest, DeletingABranchARebaseIsUnderWayOnSaysSo)
{
    TestRepo repo;
    repo.commitFile("c.txt", "base\n", "base");
    repo.git({"checkout", "-q", "-b", "feature"});
    // Both branches change the same line of c.txt, so the rebase below is certain to stop on a
    // conflict.
    const std::string only = repo.commitFile("c.txt", "feature\n", "feature's change");
    repo.git({"checkout", "-q", "main"});
    repo.commitFile("c.txt", "main\n", "main's change");
    repo.git({"checkout", "-q", "feature"});
    // A rebase that stops on a conflict exits with an error, which is expected here. The directory
    // checked next proves that it is really under way, and did not fail before it began.
    repo.tryGit({"rebase", "main"});
    ASSERT_TRUE(std::filesystem::exists(repo.gitDir() + "/rebase-merge"));
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(deleteFromSidebar(controller, {"Branches > feature"}, "Delete 'feature'…"));
    QPointer<QMessageBox> alert = lossAlert(controller);
    ASSERT_TRUE(alert);
    const QString details = alert->informativeText();
    EXPECT_TRUE(details.contains("\n    " + QString::fromStdString(only.substr(0, 7)) + " feature's change")) << details.toStdString();
    // While the rebase is stopped, HEAD is detached and the branch's reference still points to its
    // old commit. So the alert has two things to say: the commit that would be lost, and the
    // rebase that is going to move this branch.
    EXPECT_TRUE(details.contains("A rebase is under way on 'feature' in '")) << details.toStdString();
    pressWhereTheKeysAre(alert, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !alert || !alert->isVisible(); }));
    EXPECT_TRUE(waitForJobs(controller));
    // The full reference name is used, so nothing but the branch itself can answer: it still
    // exists and has not moved from its commit.
    EXPECT_EQ(repo.revParse("refs/heads/feature"), only);
}

} // namespace
} // namespace krel::test
