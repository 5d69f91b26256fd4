// Clicks, selection, status and row buttons of the sidebar on a real repository tab.

#include "SidebarTestSupport.h"
#include "ui/AccessibleActions.h"
#include "ui/GivenServices.h"
#include "ui/PopupMenus.h"

#include "Commands/Checkout/CheckoutRevisionController.h"
#include "CommitView/CommitController.h"
#include "CommitView/Message/CommitHeaderTextView.h"

#include "Commands/Reference/UpdateReferenceFilter.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsDataSource.h"
#include "support/ShaText.h"
#include "Sidebar/Navigation/NavigationOutlineViewManager.h"
#include "Sidebar/Outline/SidebarCell.h"
#include "Sidebar/Outline/SidebarModel.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Window/MainWindow.h"
#include "Window/WindowActions.h"
#include "ui/ChosenGit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QApplication>
#include <QTreeView>

#include <algorithm>

namespace krel::test {
namespace {

// Drives the sidebar with clicks and keys on open repository tabs and checks what follows in the
// commit list, the commit view, the details, the settings and git itself. The sidebar has two
// outlines, the navigation rows at the top and the branches below, and much of the checking is
// that they act as one selection. Helpers read the selections back as shas or titles so that they
// compare directly with git's answers. Work started by a click or by refreshAll may end later, so
// tests wait for the result before they compare. Tests that change the repository behind repo()
// put back what they changed, or build a TestRepo of their own.
QString sidebarShaOf(const std::string& revision)
{
    return QString::fromStdString(SidebarTest::gitLines({"rev-parse", revision}).value(0).toStdString());
}

// In the order the table reports them, so a caller that expects several commits sorts both sides
// first.
QStringList selectedListCommits(RepositoryController* controller)
{
    QStringList shas;
    for (const Sha& sha : controller->tableView()->selectedCommits())
        shas << sha.hexString();
    return shas;
}

// Sorted, so the order in which rows were clicked does not matter to a comparison.
QStringList selectedSidebarTitles(SidebarController* sidebar)
{
    QStringList titles;
    for (const QModelIndex& index : sidebar->outlineView()->selectionModel()->selectedIndexes())
        titles << SidebarModel::itemAt(index)->title;
    titles.sort();
    return titles;
}

// The selected rows of the navigation and branch outlines together.
QStringList selectedRowsOfBothOutlines(SidebarController* sidebar)
{
    // The navigation rows come after the branch titles. A result of exactly one title therefore
    // proves that the other outline has nothing selected.
    QStringList titles = selectedSidebarTitles(sidebar);
    for (const QModelIndex& index : sidebar->navigation()->outlineView()->selectionModel()->selectedIndexes())
        titles << SidebarModel::itemAt(index)->title;
    return titles;
}

// Clicks the row of the given item, found by its address among the children of the first top row,
// which is the repository's title.
void chooseNavigationRow(SidebarController* sidebar, SidebarItem& item)
{
    QTreeView* view = sidebar->navigation()->outlineView();
    QModelIndex index = view->model()->index(0, 0);
    // A match replaces the very index the loop counts the children of. The row found has no
    // children, so the loop ends there. Without a match the index stays on the title, and the
    // click lands on it.
    for (int row = 0; row < view->model()->rowCount(index); ++row) {
        if (SidebarModel::itemAt(view->model()->index(row, 0, index)) == &item)
            index = view->model()->index(row, 0, index);
    }
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

} // namespace

TEST_F(SidebarTest, BranchClickSelectsItsCommitEvenFromTheCommitView)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    // Starts from the commit view, so the click has to bring the list back as well as select in
    // it.
    controller->showCommitView(false);
    ASSERT_FALSE(controller->isCommitViewHidden());
    clickRow(sidebar, sidebarRow(sidebar, "Branches > develop"));
    EXPECT_TRUE(controller->isCommitViewHidden());
    EXPECT_EQ(selectedListCommits(controller), QStringList{sidebarShaOf("develop")});
    // Several branches select all their commits.
    clickRow(sidebar, sidebarRow(sidebar, "Branches > main"), Qt::ControlModifier);
    EXPECT_EQ(selectedSidebarTitles(sidebar), (QStringList{"develop", "main"}));
    // The list reports commits in its own order, so both sides are sorted before they are
    // compared.
    QStringList both = selectedListCommits(controller);
    both.sort();
    QStringList expected{sidebarShaOf("develop"), sidebarShaOf("main")};
    expected.sort();
    EXPECT_EQ(both, expected);
}

// However a row comes to be selected, the sidebar shows one selection: a commit made from the
// local changes selects the branch it moved.
TEST_F(SidebarTest, OneRowIsSelectedOverBothOutlines)
{
    // This local repository hides the fixture's repo() for the whole test, which is why it can
    // commit freely.
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.write("a.txt", "two\n");
    repo.git({"add", "a.txt"});
    // Comes before the tab is opened, so that the tab has a real CommitController for the cast
    // below.
    giveTabsCommitView();
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    NavigationOutlineViewManager* navigation = sidebar->navigation();
    RepositoryController* controller = sidebar->repositoryController();
    chooseNavigationRow(sidebar, navigation->uncommittedChangesItem());
    ASSERT_FALSE(controller->isCommitViewHidden());
    auto* view = qobject_cast<CommitController*>(controller->commitView());
    ASSERT_TRUE(view);
    QTest::mouseClick(view->messageTextView()->viewport(), Qt::LeftButton);
    QTest::keyClicks(view->messageTextView(), "Second");
    // The button needs more than the message: the staged file has to be known too, and that may
    // arrive later than the typed text.
    ASSERT_TRUE(waitFor([view] { return view->commitButton()->isEnabled(); }));
    const QString before = QString::fromStdString(repo.revParse("HEAD"));
    QTest::mouseClick(view->commitButton(), Qt::LeftButton);
    // HEAD moving only proves that git has committed. The sidebar hears of it later, so its
    // rebuild is waited for separately below.
    ASSERT_TRUE(waitFor([&] { return QString::fromStdString(repo.revParse("HEAD")) != before; }));
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "Second\n");
    // The commit view stays, and so does the selection that shows it: the branch moved, not the view.
    ASSERT_TRUE(waitForRebuild(sidebar, [&] {
        // Data, references and active branch can each be missing for a moment, and the wait goes
        // on through all three.
        const auto& data = sidebar->repositoryData();
        const auto branch = data && data->references ? data->references->activeBranch() : nullptr;
        return branch && branch->sha().hexString() == QString::fromStdString(repo.revParse("HEAD"));
    }));
    EXPECT_FALSE(controller->isCommitViewHidden());
    // Exactly one title over both outlines: the rebuilt branch rows must not bring a selection of
    // their own.
    EXPECT_EQ(selectedRowsOfBothOutlines(sidebar), QStringList{"Local Changes"});
    // From the commit view, a branch's click shows the list with the branch alone selected.
    clickRow(sidebar, sidebarRow(sidebar, "Branches > main"));
    EXPECT_TRUE(controller->isCommitViewHidden());
    EXPECT_EQ(selectedRowsOfBothOutlines(sidebar), QStringList{"main"});
}

