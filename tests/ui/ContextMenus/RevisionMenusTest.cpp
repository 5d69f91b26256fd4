// The revision list's row, stash and merge-point menus, the reference submenus and their
// pin, filter and hide row, on real repositories.

#include "ContextMenusTestSupport.h"

#include "ContextMenus/ReferenceActionsRow.h"
#include "RevisionList/Graph/RevisionVisualGraph.h"
#include "RevisionList/RevisionsDataSource.h"
#include "ui/AccessibleActions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QToolButton>
#include <QWidgetAction>

#include <functional>

namespace krel::test {
namespace {

// Opens the revision list's menus on real repositories and compares their rows, the commands their
// items start and the settings they change. Most tests open a menu for some commits, compare it as
// a list of strings, then choose an item and look at the recorded invocation. Tests that need the
// effect itself set runCommands and poll for it. This helper finds the pin, filter and hide row, a
// widget inside a QWidgetAction, and returns null when the menu has none.
ReferenceActionsMenuItemView* actionsRow(const QMenu* menu)
{
    for (QAction* item : menu->actions()) {
        if (auto* row = qobject_cast<QWidgetAction*>(item))
            if (auto* view = qobject_cast<ReferenceActionsMenuItemView*>(row->defaultWidget()))
                return view;
    }
    return nullptr;
}

// Reads the settings file afresh on each call, so waitFor can poll it. A file that cannot be
// opened gives an empty object, in which every lookup finds an empty array.
QJsonObject repositorySettings()
{
    QFile file(QString::fromStdString(ContextMenusTest::mainRepo().file(".git/krel-settings")));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

} // namespace

TEST_F(ContextMenusTest, RevisionMenuStartsWithTheRowsReferenceSubmenus)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    ASSERT_TRUE(controller);
    // The rows that end each menu compared in the loop below. In these lists "---" is a separator,
    // a trailing ">" a submenu and "[off]" a disabled item, with any shortcut after the title.
    const QStringList commandItems{"Reset 'main' to Here…", "---", "Checkout Commit…", "Cherry-pick Commit…",
                                   "Revert Commit…", "Save as Patch…", "---", "Compare to Local Changes", "---",
                                   "Copy Commit SHA Ctrl+C"};
    // Ends with a separator, so the lists can be joined without adding one.
    const QStringList newItems{"New Branch… Ctrl+Shift+B", "New Tag… Ctrl+Shift+T", "---", "Git Flow >", "---"};
    struct Case {
        QString commit;
        QStringList expected;
    };
    // The labels on a commit come first, then the new items, then what depends on the commit's
    // place relative to main, then the common tail.
    const Case cases[] = {
        // No label, on main's straight line: the quick actions of the interactive rebase.
        {sha("main~1"), newItems + QStringList{"Interactive Rebase >", "---"} + commandItems},
        // A branch HEAD does not reach offers merging and rebasing onto it.
        {sha("origin/develop"),
         QStringList{"origin/develop >", "---"} + newItems
             + QStringList{"Merge into 'main'…", "Rebase 'main' to Here…", "Interactively Rebase 'main' to Here…", "---"}
             + commandItems},
        // A merge: a plain interactive rebase only.
        {sha("v1.0"), QStringList{"v1.0 >", "---"} + newItems
                          + QStringList{"Interactively Rebase 'main' to Here…", "---"} + commandItems},
    };
    for (const Case& c : cases) {
        QMenu* menu = openRevisionMenu(controller, {c.commit});
        ASSERT_TRUE(menu) << c.commit.toStdString();
        EXPECT_EQ(menuRows(menu), c.expected) << c.commit.toStdString();
        menu->hide();
    }

