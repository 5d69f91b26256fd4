// The sidebar's group, remote, stash, submodule and worktree menus on real repositories.

#include "ContextMenusTestSupport.h"

#include "ui/Commands/RecordingFileManager.h"
#include "ui/Sidebar/SidebarTestSupport.h"

#include "Sheets/ErrorWindowController.h"
#include "Sidebar/Items/WorktreeSidebarItem.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QUrl>

namespace krel::test {

// The sort orders live in the application's defaults, not in the repository, so the test sets its
// own starting point: two keys removed to show their default choice, one given an unlisted number.
TEST_F(ContextMenusTest, GroupMenusOfferCreationAndCheckTheStoredSortOrder)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    UserDefaults::standard().remove(PreferenceKey::localBranchSortOrder);
    UserDefaults::standard().remove(PreferenceKey::tagSortOrder);
    UserDefaults::standard().set(PreferenceKey::remoteBranchSortOrder, 7);
    struct Case {
        QString row;
        QStringList expected;
    };
    const Case cases[] = {
        {"Branches",
         {"New Branch…", "---", "#    Sort Branches:", "Alphabetically", "Alphabetically, master and folders on top [x]",
          "Alphabetically backward", "Alphabetically backward, master and folders on top", "Recently used"}},
        // A stored 7 counts as alphabetical.
        {"Remotes",
         {"Add New Remote…", "---", "#    Sort Branches:", "Alphabetically [x]",
          "Alphabetically, master and folders on top", "Alphabetically backward",
          "Alphabetically backward, master and folders on top", "Recently used (deprecated)"}},
        {"Tags",
         {"New Tag…", "---", "#    Sort Tags:", "Alphabetically", "Alphabetically, folders on top",
          "Alphabetically backward", "Alphabetically backward, folders on top", "Recently used (deprecated) [x]"}},
        {"Stashes", {"Save Stash… Ctrl+Shift+H"}},
        {"Submodules", {"Add New Submodule…", "Update Submodules"}},
        {"Worktrees", {"Add Worktree…"}},
    };
    // A menu that does not open gives an empty row list, so its case fails by name and the loop
    // still goes on to the others.
    for (const Case& c : cases) {
        QMenu* menu = openSidebarMenu(sidebar, {c.row});
        const QStringList rows = menu ? menuRows(menu) : QStringList();
        EXPECT_EQ(rows, c.expected) << c.row.toStdString();
        if (menu)
            menu->hide();
    }
    QMenu* menu = openSidebarMenu(sidebar, {"Submodules"});
    ASSERT_TRUE(menu);
    choose(menu, {"Update Submodules"});
    // The group item passes the submodule by name, and main has only "lib". runCommands is false,
    // so the update is recorded but not carried out.
    ASSERT_EQ(invocations.size(), 1u);
    EXPECT_EQ(invocations.front(), (MenuInvocation{"UpdateSubmodule", "execute", {"lib"}}));
}

// Two tabs on different repositories are open, and the order is chosen in the first one only.
TEST_F(ContextMenusTest, ChoosingASortOrderResortsEverySidebar)
{
    SidebarController* first = openSidebar();
    SidebarController* second = openSidebar(soloRepo().path());
    ASSERT_TRUE(first && second);
    // A value that the choice must leave alone: the remote branches have a key of their own, and
    // it is still 7 afterwards.
    UserDefaults::standard().set(PreferenceKey::remoteBranchSortOrder, 7);
    QMenu* menu = openSidebarMenu(first, {"Branches"});
    ASSERT_TRUE(menu);
    choose(menu, {"Alphabetically backward"});
    // "Alphabetically backward" is stored as 3.
    EXPECT_EQ(UserDefaults::standard().value(PreferenceKey::localBranchSortOrder), 3);
    EXPECT_EQ(UserDefaults::standard().value(PreferenceKey::remoteBranchSortOrder), 7);
    // Folders take part in the backward order here: "release" stands before main and "feature"
    // after it. Both sidebars are read without waiting, so they have to be sorted again by the
    // time choose returns.
    EXPECT_EQ(SidebarTest::childTitles(SidebarTest::sidebarRow(first, "Branches")),
              (QStringList{"release", "main", "feature", "develop"}));
    EXPECT_EQ(SidebarTest::childTitles(SidebarTest::sidebarRow(second, "Branches")), (QStringList{"topic", "main"}));
    // The sort items need no tab.
    EXPECT_TRUE(invocations.empty());
}