// A branch whose commit the list does not show, as past the loaded commits of a long history.
TEST_F(SidebarTest, BranchClickShowsACommitTheListDoesNotShowInTheDetails)
{
    TestRepo repo;
    // Makes a branch "side" whose commit the list's filter hides, and gives that commit's sha.
    const std::string side = withSideBranchFilteredOut(repo);
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    const QStringList before = selectedListCommits(controller);
    ASSERT_EQ(controller->revisionsDataSource().rowCount(), 2) << "the filter hides the side branch";

    clickRow(sidebar, sidebarRow(sidebar, "Branches > side"));
    const RevisionDetailsController* details = tabOf(controller)->revisionDetails();
    // The details are the only place where the commit can show, since the list has no row for it.
    ASSERT_TRUE(waitFor([&] { return details->target() && details->target()->sha() == sha(side); }));
    // With no row to go to, the list must leave its selection alone and not clear it or jump to
    // another commit.
    EXPECT_EQ(selectedListCommits(controller), before);
}

// A stash made on a commit no branch holds: the list walks its base as git log --all does, and the
// click selects the stash's own row.
TEST_F(SidebarTest, AStashOnACommitOfNoBranchHasItsRowAndItsClickSelectsIt)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "base");
    // Detached, the next commit moves no branch. After the checkout back only the stash still
    // holds it, which the empty answer of git branch --contains confirms.
    repo.git({"checkout", "-q", "--detach"});
    const std::string detached = repo.commitFile("a.txt", "2\n", "on no branch");
    repo.write("a.txt", "3\n");
    repo.stash("lost base");
    repo.git({"checkout", "-q", "-"});
    ASSERT_TRUE(repo.git({"branch", "--contains", detached}).empty());
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    const std::string stash = repo.revParse("stash@{0}");
    std::vector<std::string> listed;
    // Reads the rows from top to bottom, so positions in the vector are positions in the list.
    for (int row = 0; row < controller->revisionsDataSource().rowCount(); ++row)
        listed.push_back(controller->revisionsDataSource().visualGraph()->sha(row).hexString().toStdString());
    const auto base = std::find(listed.begin(), listed.end(), detached);
    ASSERT_NE(base, listed.end());
    // With the stash at row 0 its base has to be at row 1, and the difference is 1. A stash that
    // is not listed counts as the end of the vector, which gives a negative number and fails too.
    EXPECT_EQ(base - std::find(listed.begin(), listed.end(), stash), 1) << "the stash's row stands on its base";
    // The log gives the two ordinary commits and the stash makes three. Git also makes a commit
    // for the index of every stash, and the exact comparison shows that it gets no row.
    std::vector<std::string> expected = repo.lines({"log", "--format=%H", "HEAD", detached});
    expected.push_back(stash);
    // Sorting comes last because the check of neighbouring rows above needs the list's own order.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    clickRow(sidebar, sidebarRow(sidebar, "Stashes > lost base"));
    EXPECT_TRUE(waitFor([&] { return selectedListCommits(controller) == QStringList{QString::fromStdString(stash)}; }))
        << selectedListCommits(controller).join(" ").toStdString();
}