    QMenu* menu = openRevisionMenu(controller, {sha("develop")});
    ASSERT_TRUE(menu);
    // develop is not checked out, so checkout, merge, rename and delete are all offered.
    EXPECT_EQ(menuRows(submenu(menu, "develop")),
              (QStringList{"# develop", "[pin filter hide]", "---", "Checkout", "---", "Fast-Forward to 'origin/develop'",
                           "Push 'develop' to >", "Create Pull Request >", "---", "Merge into 'main'…", "---", "Rename…",
                           "Delete…", "---", "Copy Branch Name"}));
    menu->hide();
    menu = openRevisionMenu(controller, {sha("main")});
    ASSERT_TRUE(menu);
    // main already points at this commit, so resetting to it is left out, while cherry-picking
    // stays listed but disabled.
    EXPECT_FALSE(menuRows(menu).contains("Reset 'main' to Here…"));
    EXPECT_TRUE(menuRows(menu).contains("Cherry-pick Commit… [off]"));
    EXPECT_EQ(menuRows(submenu(menu, "Interactive Rebase")).first(), "Interactively Rebase 'main' to Here… [off]");
    // The checked-out branch can be neither checked out nor deleted, nor merged into itself.
    EXPECT_EQ(menuRows(submenu(menu, "main")),
              (QStringList{"# main", "[pin filter hide]", "---", "---", "Fast-Forward to 'origin/main'",
                           "Pull 'origin/main'", "Push 'main' to >", "Create Pull Request >", "---", "Rename…", "---",
                           "Copy Branch Name"}));
    // The tag sits on main's tip, so there is nothing to merge and that item is off.
    EXPECT_EQ(menuRows(submenu(menu, "v2.0")),
              (QStringList{"# v2.0", "[pin filter hide]", "---", "Show 'v2.0' Details…", "---", "Push >", "---",
                           "Merge into 'main'… [off]", "---", "Delete…", "---", "Copy Tag Name"}));
    // With two remotes, Push is a submenu with one item for each.
    EXPECT_EQ(menuRows(submenu(submenu(menu, "v2.0"), "Push")), (QStringList{"'v2.0' to backup…", "'v2.0' to origin…"}));
    choose(menu, {"v2.0", "Delete…"});
    ASSERT_EQ(invocations.size(), 1u);
    // The command receives the full reference name, which keeps a tag apart from a branch of the
    // same name.
    EXPECT_EQ(invocations.front(), (MenuInvocation{"RemoveTag", "execute", {"refs/tags/v2.0"}}));
}

TEST_F(ContextMenusTest, RevisionItemsStartTheirCommands)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    ASSERT_TRUE(controller);
    const QString one = sha("main~1"), two = sha("main~2"), develop = sha("origin/develop");
    struct Case {
        QStringList commits;
        QStringList path;
        MenuInvocation expected;
    };
    // The second field of an invocation is the item's title where one command serves several
    // items, as RebaseInteractive does for dropping and squashing; otherwise it is "execute".
    const Case cases[] = {
        {{one}, {"Reset 'main' to Here…"}, {"ResetBranch", "Reset 'main' to Here…", {one}}},
        {{one}, {"Revert Commit…"}, {"Revert", "execute", {one}}},
        {{one}, {"Interactive Rebase", "Drop…"}, {"RebaseInteractive", "Drop…", {one}}},
        {{develop}, {"Interactively Rebase 'main' to Here…"},
         {"RebaseInteractive", "Interactively Rebase 'main' to Here…", {develop}}},
        {{develop}, {"Merge into 'main'…"}, {"MergeBranch", "Merge into 'main'…", {develop}}},
        {{one, two}, {"Squash into Parent…"}, {"RebaseInteractive", "Squash into Parent…", {one + "," + two}}},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that exactly one invocation can be expected every time.
        invocations.clear();
        QMenu* menu = openRevisionMenu(controller, c.commits);
        ASSERT_TRUE(menu);
        choose(menu, c.path);
        ASSERT_EQ(invocations.size(), 1u) << c.path.join(" > ").toStdString();
        EXPECT_EQ(invocations.front(), c.expected);
    }
}

