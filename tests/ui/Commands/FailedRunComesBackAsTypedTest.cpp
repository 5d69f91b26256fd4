// Sheets whose git run fails before it changed anything stay open as typed, with git's reason;
// mended, the same Return runs them. Each is opened the way the window offers it, and the failure
// is a lock git meets on the reference it would write, so nothing is changed.

#include "ui/CommitView/Staging/StagingTestSupport.h"

#include "Commands/Branch/CherryPick/CherryPickController.h"
#include "Commands/Branch/CreateBranchWindowController.h"
#include "Commands/Branch/Merge/MergeWindowController.h"
#include "Commands/Branch/Merge/RebaseController.h"
#include "Commands/Branch/Removal/RemoveLocalBranchController.h"
#include "Commands/Branch/Removal/RemoveRemoteBranchController.h"
#include "Commands/Branch/TrackRemoteBranchController.h"
#include "Commands/Checkout/CheckoutAndSyncController.h"
#include "Commands/Checkout/CheckoutBranchController.h"
#include "Commands/Flow/GitFlowFinishController.h"
#include "Commands/Flow/GitflowInitController.h"
#include "Commands/Patch/ApplyPatchController.h"
#include "Commands/Remote/EditRemoteController.h"
#include "Commands/Remote/FetchWindowController.h"
#include "Commands/Remote/PullWindowController.h"
#include "Commands/Remote/Push/PushTagController.h"
#include "Commands/Remote/Push/PushWindowController.h"
#include "Commands/Remote/RemoteUrlField.h"
#include "Commands/Reset/ResetBranchWindowController.h"
#include "Commands/Reset/RevertController.h"
#include "Commands/LeanBranching/LeanBranchingFinishController.h"
#include "Commands/Stash/ApplyStashController.h"
#include "Commands/Stash/CreatePartialStashController.h"
#include "Commands/Stash/RemoveStashController.h"
#include "Commands/Stash/RenameStashController.h"
#include "Commands/Stash/StashChangesSheet.h"
#include "Commands/Tag/RemoveTagController.h"
#include "Sheets/Confirmation.h"
#include "Sheets/LocalChangesOptionsView.h"
#include "Sidebar/SidebarController.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "Toolbar/ToolbarManager.h"
#include "Widgets/Menus/DropdownButton.h"
#include "Window/MainWindow.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/GivenServices.h"
#include "ui/PopupMenus.h"
#include "ui/Sidebar/SidebarTestSupport.h"
#include "ui/WithContextMenus.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

namespace krel::test {
namespace {

// The tests share one course: build a repository on disk, open it in a tab, reach the sheet
// through a real menu or button, then hand it to expectRefusedThenRun and ask git what changed.
// The repository helpers run before openTab, so that the tab reads a finished history; the
// `from...` helpers return the sheet, which the test asserts before use.
class FailedRunComesBackAsTypedTest : public WithContextMenus<StagingTest> {
protected:
    void SetUp() override
    {
        WithContextMenus::SetUp();
        giveWindowCommands();
    }

    // Return in `keys` while `plant` keeps git from changing anything: the sheet stays with git's
    // reason, `keys` keeps its text and the keys (a sheet that destroys gives them back to its
    // safe answer), and `refused` holds; after `mend`, Return in `keys` again ends the sheet.
    static void expectRefusedThenRun(KrelSheetController* sheet, QWidget* keys, const std::function<void()>& plant,
                                     const std::function<void()>& mend, const std::function<void()>& refused = [] {})
    {
        // QPointer turns null when the sheet is deleted, so the waits below can tell a sheet that
        // is gone from one still open. `sheet` itself is read only where `shown` has just been
        // found set.
        const QPointer<KrelSheetController> shown(sheet);
        // `keys` is either a line edit or a button. For a button this is null, and the comparison
        // of the typed text is left out.
        auto* field = qobject_cast<QLineEdit*>(keys);
        const QString typed = field ? field->text() : QString();
        // The obstacle comes only now, with the sheet already open, so that neither loading the
        // tab nor opening the sheet runs into it.
        plant();
        QTest::keyClick(keys, Qt::Key_Return);
        // Both outcomes end this wait: the sheet is gone, or it can be submitted again and shows a
        // status. A sheet that closes although git failed is thus caught by the next assertion at
        // once, not by a timeout.
        ASSERT_TRUE(waitFor([&] { return !shown || (sheet->submitButton->isEnabled() && !sheet->statusLabel->isHidden()); }));
        // A fatal assertion leaves this function but not the test that called it, which is why the
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(shown && shown->isVisible());
        EXPECT_FALSE(sheet->statusLabel->text().isEmpty());
        if (field) {
            EXPECT_EQ(field->text(), typed);
        }
        QWidget* back = keys;
        // The safe answer gets the focus only when the submit button was pressed and the sheet has
        // such an answer; a text field is expected to have its own focus back.
        if (QPushButton* safe = Confirmation::safeAnswer(sheet); safe && keys == sheet->submitButton)
            back = safe;
        EXPECT_TRUE(waitFor([&] { return back->hasFocus(); }));
        // Runs before `mend`, so it sees the repository as the failed run left it, with the
        // obstacle still in place. Whatever it asks of git must therefore work beside that
        // obstacle.
        refused();

        mend();
        // The key is sent to `keys` itself, so the sheet is submitted even where the focus has
        // moved to the safe answer.
        QTest::keyClick(keys, Qt::Key_Return);
        // A sheet may be hidden first and deleted later; either one counts as its end.
        ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
    }