// Choosing a row of the outline at the top keeps the repository's title in sight and the row whole.
TEST_F(SidebarTest, TheNavigationRowsKeepTheTitleInSight)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    NavigationOutlineViewManager* navigation = sidebar->navigation();
    QTreeView* view = navigation->outlineView();
    const QModelIndex title = view->model()->index(0, 0);
    // Both rows are tried in turn, so the second click also starts from a view that the first one
    // could have scrolled.
    for (SidebarItem* item : {&navigation->allCommitsItem(), &navigation->uncommittedChangesItem()}) {
        chooseNavigationRow(sidebar, *item);
        SCOPED_TRACE(item->title.toStdString());
        EXPECT_EQ(view->verticalScrollBar()->value(), 0);
        // The whole rectangle must lie inside the viewport. A title that is partly cut off fails.
        EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(title)));
        for (const QModelIndex& selected : view->selectionModel()->selectedIndexes())
            EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(selected)));
    }
}

TEST_F(SidebarTest, SelectionRefusesGroupsAndMixedKindsAndKeysLeaveTheList)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    // The selection that every refused click below must leave as it is.
    clickRow(sidebar, sidebarRow(sidebar, "Branches > develop"));
    // A group heading and a folder stand for no single commit, and a stash cannot join a selection
    // of branches even with Ctrl held.
    const struct {
        const char* row;
        Qt::KeyboardModifiers modifiers;
    } refused[] = {{"Branches", Qt::NoModifier},
                   {"Branches > feature", Qt::NoModifier},
                   {"Stashes > fix typo", Qt::ControlModifier}};
    for (const auto& c : refused) {
        clickRow(sidebar, sidebarRow(sidebar, c.row), c.modifiers);
        EXPECT_EQ(selectedSidebarTitles(sidebar), QStringList{"develop"}) << c.row;
    }
    EXPECT_EQ(selectedListCommits(controller), QStringList{sidebarShaOf("develop")});
    // A click keeps the keys in the sidebar, on a row that cannot be selected too; the arrows then
    // walk the branches.
    QWidget* window = sidebar->window();
    window->activateWindow();
    // Qt reports a focus widget only while one of the application's windows is active, so the
    // focus checks have to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (const char* row : {"Remotes", "Remotes > origin", "Branches"}) {
        // Every round starts from develop again, so a failure in one row does not carry over into
        // the next.
        clickRow(sidebar, sidebarRow(sidebar, "Branches > develop"));
        ASSERT_EQ(QApplication::focusWidget(), sidebar->outlineView()) << row;
        clickRow(sidebar, sidebarRow(sidebar, row));
        EXPECT_EQ(QApplication::focusWidget(), sidebar->outlineView()) << row;
        EXPECT_EQ(selectedListCommits(controller), QStringList{sidebarShaOf("develop")}) << row;
    }
    clickRow(sidebar, sidebarRow(sidebar, "Branches > develop"));
    sidebar->outlineView()->setFocus();
    QTest::keyClick(sidebar->outlineView(), Qt::Key_Up);
    EXPECT_EQ(selectedSidebarTitles(sidebar), QStringList{"main"});
    // The arrows walk the sidebar alone; Return jumps to the branch, as a click does.
    EXPECT_EQ(selectedListCommits(controller), QStringList{sidebarShaOf("develop")});
    EXPECT_EQ(QApplication::focusWidget(), sidebar->outlineView());
    QTest::keyClick(sidebar->outlineView(), Qt::Key_Return);
    // Only Return moves the list. The check before the key press showed it still on develop while
    // the sidebar was already on main.
    EXPECT_TRUE(waitFor([&] { return selectedListCommits(controller) == QStringList{sidebarShaOf("main")}; }));
    // A navigation row clears the branch selection.
    chooseNavigationRow(sidebar, sidebar->navigation()->uncommittedChangesItem());
    EXPECT_FALSE(controller->isCommitViewHidden());
    EXPECT_TRUE(selectedSidebarTitles(sidebar).isEmpty());
    chooseNavigationRow(sidebar, sidebar->navigation()->allCommitsItem());
    EXPECT_TRUE(controller->isCommitViewHidden());
    // All commits stands for no branch, so the list goes to the commit of HEAD.
    EXPECT_EQ(selectedListCommits(controller), QStringList{sidebarShaOf("HEAD")});
}