TEST_F(ContextMenusTest, SeveralRowsAndStashRows)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    ASSERT_TRUE(controller);
    // rev-parse prints one id per line in the order asked, and stash@{0} is the newest stash.
    const auto stashes = mainRepo().lines({"rev-parse", "stash@{0}", "stash@{1}"});
    const QString newest = QString::fromStdString(stashes.at(0)), older = QString::fromStdString(stashes.at(1));
    struct Case {
        QStringList commits;
        QStringList expected;
    };
    // Saving a range as a patch is offered for two commits but not for three. Renaming and
    // applying need a single stash, so two stashes leave only deleting and copying.
    const Case cases[] = {
        {{sha("main"), sha("main~1")},
         {"Squash into Parent…", "Drop…", "---", "Cherry-pick…", "Save Commit Range as Patch…", "---",
          "Copy Commit SHA Ctrl+C"}},
        {{sha("main"), sha("main~1"), sha("main~2")},
         {"Squash into Parent…", "Drop…", "---", "Cherry-pick…", "---", "Copy Commit SHA Ctrl+C"}},
        // A merge among them cannot be cherry-picked with the others, nor dropped from a replay.
        {{sha("v1.0"), sha("main~1")},
         {"---", "Cherry-pick… [off]", "Save Commit Range as Patch…", "---", "Copy Commit SHA Ctrl+C"}},
        {{older}, {"Apply 'fix typo'…", "Rename 'fix typo'…", "Delete 'fix typo'… Del", "---", "Compare to Local Changes",
                   "---", "Copy Commit SHA Ctrl+C"}},
        {{newest, older}, {"Delete 2 stashes… Del", "---", "Copy Commit SHA Ctrl+C"}},
    };
    for (const Case& c : cases) {
        QMenu* menu = openRevisionMenu(controller, c.commits);
        ASSERT_TRUE(menu);
        EXPECT_EQ(menuRows(menu), c.expected) << c.commits.join(", ").toStdString();
        menu->hide();
    }
    // Shift turns the copy of the ids into the copy of the whole commits, of every stash chosen.
    QMenu* menu = openRevisionMenu(controller, {newest, older});
    ASSERT_TRUE(menu);
    // altDown and altUp both carry the Shift key. They are sent straight to the open menu, which
    // has to swap its last item while it is showing.
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(menu, &altDown);
    EXPECT_EQ(menuRows(menu).last(), "Copy Commit Info Ctrl+Alt+C");
    choose(menu, {"Copy Commit Info"});
    ASSERT_EQ(invocations.size(), 1u);
    // Both ids travel as one argument, joined by a comma in the order of the chosen rows.
    EXPECT_EQ(invocations.front(), (MenuInvocation{"CopyRevisionInfo", "execute", {newest + "," + older}}));
    // A release event reports the modifiers left after it, hence none.
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    // Opened once more to see that letting go of Shift brings the plain copy back.
    menu = openRevisionMenu(controller, {newest, older});
    ASSERT_TRUE(menu);
    QApplication::sendEvent(menu, &altDown);
    QApplication::sendEvent(menu, &altUp);
    EXPECT_EQ(menuRows(menu).last(), "Copy Commit SHA Ctrl+C");
    menu->hide();
}

TEST_F(ContextMenusTest, MergePointMenuCollapsesTheClickedMerge)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    ASSERT_TRUE(controller);
    // The collapse has to happen for real, since the data source is checked and not just the
    // invocation.
    runCommands = true;
    const QString merge = sha("v1.0");
    // The last argument opens the menu on the merge point instead of on the row.
    QMenu* menu = openRevisionMenu(controller, {merge}, true);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuRows(menu), (QStringList{"Collapse Left", "---", "Expand All", "Collapse All"}));
    // "Left" is shown after the title as shortcuts are elsewhere, so choose takes the title
    // without it.
    choose(menu, {"Collapse"});
    EXPECT_TRUE(waitFor([&] { return controller->revisionsDataSource().collapsedRevisions.contains(*Sha::fromString(merge)); }));
    menu = openRevisionMenu(controller, {merge}, true);
    ASSERT_TRUE(menu);
    // The merge is collapsed now, so the first item offers the opposite.
    EXPECT_EQ(menuRows(menu).first(), "Expand Right");
    choose(menu, {"Expand All"});
    EXPECT_TRUE(waitFor([&] { return controller->revisionsDataSource().collapsedRevisions.isEmpty(); }));
    // An empty set alone would not prove that all is expanded, as the collapse-all mode is kept
    // apart from it.
    EXPECT_FALSE(controller->revisionsDataSource().collapseAllMode);
    // Away from the point the same row gives its revision menu.
    menu = openRevisionMenu(controller, {merge});
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuRows(menu).first(), "v1.0 >");
    menu->hide();
}