    // The same, with `lock` (under .git) held while git runs the first time.
    static void expectRefusedThenRun(TestRepo& repo, KrelSheetController* sheet, QWidget* keys, const std::string& lock,
                                     const std::function<void()>& refused = [] {})
    {
        // git creates `<name>.lock` beside the file it is about to replace and gives up if that
        // file exists already, so an empty file is enough. For example, "refs/stash.lock" becomes
        // .git/refs/stash.lock and blocks a change of refs/stash until it is removed.
        expectRefusedThenRun(
            sheet, keys, [&] { writeFile(repo.file(".git/" + lock), ""); },
            [&] { std::filesystem::remove(repo.file(".git/" + lock)); }, refused);
    }

    // main, with `origin` a commit ahead of it.
    static void behindOrigin(TestRepo& repo, const TestRepo& origin)
    {
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.git({"remote", "add", "origin", "file://" + origin.path()});
        repo.git({"push", "-q", "-u", "origin", "main"});
        repo.commit("upstream", {{"u.txt", "u\n"}});
        repo.git({"push", "-q", "origin", "main"});
        // The second push has already moved origin/main in this repository, so the reset leaves
        // main at "base" and origin/main at "upstream": one commit behind, with no fetch needed to
        // know it.
        repo.git({"reset", "-q", "--hard", "HEAD~1"});
    }

    // A commit on "topic" beside one more on main, both after "base".
    static void withTopic(TestRepo& repo)
    {
        // Leaves main checked out, with "on topic" and "on main" as two children of "base". They
        // add different files, t.txt and m.txt, so merging, rebasing or picking one onto the other
        // meets no conflict.
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.git({"checkout", "-q", "-b", "topic"});
        repo.commit("on topic", {{"t.txt", "t\n"}});
        repo.git({"checkout", "-q", "main"});
        repo.commit("on main", {{"m.txt", "m\n"}});
    }

    // withTopic, with `origin` holding main, and topic as its branch "feature".
    static void withTopicAsOriginsFeature(TestRepo& repo, const TestRepo& origin)
    {
        withTopic(repo);
        repo.git({"remote", "add", "origin", "file://" + origin.path()});
        // topic gets another name on the remote, so no local branch `feature` exists yet and a
        // checkout of origin/feature has one to create.
        repo.git({"push", "-q", "origin", "main", "topic:feature"});
        repo.git({"fetch", "-q", "origin"});
    }

    // The sheet `item` of the revision list's menu on `revision` opens.
    template <class Sheet>
    static Sheet* fromRevisionMenu(RepositoryController* controller, TestRepo& repo, const std::string& revision,
                                   const QString& item)
    {
        // The menu is opened on a commit hash, so a name such as "topic" is resolved first. The
        // item is then chosen by its exact text, including the branch names it carries.
        ContextMenusTest::choose(
            ContextMenusTest::openRevisionMenu(controller, {QString::fromStdString(repo.revParse(revision))}), {item});
        return shownSheet<Sheet>(controller);
    }

    // The sheet `item` of the toolbar's branch or stash menu opens.
    template <class Sheet>
    static Sheet* fromToolbarMenu(RepositoryController* controller, DropdownButton* (ToolbarManager::*button)() const,
                                  const QString& item)
    {
        // `button` points to a const member function of ToolbarManager, so one helper serves both
        // menus: &ToolbarManager::stashDropdownButton gives the stash menu,
        // &ToolbarManager::branchDropdownButton the branch menu.
        ToolbarManager* toolbar = tabOf(controller)->mainWindow()->toolbarManager();
        QMenu* menu = (toolbar->*button)()->menu();
        // The update is called directly before the item is looked up by its text, since items such
        // as "Finish 'topic' (Merge into 'main')…" depend on the repository's state.
        toolbar->menuNeedsUpdate(menu);
        clickMenuItem(menu, item);
        return shownSheet<Sheet>(controller);
    }

    // The sheet `item` of the sidebar's menu on the row at `path` opens.
    template <class Sheet>
    static Sheet* fromSidebarMenu(RepositoryController* controller, const QString& path, const QString& item)
    {
        // `path` names a row through its parents, as in "Remotes > origin > feature". If the
        // sidebar or the row does not turn up, the result is null, and the caller's assertion on
        // the sheet reports it.
        SidebarController* sidebar = loadedSidebar(tabOf(controller));
        if (!sidebar || !waitFor([&] { return SidebarTest::sidebarRow(sidebar, path); }))
            return nullptr;
        ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {path}), {item});
        return shownSheet<Sheet>(controller);
    }
};

// The stash entries hang on refs/stash, so a lock there stops the rename. The list read at the end
// must hold exactly one entry, which shows that the old one was neither kept beside the new one
// nor lost.
TEST_F(FailedRunComesBackAsTypedTest, RenameStash)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "changed\n");
    repo.stash("first try");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    SidebarController* sidebar = loadedSidebar(tabOf(controller));
    ASSERT_TRUE(sidebar);
    ASSERT_TRUE(waitFor([&] { return SidebarTest::sidebarRow(sidebar, "Stashes > first try"); }));
    ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Stashes > first try"}), {"Rename 'first try'…"});
    auto* sheet = shownSheet<RenameStashController>(controller);
    ASSERT_TRUE(sheet);
    QLineEdit* field = sheet->newStashNameTextField;
    // The focus is not set here: the sheet is expected to put it into the field by itself.
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    // git would keep no message of blanks alone: the sheet says so while they are typed.
    field->selectAll();
    QTest::keyClicks(field, "   ");
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    EXPECT_FALSE(sheet->statusLabel->isHidden());
    EXPECT_EQ(sheet->statusLabel->text(), "A stash message cannot be only blanks");
    // Selecting everything first makes the typed text replace the blanks, so the message is
    // "second try" without leading spaces.
    field->selectAll();
    QTest::keyClicks(field, "second try");
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, field, "refs/stash.lock"));
    // %gs prints the entry's message as stored. The renamed entry is expected bare, without the
    // "On main: " that git puts before the message of a stash it makes itself.
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), std::vector<std::string>{"second try"});
}