TEST_F(SidebarTest, AssistiveToolsToggleBetweenBranchesAndSearch)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    // Page 0 holds the branches and page 1 the search.
    ASSERT_EQ(sidebar->tabView()->currentIndex(), 0);
    // Goes through the accessibility interface, as a screen reader does, and not through a mouse
    // click.
    ASSERT_TRUE(doAccessibleAction(sidebar->searchRadioButton()));
    EXPECT_EQ(sidebar->tabView()->currentIndex(), 1);
    EXPECT_FALSE(sidebar->branchesRadioButton()->isChecked());
    // Toggling the shown tab's button off leaves it on: one of the two is always shown.
    doAccessibleAction(sidebar->searchRadioButton());
    EXPECT_TRUE(sidebar->searchRadioButton()->isChecked());
    EXPECT_EQ(sidebar->tabView()->currentIndex(), 1);
    ASSERT_TRUE(doAccessibleAction(sidebar->branchesRadioButton()));
    EXPECT_EQ(sidebar->tabView()->currentIndex(), 0);
    EXPECT_FALSE(sidebar->searchRadioButton()->isChecked());
}

TEST_F(SidebarTest, GoToHeadRevealsTheCurrentBranch)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    SidebarOutlineView* view = sidebar->outlineView();
    // Collapsing the group hides the current branch, so the action has to open every level above
    // it, the group and the folder.
    view->collapse(sidebar->model()->indexOf(sidebarRow(sidebar, "Branches")));
    tabOf(sidebar->repositoryController())->mainWindow()->actions()->action("showHeadRevision")->trigger();
    EXPECT_TRUE(view->isExpanded(sidebar->model()->indexOf(sidebarRow(sidebar, "Branches > feature"))));
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    // Compares the items themselves and not their titles, since another row could also be called
    // login.
    EXPECT_EQ(SidebarModel::itemAt(selected.first()), sidebarRow(sidebar, "Branches > feature > login"));
    EXPECT_EQ(selectedListCommits(sidebar->repositoryController()), QStringList{sidebarShaOf("HEAD")});
}

TEST_F(SidebarTest, CurrentBranchIsMatchedExactlyBeforeIgnoringCase)
{
    // A second branch that differs from the current one only in case. A search that ignores case
    // from the start could stop at the wrong one.
    repo().branch("Feature/login");
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    // Both folders are there, the one handled last first.
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Branches")).mid(2, 2), (QStringList{"Feature", "feature"}));
    sidebar->selectCurrentBranch();
    const QModelIndexList selected = sidebar->outlineView()->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(SidebarModel::itemAt(selected.first()), sidebarRow(sidebar, "Branches > feature > login"));
    // Takes the extra branch away again, because other tests count on the branches of this
    // repository.
    repo().git({"branch", "-q", "-D", "Feature/login"});
}