TEST_F(ContextMenusTest, RemoteMenuNamesItsHostingServiceAndSwapsFetchWithAlt)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    QMenu* menu = openSidebarMenu(sidebar, {"Remotes > origin"});
    ASSERT_TRUE(menu);
    // "View on GitHub" comes from the fetch URL. The backup remote below is a local path, and its
    // menu has the same rows without that entry.
    const QStringList origin{"Fetch origin…", "---", "Edit origin…", "Delete origin…", "---",
                             "Fetch origin automatically [x]", "---", "View on GitHub", "---", "Add New Remote…"};
    EXPECT_EQ(menuRows(menu), origin);
    // Shift shows the immediate fetch under the same title.
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    // The key goes to the open menu itself, which swaps the alternates in place.
    QApplication::sendEvent(menu, &altDown);
    EXPECT_EQ(menuRows(menu), origin);
    choose(menu, {"Fetch origin…"});
    // Since the titles are equal, only the recorded arguments tell the two fetches apart: "true"
    // after the Shift press, "false" for the plain item chosen from the backup menu.
    ASSERT_EQ(invocations.size(), 1u);
    EXPECT_EQ(invocations.front(), (MenuInvocation{"Fetch", "execute", {"origin", "true"}}));

    menu = openSidebarMenu(sidebar, {"Remotes > backup"});
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuRows(menu), (QStringList{"Fetch backup…", "---", "Edit backup…", "Delete backup…", "---",
                                           "Fetch backup automatically [x]", "---", "Add New Remote…"}));
    // Clears the fetch of origin, so the count of one below is for backup alone.
    invocations.clear();
    choose(menu, {"Fetch backup…"});
    ASSERT_EQ(invocations.size(), 1u);
    EXPECT_EQ(invocations.front(), (MenuInvocation{"Fetch", "execute", {"backup", "false"}}));

    // Switching automatic fetches off reaches the repository's configuration.
    runCommands = true;
    menu = openSidebarMenu(sidebar, {"Remotes > backup"});
    ASSERT_TRUE(menu);
    // The menu item and the setting are opposites: unchecking automatic fetches writes
    // disableimplicitfetch = true.
    choose(menu, {"Fetch backup automatically"});
    EXPECT_TRUE(waitFor([] {
        return mainRepo().tryGit({"config", "remote.backup.disableimplicitfetch"}).out == "true\n";
    }));
    // Reads the sidebar's own data rather than git's, because the menu's check mark has to follow
    // it. Without a remote of that name it answers false.
    const auto backupFetchesAutomatically = [sidebar] {
        for (const auto& remote : sidebar->repositoryData()->remotes) {
            if (remote->name() == "backup")
                return !remote->disableImplicitFetch();
        }
        return false;
    };
    // The configuration is written before the sidebar has loaded it again; a menu opened in
    // between could still show the old check mark.
    ASSERT_TRUE(SidebarTest::waitForRebuild(sidebar, [&] { return !backupFetchesAutomatically(); }));
    menu = openSidebarMenu(sidebar, {"Remotes > backup"});
    ASSERT_TRUE(menu);
    // contains compares whole rows, so this passes only when the row has no " [x]" behind it.
    EXPECT_TRUE(menuRows(menu).contains("Fetch backup automatically"));
    // Choosing it again stores an explicit "false" rather than removing the key, and leaves
    // automatic fetches on in the repository that the other tests share.
    choose(menu, {"Fetch backup automatically"});
    EXPECT_TRUE(waitFor([] {
        return mainRepo().tryGit({"config", "remote.backup.disableimplicitfetch"}).out == "false\n";
    }));
}

TEST_F(ContextMenusTest, StashSubmoduleAndWorktreeMenus)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    const QString mainRow = mainWorktreeRow(sidebar);
    // The main worktree's folder is a temporary one whose name isn't known beforehand, so the
    // title is taken from the last part of the row's path.
    const QString mainName = mainRow.section(" > ", -1);
    struct Case {
        QStringList rows;
        QStringList expected;
    };
    const Case cases[] = {
        {{"Stashes > fix typo"}, {"Apply 'fix typo'…", "Rename 'fix typo'…", "Delete 'fix typo'…"}},
        {{"Stashes > Fix layout", "Stashes > fix typo"}, {"Delete 2 stashes…"}},
        // The name of a worktree is its folder's, spaces and all.
        {{mainRow + " > my tree"}, {"Open 'my tree'", "Show in File Manager", "---", "Delete 'my tree'…"}},
        {{mainRow}, {"Open '" + mainName + "'", "Show in File Manager"}},
    };
    // Several rows in one case are selected together, and the menu then offers only what applies
    // to them all: two stashes can be deleted, but not applied or renamed.
    for (const Case& c : cases) {
        QMenu* menu = openSidebarMenu(sidebar, c.rows);
        ASSERT_TRUE(menu) << c.rows.join(", ").toStdString();
        EXPECT_EQ(menuRows(menu), c.expected) << c.rows.join(", ").toStdString();
        menu->hide();
    }
    QMenu* menu = openSidebarMenu(sidebar, {"Submodules > lib"});
    ASSERT_TRUE(menu);
    const QStringList rows = menuRows(menu);
    // Only the first four and the last seven rows are compared; what stands between them is left
    // open.
    EXPECT_EQ(rows.mid(0, 4), (QStringList{"Open 'lib'", "---", "Open in Terminal", "Show in File Manager"}));
    EXPECT_EQ(rows.mid(rows.size() - 7), (QStringList{"History…", "---", "Update 'lib'", "---", "Delete 'lib'…", "---",
                                                      "Add New Submodule…"}));
    menu->hide();

    menu = openSidebarMenu(sidebar, {"Stashes > Fix layout", "Stashes > fix typo"});
    ASSERT_TRUE(menu);
    choose(menu, {"Delete 2 stashes…"});
    ASSERT_EQ(invocations.size(), 1u);
    // The stashes are passed as one argument, their hashes joined by a comma. "Fix layout" is the
    // newer one and so stash@{0}, which makes its hash the first. The deletion is only recorded,
    // so both stashes remain for other tests.
    const auto stashes = mainRepo().lines({"rev-parse", "stash@{0}", "stash@{1}"});
    EXPECT_EQ(invocations.front(),
              (MenuInvocation{"RemoveStash", "execute",
                              {QString::fromStdString(stashes.at(0) + "," + stashes.at(1))}}));
}