// Two files are changed and one is stashed, so the last checks can tell a partial stash from a
// full one: a.txt has to go into the stash and b.txt has to stay as it is.
TEST_F(FailedRunComesBackAsTypedTest, PartialStash)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}, {"b.txt", "b\n"}});
    repo.write("a.txt", "changed\n");
    repo.write("b.txt", "kept\n");
    // Chosen before the tab opens, so that the file lists it builds have this layout from the
    // start.
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return listFile(view, false, "a.txt").has_value(); }));
    ASSERT_NO_FATAL_FAILURE(chooseInListMenu(view, true, "a.txt", "Stash 1 File…"));
    auto* sheet = shownSheet<CreatePartialStashController>(controller);
    ASSERT_TRUE(sheet);
    QLineEdit* field = sheet->stashMessageTextField;
    // The focus is given by hand here, and expectRefusedThenRun later waits for it to come back to
    // this same field.
    field->setFocus();
    QTest::keyClicks(field, "only a");
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, field, "refs/stash.lock"));
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), std::vector<std::string>{"On main: only a"});
    // In the porcelain format the first column is the index and the second the working tree. " M
    // b.txt" alone means that b.txt is still changed and unstaged, while a.txt is back at its
    // committed text.
    EXPECT_EQ(repo.lines({"status", "--porcelain"}), std::vector<std::string>{" M b.txt"});
}

// Saving a stash both writes refs/stash and cleans the working tree. The test checks that the
// second does not happen without the first, as the change would otherwise be in neither place.
TEST_F(FailedRunComesBackAsTypedTest, SaveStash)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "changed\n");
    RepositoryController* controller = openTab(repo);
    SidebarController* sidebar = loadedSidebar(tabOf(controller));
    ASSERT_TRUE(sidebar);
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(sidebar->addButton()->menu(), QStringLiteral("Save Stash…")));
    auto* sheet = shownSheet<CreateStashController>(controller);
    ASSERT_TRUE(sheet);
    QLineEdit* field = sheet->stashMessageTextField;
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, "parked");
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, field, "refs/stash.lock", [&] {
        // While refs/stash is locked the change must still be in a.txt, unstaged as it was before.
        EXPECT_EQ(repo.lines({"status", "--porcelain"}), std::vector<std::string>{" M a.txt"});
    }));
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), std::vector<std::string>{"On main: parked"});
    // After the second run nothing is left to report: the change now lives in the stash alone.
    EXPECT_TRUE(repo.lines({"status", "--porcelain"}).empty());
}

// The new files it staged for the snapshot are untracked again while the sheet waits.
TEST_F(FailedRunComesBackAsTypedTest, SaveSnapshot)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "changed\n");
    repo.write("new.txt", "new\n");
    UserDefaults::standard().set(PreferenceKey::saveStashSheetStageNewFiles, true);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* sheet = fromToolbarMenu<SaveSnapshotController>(controller, &ToolbarManager::stashDropdownButton,
                                                          QStringLiteral("Save Snapshot…"));
    ASSERT_TRUE(sheet);
    // git leaves untracked files out of a stash unless told otherwise, so new.txt depends on this
    // option. The tick comes from the preference set above; without it the check for unstaged
    // files below would pass with nothing to undo.
    ASSERT_TRUE(sheet->stageNewFilesCheckbox->isChecked());
    QLineEdit* field = sheet->stashMessageTextField;
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, "before lunch");
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, field, "refs/stash.lock", [&] {
        // An empty list means that new.txt is no longer in the index after the failure, and the
        // empty stash list that no entry was written.
        EXPECT_TRUE(repo.lines({"diff", "--cached", "--name-only"}).empty());
        EXPECT_TRUE(repo.lines({"stash", "list"}).empty());
    }));
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), std::vector<std::string>{"before lunch"});
    // Unlike a stash, the snapshot leaves the work where it is: the entry exists, a.txt keeps its
    // change, and new.txt stays staged after the successful run.
    EXPECT_EQ(repo.lines({"diff", "--cached", "--name-only"}), std::vector<std::string>{"new.txt"});
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "changed\n");
}

TEST_F(FailedRunComesBackAsTypedTest, LeanBranchingFinish)
{
    TestRepo origin{TestRepo::Kind::Bare};
    TestRepo repo;
    // origin/main is ahead of main: Finish first moves main forward, where the lock stops git.
    behindOrigin(repo, origin);
    // topic starts from origin/main, not from main, so it already contains the commit main lacks.
    // Its own commit then gives the finish something to merge.
    repo.git({"checkout", "-q", "-b", "topic", "origin/main"});
    repo.commit("work", {{"t.txt", "t\n"}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* sheet = fromToolbarMenu<LeanBranchingFinishController>(controller, &ToolbarManager::branchDropdownButton,
                                                                 QStringLiteral("Finish 'topic' (Merge into 'main')…"));
    ASSERT_TRUE(sheet);
    // Return on a disabled button does nothing, so the test waits until the sheet can be submitted
    // before it sets the lock.
    ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, sheet->submitButton, "refs/heads/main.lock"));
    EXPECT_EQ(repo.git({"branch", "--show-current"}), "main\n");
    // main^2 is the second parent of main's tip and exists only for a merge commit. Being topic's
    // commit, it shows that topic was merged with a commit of its own and not by moving main
    // forward.
    EXPECT_EQ(repo.revParse("main^2"), repo.revParse("topic"));
}