TEST_F(SidebarTest, StatusCountsChangesAndMarksChangedSubmodules)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    EXPECT_EQ(sidebar->navigation()->uncommittedChangesItem().title, "Local Changes");
    // Three changes in all: a changed file, a new file, and the submodule, which counts as one
    // because of the untracked file inside it.
    repo().write("a.txt", "changed\n");
    repo().write("b.txt", "new\n");
    repo().write("lib/extra.txt", "dirty\n");
    RepositoryController* controller = sidebar->repositoryController();
    controller->refreshAll();
    EXPECT_TRUE(waitFor([&] { return sidebar->navigation()->uncommittedChangesItem().title == "Local Changes (3)"; }));
    // A missing row gives its own text. Were it empty, the last wait of this test could pass with
    // the submodule's row gone.
    const auto badge = [&] {
        SidebarItem* row = sidebarRow(sidebar, "Submodules > lib");
        return row ? sidebar->outlineView()->cellAt(sidebar->model()->indexOf(row)).badge : QStringLiteral("no row");
    };
    // A new file is all that changed in it.
    EXPECT_TRUE(waitFor([&] { return badge() == "untracked files"; }));
    repo().write("a.txt", "2\n");
    repo().remove("b.txt");
    // With the extra file gone the submodule has nothing to report, and its badge must empty.
    repo().remove("lib/extra.txt");
    controller->refreshAll();
    EXPECT_TRUE(waitFor([&] { return badge().isEmpty(); }));
}

TEST_F(SidebarTest, DoubleClickOnASubmoduleOpensItsTab)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    SidebarItem* submodule = sidebarRow(sidebar, "Submodules > lib");
    ASSERT_TRUE(submodule);
    const QModelIndex index = sidebar->model()->indexOf(submodule);
    // The click needs a point inside the viewport, and a row scrolled out of sight has none.
    sidebar->outlineView()->scrollTo(index);
    QTest::mouseDClick(sidebar->outlineView()->viewport(), Qt::LeftButton, {}, sidebar->outlineView()->visualRect(index).center());
    EXPECT_TRUE(waitFor([&] { return tabShowing(repo().path() + "/lib") != nullptr; }));
}

// A tag is checked out in its tag form, by double click and by its menu: the sheet names the tag,
// and git says HEAD is detached at it, not at its commit.
TEST_F(SidebarTest, CheckingOutATagDetachesAtTheTag)
{
    TestRepo tagged;
    tagged.commit("tagged", {{"a.txt", "1\n"}});
    tagged.annotatedTag("v0.1", "release");
    // Moves main past the tag, so that the checkout really changes the commit and main does not
    // stand at the tag as well.
    tagged.commit("later", {{"a.txt", "2\n"}});
    giveTabsContextMenus(true);
    // A shared_ptr runs its deleter even for a null pointer. The setting is thus put back at the
    // end of the test, also when an ASSERT leaves it early.
    const std::shared_ptr<void> withoutMenus(nullptr, [](void*) { giveTabsContextMenus(false); });
    SidebarController* sidebar = openSidebar(tagged.path());
    ASSERT_TRUE(sidebar);
    QTreeView* outline = sidebar->outlineView();
    // Worked out anew on each call, because a refresh can rebuild the rows and make an older index
    // or position stale.
    const auto rowCenter = [&] {
        const QModelIndex index = sidebar->model()->indexOf(sidebarRow(sidebar, "Tags > v0.1"));
        outline->scrollTo(index);
        return outline->visualRect(index).center();
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"double click", [&] { QTest::mouseDClick(outline->viewport(), Qt::LeftButton, {}, rowCenter()); }},
        {"menu", [&] {
             clickRow(sidebar, sidebarRow(sidebar, "Tags > v0.1"));
             const QPoint at = rowCenter();
             QContextMenuEvent event(QContextMenuEvent::Mouse, at, outline->viewport()->mapToGlobal(at));
             QApplication::sendEvent(outline->viewport(), &event);
             auto* menu = outline->findChild<QMenu*>(QStringLiteral("SidebarContextMenu"));
             // An ASSERT inside a lambda leaves only the lambda. The test then goes on and fails
             // at the wait for the sheet.
             ASSERT_TRUE(menu && menu->isVisible());
             QAction* item = shownItem(menu, QStringLiteral("Checkout 'v0.1'"));
             ASSERT_TRUE(item);
             item->trigger();
             menu->close();
         }},
    };
    KrelWindowController* tab = tabOf(sidebar->repositoryController());
    for (const auto& [way, open] : ways) {
        SCOPED_TRACE(way);
        // Each way starts from main. The round before left HEAD detached at the tag, and the
        // second checkout would otherwise change nothing.
        tagged.git({"checkout", "-q", "main"});
        sidebar->repositoryController()->refreshAll();
        ASSERT_TRUE(waitForRefresh(sidebar->repositoryController()));
        ASSERT_TRUE(sidebarRow(sidebar, "Tags > v0.1"));
        open();
        QPointer<CheckoutRevisionController> sheet;
        ASSERT_TRUE(waitFor([&] {
            // The sheet of the round before can still be a child of the tab after it was hidden,
            // so only a visible one counts.
            for (CheckoutRevisionController* shown : tab->findChildren<CheckoutRevisionController*>())
                if (shown->isVisible())
                    sheet = shown;
            return sheet != nullptr;
        }));
        EXPECT_EQ(sheet->gitPointView->title().text, "v0.1");
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        // With -q, symbolic-ref fails quietly when HEAD names no branch, which is what detached
        // means.
        ASSERT_TRUE(waitFor([&] { return tagged.tryGit({"symbolic-ref", "-q", "HEAD"}).exitCode != 0; }));
        EXPECT_TRUE(waitForJobs(sidebar->repositoryController()));
        const std::string status = tagged.git({"status"});
        // Only the first line of the status tells. Had the bare commit been checked out, git would
        // name its short sha here and not the tag.
        EXPECT_EQ(status.substr(0, status.find('\n')), "HEAD detached at v0.1");
        // The next round must not find this sheet still visible and take it for its own.
        ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
    }
}