TEST_F(ContextMenusTest, ActionsRowPinsFiltersAndHidesInTheRepositorySettings)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    ASSERT_TRUE(controller);
    runCommands = true;
    QMenu* menu = openRevisionMenu(controller, {sha("develop")});
    ASSERT_TRUE(menu);
    ReferenceActionsMenuItemView* row = actionsRow(submenu(menu, "develop"));
    ASSERT_TRUE(row);
    // Nothing is set at first, so each change below comes from the clicks.
    EXPECT_FALSE(row->pinButton()->isChecked() || row->filterButton()->isChecked() || row->hideButton()->isChecked());
    row->pinButton()->click();
    // The settings are written after the click returns, so the file is polled. Entries are full
    // reference names.
    EXPECT_TRUE(waitFor([] { return repositorySettings().value("pinnedReferences").toArray().contains("refs/heads/develop"); }));
    row->hideButton()->click();
    EXPECT_TRUE(waitFor([] {
        return repositorySettings().value("hiddenReferences").toArray().contains("refs/heads/develop");
    })) << QJsonDocument(repositorySettings()).toJson().toStdString();
    // Filter and hide exclude each other; the command hears only the clicked one.
    invocations.clear();
    // hide is still on from the click above. Choosing filter must clear it without sending a
    // second command for hide.
    row->filterButton()->click();
    EXPECT_TRUE(row->filterButton()->isChecked());
    EXPECT_FALSE(row->hideButton()->isChecked());
    ASSERT_EQ(invocations.size(), 1u);
    EXPECT_EQ(invocations.front(), (MenuInvocation{"UpdateReferenceFilter", "execute", {"refs/heads/develop", "1", "false"}}));
    // Switches the filter off again before the menu is closed and the list refreshed.
    row->filterButton()->click();
    menu->hide();
    ASSERT_TRUE(waitForRefresh(controller));
    // A new menu brings a new row, so the pointer from the first menu is replaced. The pin must
    // show from the stored settings.
    menu = openRevisionMenu(controller, {sha("develop")});
    ASSERT_TRUE(menu);
    row = actionsRow(submenu(menu, "develop"));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->pinButton()->isChecked());
    menu->hide();
}

// A screen reader toggles the row's buttons without clicking them.
TEST_F(ContextMenusTest, ActionsRowAnswersAnAssistiveToolsToggle)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    ASSERT_TRUE(controller);
    QMenu* menu = openRevisionMenu(controller, {sha("develop")});
    ASSERT_TRUE(menu);
    ReferenceActionsMenuItemView* row = actionsRow(submenu(menu, "develop"));
    ASSERT_TRUE(row);
    invocations.clear();
    // The toggles go through the accessibility interface, not through mouse events, and must send
    // the same commands as a click.
    ASSERT_TRUE(doAccessibleAction(row->hideButton()));
    ASSERT_TRUE(doAccessibleAction(row->filterButton()));
    EXPECT_TRUE(row->filterButton()->isChecked());
    EXPECT_FALSE(row->hideButton()->isChecked());
    ASSERT_TRUE(doAccessibleAction(row->pinButton()));
    // Hiding sends "2" and filtering "1". Three toggles give three entries: filter clears hide
    // without an update of its own.
    const std::vector<MenuInvocation> expected = {
        {"UpdateReferenceFilter", "execute", {"refs/heads/develop", "2", "false"}},
        {"UpdateReferenceFilter", "execute", {"refs/heads/develop", "1", "false"}},
        {"PinReference", "execute", {"refs/heads/develop"}},
    };
    // Comparing the whole list also fixes the order and rules out extra commands.
    EXPECT_EQ(invocations, expected);
    menu->hide();
}

} // namespace krel::test