// No branch `dev` exists, so initializing has to create it, and the lock on its reference stops
// that step. The second run must then record the typed name in the configuration.
TEST_F(FailedRunComesBackAsTypedTest, InitializeGitFlow)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(tabOf(controller)->mainWindow()->menuBar()->findChild<QMenu*>("gitFlowMenu"), QStringLiteral("Initialize Git Flow…")));
    auto* sheet = shownSheet<GitflowInitController>(controller);
    ASSERT_TRUE(sheet);
    QLineEdit* field = sheet->developmentBranchTextField;
    field->setFocus();
    // The typed name has to replace whatever the field holds; otherwise it would be added to that
    // text, and the lock on `dev` would block nothing.
    field->selectAll();
    QTest::keyClicks(field, "dev");
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, field, "refs/heads/dev.lock"));
    EXPECT_EQ(repo.lines({"config", "gitflow.branch.develop"}), std::vector<std::string>{"dev"});
}

// A patch git cannot take while the index is locked leaves the sheet with the file chosen.
TEST_F(FailedRunComesBackAsTypedTest, ApplyPatch)
{
    TestRepo repo;
    const TempDir folder;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "patched\n");
    const std::string patch = folder.file("change.patch");
    // The order matters: the patch is taken from the changed file, and only then is a.txt put
    // back. With the change still in place the patch would have nothing left to apply to.
    writeFile(patch, repo.git({"diff"}));
    repo.git({"checkout", "--", "a.txt"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(tabOf(controller)->mainWindow()->findChild<QMenu*>("repositoryMenu"),
                                          QStringLiteral("Apply Patch…")));
    auto* panel = shownSheet<QFileDialog>(controller);
    ASSERT_TRUE(panel);
    // This is the object name Qt gives the name field inside its own file dialog. A full path
    // typed there and confirmed with Return chooses the file without walking through folders.
    auto* panelName = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    panelName->setText(QString::fromStdString(patch));
    QTest::keyClick(panelName, Qt::Key_Return);
    auto* sheet = shownSheet<ApplyPatchController>(controller);
    ASSERT_TRUE(sheet);
    QLineEdit* field = sheet->pathTextField;
    // The click gives the path field the focus, which expectRefusedThenRun expects to find there
    // again after the failure.
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, field, "index.lock", [&] {
        // a.txt must still have the committed text: a refused patch leaves no part of itself
        // behind.
        EXPECT_EQ(fileBytes(repo.file("a.txt")), "a\n");
    }));
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "patched\n");
}

// main goes forward to topic's commit, so that the reset loses nothing and asks nothing first.
TEST_F(FailedRunComesBackAsTypedTest, ResetBranch)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    // topic is main plus one commit, and main is checked out again afterwards, so it is main that
    // the sheet moves.
    repo.git({"checkout", "-q", "-b", "topic"});
    repo.commit("on topic", {{"t.txt", "t\n"}});
    repo.git({"checkout", "-q", "main"});
    const std::string before = repo.revParse("main");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* sheet = fromRevisionMenu<ResetBranchWindowController>(controller, repo, "topic", "Reset 'main' to Here…");
    ASSERT_TRUE(sheet);
    // A reset that rewrites the index takes the index lock before it moves the branch. With the
    // lock held, main therefore has to be at the commit noted in `before`.
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, sheet->submitButton, "index.lock", [&] {
        EXPECT_EQ(repo.revParse("main"), before);
    }));
    EXPECT_EQ(repo.revParse("main"), repo.revParse("topic"));
}



// Operations on main beside topic, each from the menu the user takes, Submit pressed while git
// cannot take the index lock.
TEST_F(FailedRunComesBackAsTypedTest, OperationsBesideATopic)
{
    // One operation: `name` labels its failures, `open` reaches the sheet through a menu, and
    // `expectRun` checks the history once the second Return has gone through.
    struct Walk {
        const char* name;
        std::function<KrelSheetController*(RepositoryController*, TestRepo&)> open;
        std::function<void(TestRepo&)> expectRun;
    };
    const Walk walks[] = {
        {"revert",
         [](RepositoryController* controller, TestRepo& repo) -> KrelSheetController* {
             // main's own tip is reverted, so the new commit carries git's default subject, the
             // old one quoted after the word Revert.
             return fromRevisionMenu<RevertController>(controller, repo, "main", "Revert Commit…");
         },
         [](TestRepo& repo) { EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "Revert \"on main\"\n"); }},
        {"cherry-pick",
         [](RepositoryController* controller, TestRepo& repo) -> KrelSheetController* {
             return fromRevisionMenu<CherryPickController>(controller, repo, "topic", "Cherry-pick Commit…");
         },
         [](TestRepo& repo) {
             // A picked commit keeps its subject, and t.txt, which main did not have, comes with
             // it.
             EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "on topic\n");
             EXPECT_EQ(fileBytes(repo.file("t.txt")), "t\n");
         }},
        {"rebase",
         [](RepositoryController* controller, TestRepo&) -> KrelSheetController* {
             // Rebasing replays "on main" on top of topic. main's tip is then the replayed commit
             // and its parent main~1 is topic's tip, which the check compares.
             return fromSidebarMenu<RebaseController>(controller, "Branches > topic", "Rebase on 'topic'…");
         },
         [](TestRepo& repo) { EXPECT_EQ(repo.revParse("main~1"), repo.revParse("topic")); }},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        // Each operation moves main, so each gets a fresh repository and tab. A fatal assertion
        // here ends the whole test, so operations later in the table do not run after it.
        TestRepo repo;
        withTopic(repo);
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        KrelSheetController* sheet = walk.open(controller, repo);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
        ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, sheet->submitButton, "index.lock"));
        walk.expectRun(repo);
    }
}