// git may take a while to answer for a large submodule: its tab shows at once, with a spinner,
// and fills in once git has answered. The git here holds its answer back until the test lets it go.
TEST_F(SidebarTest, ASubmoduleTabShowsAtOnceAndFillsInWhenGitAnswers)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    SidebarItem* submodule = sidebarRow(sidebar, "Submodules > lib");
    ASSERT_TRUE(submodule);
    TempDir dir;
    // Two marker files let the test and the script talk: the script makes "asked" when it is
    // called, and waits until the test makes "release".
    const std::string asked = dir.file("asked"), release = dir.file("release");
    // The blanks around the arguments let the pattern match "submodule status" as whole words
    // wherever it stands, for example after a -C option. Other commands match no case and are not
    // held back.
    const ChosenGit git("case \" $* \" in *\" submodule status \"*)\n"
                        "  touch '" + asked + "'\n"
                        "  while [ ! -e '" + release + "' ]; do sleep 0.05; done;;\n"
                        "esac\n");
    // Let go before the system's git is chosen again, also when a check fails.
    const std::shared_ptr<void> letGo(nullptr, [&](void*) { writeFile(release, ""); });
    MainWindow* window = tabOf(sidebar->repositoryController())->mainWindow();
    const qsizetype tabsBefore = window->tabWindows().size();

    const QModelIndex index = sidebar->model()->indexOf(submodule);
    sidebar->outlineView()->scrollTo(index);
    QTest::mouseDClick(sidebar->outlineView()->viewport(), Qt::LeftButton, {}, sidebar->outlineView()->visualRect(index).center());
    // From here on git is known to be waiting, so the checks that follow see the tab as it is
    // before any answer.
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(asked); }));
    ASSERT_EQ(window->tabWindows().size(), tabsBefore + 1);
    KrelWindowController* opened = window->selectedWindow();
    ASSERT_TRUE(opened && opened != tabOf(sidebar->repositoryController()));
    EXPECT_TRUE(opened->isOpening());
    // The title comes from the path alone, since git has not yet said anything about the
    // submodule.
    EXPECT_EQ(opened->title(), QStringLiteral("lib"));

    writeFile(release, "");
    // The module is what the tab gets only from git's answer, so it marks the moment at which the
    // tab is filled.
    ASSERT_TRUE(waitFor([&] { return opened->gitModule() != nullptr; }));
    EXPECT_EQ(opened->gitModule()->path().toStdString(), repo().path() + "/lib");
    EXPECT_FALSE(opened->isOpening());
    // The waiting tab itself was filled. No second one was opened beside it.
    EXPECT_EQ(window->tabWindows().size(), tabsBefore + 1);
    opened->closeWindow();
}