namespace krel::test {

// A commit of a thousand tags: each still has its submenu, with the items it always had, reached
// through ranges of at most a page, each made when it opens.
TEST_F(ContextMenusTest, ThousandsOfLabelsReachEveryReferenceThroughRanges)
{
    TestRepo repo;
    const std::string head = repo.commit("first", {{"a.txt", "a\n"}});
    // The first branch's name depends on git's configuration, so it is read instead of assumed.
    const QString branch = QString::fromStdString(repo.git({"branch", "--show-current"})).trimmed();
    // The header tells git that a tag without a peeled line has none, and that the entries are
    // sorted. Zero-padded names keep that promise: 7 becomes t0007 and stands before t0010.
    std::string packed = "# pack-refs with: peeled fully-peeled sorted \n";
    QStringList tags;
    for (int i = 0; i < 1000; ++i) {
        tags << QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0'));
        packed += head + " refs/tags/" + tags.back().toStdString() + "\n";
    }
    // One file brings in all thousand tags, without a git call for each.
    repo.write(".git/packed-refs", packed);
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    QMenu* menu = openRevisionMenu(sidebar->repositoryController(), {QString::fromStdString(head)});
    ASSERT_TRUE(menu);
    const QStringList rows = menuRows(menu);
    // The branch keeps its own submenu, while the thousand tags fold into two ranges, one of 900
    // and one of 100.
    EXPECT_EQ(rows.mid(0, 4), (QStringList{branch + " >", "t0000 – t0899 >", "t0900 – t0999 >", "---"}));
    EXPECT_EQ(rows.at(4), "New Branch… Ctrl+Shift+B");

    // Every tag, in order, at the bottom of the ranges.
    QStringList reached;
    // A std::function, because the lambda calls itself for the ranges below.
    std::function<void(QMenu*)> walk = [&](QMenu* level) {
        const QStringList titles = menuRows(level);
        // The bound holds for every level visited, counting separators and other rows.
        EXPECT_LE(titles.size(), 30);
        for (const QString& title : titles) {
            // Drops the trailing " >" to get the submenu's title.
            QMenu* below = submenu(level, title.chopped(2));
            // Only a range has the spaced dash in its title. Anything else is a tag, whose submenu
            // starts with "# " and the name, so mid(2) leaves the name.
            if (title.contains(" – "))
                walk(below);
            else
                reached << menuRows(below).first().mid(2);
        }
    };
    walk(submenu(menu, "t0900 – t0999"));
    // Starting from the second range, the walk must meet t0900 to t0999 in order, with none
    // missing or repeated.
    EXPECT_EQ(reached, tags.mid(900));

    // Three levels lead to one tag: a range of 100, a range of 10, then the tag itself.
    QMenu* tag = submenu(submenu(submenu(menu, "t0900 – t0999"), "t0990 – t0999"), "t0995");
    // Push is a single item here instead of a submenu, and the merge is off because the tag marks
    // the branch's own tip.
    EXPECT_EQ(menuRows(tag), (QStringList{"# t0995", "[pin filter hide]", "---", "Push 't0995' to origin… [off]", "---",
                                          "Merge into '" + branch + "'… [off]", "---", "Delete…", "---",
                                          "Copy Tag Name"}));
    // Choosing through the ranges must still hand the command the one tag at the end of the path.
    choose(menu, {"t0900 – t0999", "t0990 – t0999", "t0995", "Delete…"});
    ASSERT_EQ(invocations.size(), 1u);
    EXPECT_EQ(invocations.front(), (MenuInvocation{"RemoveTag", "execute", {"refs/tags/t0995"}}));
}

} // namespace krel::test