// git refuses to merge over a local change of a file the merge writes: nothing is begun.
TEST_F(FailedRunComesBackAsTypedTest, Merge)
{
    TestRepo repo;
    withTopic(repo);
    repo.git({"checkout", "-q", "topic"});
    // topic now changes a.txt as well, so the merge has to write that file. An uncommitted edit of
    // a.txt on main is then in its way, and git stops before it starts.
    repo.commit("topic edits a", {{"a.txt", "from topic\n"}});
    repo.git({"checkout", "-q", "main"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* sheet = fromSidebarMenu<MergeWindowController>(controller, "Branches > topic", "Merge into 'main'…");
    ASSERT_TRUE(sheet);
    // The edit is made after the sheet has opened and is taken back with a checkout of the file.
    // git keeps MERGE_HEAD while a merge is in progress, so its absence shows that none was left
    // half done.
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(
        sheet, sheet->submitButton, [&] { repo.write("a.txt", "mine\n"); },
        [&] { repo.git({"checkout", "--", "a.txt"}); },
        [&] { EXPECT_FALSE(std::filesystem::exists(repo.file(".git/MERGE_HEAD"))); }));
    EXPECT_EQ(repo.git({"merge-base", "--is-ancestor", "topic", "main"}), "");
    // This text exists only in topic's second commit, so finding it on main shows that the merge
    // brought the file in.
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "from topic\n");
}


// git takes the lock for a reference it is about to create just as for one it changes, so
// refs/heads/fresh.lock blocks a branch that does not exist yet. The new branch must start at
// main, the commit checked out.
TEST_F(FailedRunComesBackAsTypedTest, CreateBranch)
{
    TestRepo repo;
    withTopic(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(tabOf(controller)->mainWindow()->findChild<QMenu*>("repositoryMenu"),
                                          QStringLiteral("Create Branch…")));
    auto* sheet = shownSheet<CreateBranchWindowController>(controller);
    ASSERT_TRUE(sheet);
    QLineEdit* field = sheet->branchNameTextField;
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, "fresh");
    ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, field, "refs/heads/fresh.lock"));
    EXPECT_EQ(repo.revParse("refs/heads/fresh"), repo.revParse("main"));
}

TEST_F(FailedRunComesBackAsTypedTest, TrackRemoteBranch)
{
    TestRepo origin{TestRepo::Kind::Bare};
    TestRepo repo;
    withTopicAsOriginsFeature(repo, origin);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* sheet = fromSidebarMenu<TrackRemoteBranchController>(controller, "Remotes > origin > feature",
                                                               "Checkout 'origin/feature'");
    ASSERT_TRUE(sheet);
    QLineEdit* field = sheet->localBranchNameTextField;
    // The sheet suggests the remote branch's name without the remote, "feature" for
    // origin/feature. The lock below is on that same name, so it blocks the branch the sheet is
    // about to create.
    ASSERT_EQ(field->text(), "feature");
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, field, "refs/heads/feature.lock"));
    // Asks for the upstream of the new branch: the sheet must make it track origin/feature, not
    // just start at the same commit.
    EXPECT_EQ(repo.git({"rev-parse", "--abbrev-ref", "feature@{upstream}"}), "origin/feature\n");
}

TEST_F(FailedRunComesBackAsTypedTest, CheckoutBranch)
{
    TestRepo repo;
    withTopic(repo);
    // The local change gives the sheet its choice of what to do with such changes. main and topic
    // have the same a.txt, so the edit can be carried over and is expected unchanged on topic at
    // the end.
    repo.write("a.txt", "mine\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* sheet = fromSidebarMenu<CheckoutBranchController>(controller, "Branches > topic", "Checkout 'topic'");
    ASSERT_TRUE(sheet);
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, sheet->submitButton, "index.lock", [&] {
        EXPECT_EQ(repo.git({"branch", "--show-current"}), "main\n");
        // git's word was on the choice it refused: another choice takes it away.
        LocalChangesOptionsView* options = sheet->localChangesOptionsView;
        // Notes which of the two choices is selected without assuming either. If neither were,
        // this would name the second button, and the assertion that follows would fail.
        QRadioButton* chosen = options->stashAndReapplyRadioButton->isChecked() ? options->stashAndReapplyRadioButton
                                                                                : options->doNotChangeRadioButton;
        ASSERT_TRUE(chosen->isChecked());
        // Clicks the choice that is not selected, since a click on the selected radio button would
        // change nothing.
        QTest::mouseClick(chosen == options->doNotChangeRadioButton ? options->stashAndReapplyRadioButton
                                                                    : options->doNotChangeRadioButton,
                          Qt::LeftButton);
        EXPECT_TRUE(sheet->statusLabel->isHidden()) << sheet->statusLabel->text().toStdString();
        // Goes back to the first choice, so that the second Return repeats the run git refused and
        // not a different one.
        QTest::mouseClick(chosen, Qt::LeftButton);
        ASSERT_TRUE(chosen->isChecked());
    }));
    EXPECT_EQ(repo.git({"branch", "--show-current"}), "topic\n");
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "mine\n");
}