TEST_F(SidebarTest, ToolTipTellsOfARemovedUpstream)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    const auto toolTip = [&] {
        const SidebarItem* row = sidebarRow(sidebar, "Branches > develop");
        // The row can be gone for a moment during a rebuild. An empty text keeps the wait going in
        // that case.
        return row ? SidebarCell::make(*row, sidebar->repositoryData().get()).toolTip.value_or(QString()) : QString();
    };
    EXPECT_EQ(toolTip(), "Local branch:\t\tdevelop\nTracked branch:\torigin/develop");
    // Pushing nothing onto develop deletes it on the remote, and the fetch with --prune drops the
    // tracking ref. The local branch still has its upstream set, and that is what the tooltip
    // reports as removed.
    repo().git({"push", "-q", "origin", ":develop"});
    repo().git({"fetch", "-q", "--prune", "origin"});
    sidebar->repositoryController()->refreshAll();
    EXPECT_TRUE(waitForRebuild(sidebar, [&] { return toolTip().endsWith(" [removed]"); })) << toolTip().toStdString();
    // Puts the remote branch and its tracking ref back for the tests that rely on them.
    repo().git({"push", "-q", "origin", "develop"});
    repo().git({"fetch", "-q", "origin"});
}

TEST_F(SidebarTest, RowButtonsPinFilterAndHide)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    SidebarOutlineView* view = sidebar->outlineView();
    // Brings the row into sight and the pointer over it before asking for the button's place, as a
    // user would. An empty rectangle means that the row has no such button, and then nothing is
    // clicked.
    const auto clickButton = [&](const QString& path, SidebarCell::Button button, Qt::KeyboardModifiers modifiers) {
        const QModelIndex index = sidebar->model()->indexOf(sidebarRow(sidebar, path));
        view->scrollTo(index);
        QTest::mouseMove(view->viewport(), view->visualRect(index).center());
        const QRect rect = view->buttonRect(index, button);
        ASSERT_FALSE(rect.isEmpty()) << path.toStdString();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
    };
    // The cases build on each other and their order matters. Pinning zeta adds to the two
    // references already pinned, while the Ctrl click on the folder has to remove the tag that the
    // case before had hidden.
    struct {
        const char* row;
        SidebarCell::Button button;
        Qt::KeyboardModifiers modifiers;
        const char* key;
        QStringList expected;
    } cases[] = {
        {"Branches > zeta", SidebarCell::Button::pin, Qt::NoModifier, "pinnedReferences",
         {"refs/heads/develop", "refs/heads/zeta", "refs/remotes/origin/main"}},
        {"Branches > zeta", SidebarCell::Button::filter, Qt::NoModifier, "filterReferences", {"refs/heads/zeta"}},
        {"Tags > v1.0", SidebarCell::Button::hide, Qt::NoModifier, "hiddenReferences", {"refs/tags/v1.0"}},
        // Ctrl makes it the only entry (with what the folder concerns).
        {"Branches > fix", SidebarCell::Button::hide, Qt::ControlModifier, "hiddenReferences",
         UpdateReferenceFilter::namesConcerned(*sidebar->repositoryData(), "refs/heads/fix/")},
    };
    for (auto& c : cases) {
        // Sorted in place to match the order of settingsList, which is why the cases are not
        // const.
        c.expected.sort();
        clickButton(c.row, c.button, c.modifiers);
        // Waits for the setting through the sidebar's rebuild, because the next case clicks on the
        // rows made from it.
        EXPECT_TRUE(waitForRebuild(sidebar, [&] { return settingsList(c.key) == c.expected; }))
            << c.row << "\n" << settingsText().toStdString();
    }
    // The second case had set this filter to zeta. Hiding references afterwards has emptied it.
    EXPECT_TRUE(settingsList("filterReferences").isEmpty());
    // The states come back as button states on the rebuilt rows.
    const SidebarCell folder = SidebarCell::make(*sidebarRow(sidebar, "Branches > fix"), sidebar->repositoryData().get());
    // The folder's state is worked out from the references beneath it, as only their names were
    // stored. A folder can be hidden but not pinned.
    EXPECT_TRUE(folder.hideOn);
    EXPECT_FALSE(folder.allowsPin);
    const SidebarCell pinned = SidebarCell::make(*sidebarRow(sidebar, "Branches > zeta"), sidebar->repositoryData().get());
    EXPECT_TRUE(pinned.pinOn);
    EXPECT_FALSE(pinned.shows(SidebarCell::Button::pin, false));
}

} // namespace krel::test