TEST_F(ContextMenusTest, ShowInFileManagerReachesTheFileManagerOnTheBus)
{
    RecordingFileManager fileManager;
    ASSERT_TRUE(fileManager.registered());
    // The command must really run here; recording alone would send nothing over the bus.
    runCommands = true;
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    QMenu* menu = openSidebarMenu(sidebar, {mainWorktreeRow(sidebar) + " > my tree"});
    ASSERT_TRUE(menu);
    choose(menu, {"Show in File Manager"});
    EXPECT_TRUE(waitFor([&] { return !fileManager.shown.isEmpty(); }));
    ASSERT_EQ(fileManager.shown.size(), 1);
    // The file manager is given a URL, in which the space of "my tree" is percent-encoded;
    // toLocalFile turns it back into the plain path before comparing.
    EXPECT_EQ(QUrl(fileManager.shown.front()).toLocalFile(), QString::fromStdString(worktreePath()));

    // Emptied so that the next wait can't be satisfied by the worktree's entry.
    fileManager.shown.clear();
    menu = openSidebarMenu(sidebar, {"Submodules > lib"});
    ASSERT_TRUE(menu);
    choose(menu, {"Show in File Manager"});
    EXPECT_TRUE(waitFor([&] { return !fileManager.shown.isEmpty(); }));
    ASSERT_EQ(fileManager.shown.size(), 1);
    EXPECT_EQ(QUrl(fileManager.shown.front()).toLocalFile(), QString::fromStdString(mainRepo().file("lib")));
}

TEST_F(ContextMenusTest, OpenInTerminalOfASubmoduleSaysWhenNoTerminalStarts)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    QMenu* menu = openSidebarMenu(sidebar, {"Submodules > lib"});
    ASSERT_TRUE(menu);
    {
        // No terminal on this PATH.
        const TempDir empty;
        // PATH belongs to the whole process, so it is replaced just around the click and put back
        // at once; the programs started later, git among them, need it. The search for a terminal
        // therefore has to happen while choose runs.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(empty.path()));
        choose(menu, {"Open in Terminal"});
        qputenv("PATH", path);
    }
    const auto errors = [&] { return sidebar->window()->findChildren<ErrorWindowController*>(); };
    // The error may be shown after choose has returned. Waiting for exactly one also catches a
    // second report of the same failure.
    ASSERT_TRUE(waitFor([&] { return errors().size() == 1; }));
    EXPECT_EQ(errors().front()->error().description(), QStringLiteral("No terminal application could be started."));
}

} // namespace krel::test

namespace krel::test {

// main carries git-flow settings from the suite's setup, so its menu offers the start items;
// library has none and offers only the initialization.
TEST_F(ContextMenusTest, AddButtonMenuShowsTheGitFlowItemsForTheRepositorysState)
{
    struct Case {
        std::string path;
        QStringList flowRows;
    };
    const Case cases[] = {
        {mainRepo().path(), {"Start Feature…", "Start Release…", "Start Hotfix…"}},
        {libraryRepo().path(), {"Initialize Git Flow…"}},
    };
    for (const Case& c : cases) {
        SidebarController* sidebar = openSidebar(c.path);
        ASSERT_TRUE(sidebar);
        // This menu belongs to the button and is not made by a right click, so it is popped up
        // directly.
        QMenu* menu = sidebar->addButton()->menu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->objectName(), "SidebarAddPopUpButtonMenu");
        menu->popup(sidebar->mapToGlobal(QPoint(0, 0)));
        EXPECT_EQ(menuRows(submenu(menu, "Git Flow")), c.flowRows) << c.path;
        // Read while the menu is open, then compared with a second reading after it has closed and
        // the pending events have run.
        const QStringList rows = menuRows(menu);
        menu->hide();
        QCoreApplication::processEvents();
        // Its items stay when it closes.
        EXPECT_EQ(menuRows(menu), rows);
        EXPECT_EQ(rows.first(), "New Branch…");
    }
}

} // namespace krel::test