TEST_F(FailedRunComesBackAsTypedTest, FinishGitFlowFeature)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.git({"branch", "develop"});
    // The configuration is written directly instead of through the Initialize sheet, and before
    // the tab opens, so the repository is already set up for git flow. The branches it names, main
    // and develop, both exist by now.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"gitflow.branch.master", "main"}, {"gitflow.branch.develop", "develop"},
             {"gitflow.prefix.feature", "feature/"}, {"gitflow.prefix.release", "release/"},
             {"gitflow.prefix.hotfix", "hotfix/"}, {"gitflow.prefix.support", "support/"},
             {"gitflow.prefix.bugfix", "bugfix/"}, {"gitflow.prefix.versiontag", ""}})
        repo.git({"config", key, value});
    repo.git({"checkout", "-q", "-b", "feature/login", "develop"});
    repo.commit("login form", {{"login.txt", "form\n"}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* sheet = fromToolbarMenu<GitFlowFinishController>(controller, &ToolbarManager::branchDropdownButton,
                                                           QStringLiteral("Finish 'feature/login'…"));
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, sheet->submitButton, "index.lock", [&] {
        // The finish has to leave the feature branch for develop, which rewrites the index. With
        // the index locked, the user is still on feature/login.
        EXPECT_EQ(repo.git({"branch", "--show-current"}), "feature/login\n");
    }));
    // The log is limited to develop and to login.txt, so it finds the feature's commit whether
    // develop was moved forward or got a merge commit on top.
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s", "develop", "--", "login.txt"}), "login form\n");
}

// git cannot take the index lock: the stash is not applied, and not dropped either.
TEST_F(FailedRunComesBackAsTypedTest, ApplyStash)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "parked\n");
    repo.stash("parked");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* sheet = fromSidebarMenu<ApplyStashController>(controller, "Stashes > parked", "Apply 'parked'…");
    ASSERT_TRUE(sheet);
    // With this box ticked the sheet has two steps, applying and then deleting. That is the risky
    // pair: a stash deleted after a failed apply would take the change with it.
    QTest::mouseClick(sheet->deleteAfterApplyCheckbox, Qt::LeftButton);
    ASSERT_TRUE(sheet->deleteAfterApplyCheckbox->isChecked());
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, sheet->submitButton, "index.lock", [&] {
        // The tick belongs to what the user entered, so it must survive the failure like typed
        // text. The file still at "a" shows that nothing was applied.
        EXPECT_TRUE(sheet->deleteAfterApplyCheckbox->isChecked());
        EXPECT_EQ(fileBytes(repo.file("a.txt")), "a\n");
    }));
    // The second run did both steps: the entry is gone and its change is in the file.
    EXPECT_TRUE(repo.lines({"stash", "list"}).empty());
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "parked\n");
}

TEST_F(FailedRunComesBackAsTypedTest, DeleteStash)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "parked\n");
    repo.stash("parked");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* sheet = fromSidebarMenu<RemoveStashController>(controller, "Stashes > parked", "Delete 'parked'…");
    ASSERT_TRUE(sheet);
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, sheet->submitButton, "refs/stash.lock", [&] {
        // The entry must still be listed, under the message git gave it: "On main: " and then the
        // text it was saved with.
        EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), std::vector<std::string>{"On main: parked"});
    }));
    EXPECT_TRUE(repo.lines({"stash", "list"}).empty());
}

TEST_F(FailedRunComesBackAsTypedTest, DeleteBranch)
{
    TestRepo repo;
    withTopic(repo);
    // `merged` points at main's tip, so it holds no commit that deleting it would lose.
    repo.git({"branch", "-q", "merged", "main"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* sheet = fromSidebarMenu<RemoveLocalBranchController>(controller, "Branches > merged", "Delete 'merged'…");
    ASSERT_TRUE(sheet);
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, sheet->submitButton, "refs/heads/merged.lock"));
    // rev-parse with --verify and --quiet ends with a nonzero code when the reference is missing.
    // That failure is the expected answer, so the call goes through tryGit and its exit code is
    // read.
    EXPECT_NE(repo.tryGit({"rev-parse", "--verify", "--quiet", "refs/heads/merged"}).exitCode, 0);
}

TEST_F(FailedRunComesBackAsTypedTest, DeleteTag)
{
    TestRepo repo;
    withTopic(repo);
    // The tag sits on "base", a commit main still reaches, so deleting it leaves no commit behind
    // without a reference.
    repo.git({"tag", "v1", "main~1"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* sheet = fromSidebarMenu<RemoveTagController>(controller, "Tags > v1", "Delete 'v1'…");
    ASSERT_TRUE(sheet);
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, sheet->submitButton, "refs/tags/v1.lock"));
    EXPECT_TRUE(repo.lines({"tag"}).empty());
}

// The remote refuses: its branch is locked there, so nothing is deleted anywhere.
TEST_F(FailedRunComesBackAsTypedTest, DeleteRemoteBranch)
{
    TestRepo origin{TestRepo::Kind::Bare};
    TestRepo repo;
    withTopicAsOriginsFeature(repo, origin);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* sheet = fromSidebarMenu<RemoveRemoteBranchController>(controller, "Remotes > origin > feature",
                                                                "Delete 'origin/feature'…");
    ASSERT_TRUE(sheet);
    // origin is a bare repository, so its references lie directly under its path with no .git
    // between. The lock is put there, not in the local repository, to make the remote side fail.
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(
        sheet, sheet->submitButton, [&] { writeFile(origin.path() + "/refs/heads/feature.lock", ""); },
        [&] { std::filesystem::remove(origin.path() + "/refs/heads/feature.lock"); },
        [&] { EXPECT_EQ(origin.revParse("feature"), repo.revParse("topic")); }));
    EXPECT_NE(origin.tryGit({"rev-parse", "--verify", "--quiet", "refs/heads/feature"}).exitCode, 0);
}

// feature and origin/feature went apart: checked out, feature takes origin/feature's work in.
TEST_F(FailedRunComesBackAsTypedTest, CheckoutAndSync)
{
    TestRepo origin{TestRepo::Kind::Bare};
    TestRepo repo;
    withTopicAsOriginsFeature(repo, origin);
    repo.git({"checkout", "-q", "-b", "feature", "--track", "origin/feature"});
    // topic~1 is "base", so after the next commit feature and origin/feature each have one commit
    // the other lacks. Neither can simply be moved forward to the other.
    repo.git({"reset", "-q", "--hard", "topic~1"});
    repo.commit("on feature here", {{"f.txt", "f\n"}});
    repo.git({"checkout", "-q", "main"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // The menu item is the one that opens the tracking sheet when no local `feature` exists. Here
    // the branch is there already, and the same item leads to a different sheet.
    auto* sheet = fromSidebarMenu<CheckoutAndSyncController>(controller, "Remotes > origin > feature",
                                                             "Checkout 'origin/feature'");
    ASSERT_TRUE(sheet);
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, sheet, sheet->submitButton, "index.lock", [&] {
        EXPECT_EQ(repo.git({"branch", "--show-current"}), "main\n");
    }));
    EXPECT_EQ(repo.git({"branch", "--show-current"}), "feature\n");
    // origin/feature must now be an ancestor of feature, which holds whether its work was merged
    // in or feature was rebased onto it.
    EXPECT_EQ(repo.git({"merge-base", "--is-ancestor", "origin/feature", "feature"}), "");
}

// The remote sheets, opened the user's way: a lock where git would write, or a server that turns
// the push down, and nothing changes here.
TEST_F(FailedRunComesBackAsTypedTest, RemoteSheets)
{
    // Unlike the operations above, these fail on either side, so `plant` gets both repositories
    // and one flag says whether to set the obstacle or take it away.
    struct Walk {
        const char* name;
        std::function<KrelSheetController*(RepositoryController*)> open;
        std::function<void(TestRepo& repo, TestRepo& origin, bool)> plant; // true plants, false mends
        std::function<void(TestRepo& repo, TestRepo& origin)> expectRun;
    };
    // Builds an opener for the toolbar button with this object name. If the button is missing it
    // returns null, which the assertion on the sheet reports.
    const auto toolbarSheet = [](const char* button) {
        return [button](RepositoryController* controller) -> KrelSheetController* {
            auto* shown = tabOf(controller)->mainWindow()->toolbar()->findChild<QToolButton*>(QString::fromLatin1(button));
            if (!shown)
                return nullptr;
            QTest::mouseClick(shown, Qt::LeftButton);
            return shownSheet<KrelSheetController>(controller);
        };
    };
    // `path` is captured by value because the returned function is called long after this call has
    // ended. The unused second repository is there so that the function fits `plant`.
    const auto lock = [](const std::string& path) {
        return [path](TestRepo& repo, TestRepo&, bool plant) {
            if (plant)
                writeFile(repo.file(".git/" + path), "");
            else
                std::filesystem::remove(repo.file(".git/" + path));
        };
    };
    // The server's hook turns every push down while its flag is there.
    const auto serverRefuses = [](TestRepo&, TestRepo& origin, bool plant) {
        // The flag lies in origin's own directory, which is where the hook written below looks for
        // it. Setting and removing one file thus closes and opens the server without touching the
        // hook.
        const std::string flag = origin.path() + "/closed";
        if (plant)
            writeFile(flag, "");
        else
            std::filesystem::remove(flag);
    };
    // The obstacle fits the place of each write: the fetch is stopped at origin/main's reference,
    // the pull at the index, and both pushes on the server, as they write there.
    const Walk walks[] = {
        {"fetch", toolbarSheet("showFetchSheet"), lock("refs/remotes/origin/main.lock"),
         [](TestRepo& repo, TestRepo& origin) { EXPECT_EQ(repo.revParse("origin/main"), origin.revParse("main")); }},
        {"pull", toolbarSheet("showPullSheet"), lock("index.lock"),
         [](TestRepo& repo, TestRepo& origin) { EXPECT_EQ(repo.revParse("main"), origin.revParse("main")); }},
        {"push", toolbarSheet("showPushSheet"), serverRefuses,
         [](TestRepo& repo, TestRepo& origin) { EXPECT_EQ(origin.revParse("topic"), repo.revParse("topic")); }},
        {"push tag",
         [](RepositoryController* controller) -> KrelSheetController* {
             return fromSidebarMenu<PushTagController>(controller, "Tags > v1", "Push 'v1' to 'origin'…");
         },
         serverRefuses, [](TestRepo& repo, TestRepo& origin) { EXPECT_EQ(origin.revParse("v1"), repo.revParse("v1")); }},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        TestRepo origin{TestRepo::Kind::Bare};
        TestRepo repo;
        // The pull's fetch already has origin's commit; the fetch has still to get it.
        behindOrigin(repo, origin);
        // The pushes in behindOrigin have already moved origin/main forward here. For the fetch it
        // is set back to main's commit, so that there is a reference to update and the lock is
        // met.
        if (std::string(walk.name) != "fetch")
            repo.git({"fetch", "-q", "origin"});
        else
            repo.git({"update-ref", "refs/remotes/origin/main", "main"});
        repo.git({"checkout", "-q", "-b", "topic"});
        repo.commit("work", {{"t.txt", "t\n"}});
        repo.git({"tag", "v1"});
        // The pull has to run on main, the branch that is behind. The pushes stay on topic, which
        // origin does not have yet.
        if (std::string(walk.name) == "pull")
            repo.git({"checkout", "-q", "main"});
        // git runs pre-receive in the receiving repository before it updates any reference, and a
        // nonzero exit turns the whole push down. What the hook prints to its error output is sent
        // back to the pushing side.
        writeFile(origin.path() + "/hooks/pre-receive",
                  "#!/bin/sh\nif [ -e \"$GIT_DIR/closed\" ]; then echo 'closed for the night' >&2; exit 1; fi\n");
        // git skips a hook that is not executable, and every push would then go through.
        std::filesystem::permissions(origin.path() + "/hooks/pre-receive", std::filesystem::perms::owner_all);
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        // Lets the work that opening the tab has started come to its end, so that it does not meet
        // the obstacle meant for the sheet.
        ASSERT_TRUE(waitForJobs(controller));
        KrelSheetController* sheet = walk.open(controller);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
        // The helper sends its key straight to the button, but it also expects the focus to be
        // back afterwards, so the button gets it first.
        sheet->submitButton->setFocus();
        ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(
            sheet, sheet->submitButton, [&] { walk.plant(repo, origin, true); }, [&] { walk.plant(repo, origin, false); }));
        // A closed sheet does not prove that its job has ended, so the queue is waited for before
        // the two repositories are compared.
        ASSERT_TRUE(waitForJobs(controller));
        walk.expectRun(repo, origin);
    }
}

// Add Remote while git cannot write the configuration, and an edit of URL and name whose rename
// git refuses for a remote added in a terminal meanwhile: nothing of either is written.
TEST_F(FailedRunComesBackAsTypedTest, AddAndEditRemote)
{
    TestRepo elsewhere{TestRepo::Kind::Bare};
    const std::string url = "file://" + elsewhere.path();
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    RepositoryController* controller = openTab(repo);
    // A missing controller makes the sidebar null as well, so the one assertion that follows
    // covers both.
    SidebarController* sidebar = controller ? loadedSidebar(tabOf(controller)) : nullptr;
    ASSERT_TRUE(sidebar);
    ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Remotes"}), {"Add New Remote…"});
    auto* add = shownSheet<EditRemoteController>(controller);
    ASSERT_TRUE(add);
    ASSERT_TRUE(waitFor([&] { return add->isLoaded(); }));
    add->urlField->urlTextField->setFocus();
    // Only the URL is typed. The name is left to the sheet, and the remote is expected as `origin`
    // further down.
    QTest::keyClicks(add->urlField->urlTextField, QString::fromStdString(url));
    // git changes its configuration through .git/config.lock, so this file blocks adding a remote.
    // The status is checked for git's own words, to show that the reason comes from git.
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(repo, add, add->urlField->urlTextField, "config.lock", [&] {
        EXPECT_TRUE(add->statusLabel->text().contains("could not lock config file")) << add->statusLabel->text().toStdString();
        EXPECT_TRUE(repo.lines({"remote"}).empty());
    }));
    // The sidebar shows the new remote only after a refresh, and the edit below starts from that
    // row.
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(repo.lines({"remote", "get-url", "origin"}), std::vector<std::string>{url});

    ASSERT_TRUE(waitFor([&] { return SidebarTest::sidebarRow(sidebar, "Remotes > origin"); }));
    ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Remotes > origin"}), {"Edit origin…"});
    auto* edit = shownSheet<EditRemoteController>(controller);
    ASSERT_TRUE(edit);
    ASSERT_TRUE(waitFor([&] { return edit->isLoaded(); }));
    QLineEdit* name = edit->remoteNameTextField;
    // Both values are changed before submitting, which makes the run two changes: a new URL and a
    // rename from origin to upstream.
    edit->urlField->urlTextField->selectAll();
    QTest::keyClicks(edit->urlField->urlTextField, "/srv/moved.git");
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "upstream");
    ASSERT_TRUE(waitFor([&] { return edit->submitButton->isEnabled(); }));
    // The name is taken by a remote added outside the sheet, after it has opened, so the sheet
    // could not have known of it. Removing that remote frees the name for the second run.
    ASSERT_NO_FATAL_FAILURE(expectRefusedThenRun(
        edit, name, [&] { repo.git({"remote", "add", "upstream", "/srv/theirs.git"}); },
        [&] { repo.git({"remote", "remove", "upstream"}); },
        [&] {
            EXPECT_TRUE(edit->statusLabel->text().contains("already exists")) << edit->statusLabel->text().toStdString();
            // The rename failed, so the URL must not have been changed on its own either: origin
            // still has the address it was added with.
            EXPECT_EQ(repo.lines({"remote", "get-url", "origin"}), std::vector<std::string>{url});
        }));
    ASSERT_TRUE(waitForJobs(controller));
    // git lists a fetch line and a push line for each remote. Exactly these two mean that origin
    // was renamed and not copied, and that the new URL went along with it.
    EXPECT_EQ(repo.lines({"remote", "-v"}), (std::vector<std::string>{"upstream\t/srv/moved.git (fetch)",
                                                                       "upstream\t/srv/moved.git (push)"}));
}

} // namespace
} // namespace krel::test
