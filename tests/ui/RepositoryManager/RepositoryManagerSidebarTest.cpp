/*
 * Drives the repository manager's sidebar through its real widgets and checks what comes out at
 * the other end: the outline, the repository list, the file it is stored in, the details page,
 * menus and alerts. A typical test makes repositories on disk, sets up list(), opens the manager,
 * then acts by mouse, key or a direct call on the model. Scans and page contents arrive later
 * through the event loop, so such results are polled with waitFor before they are read. A rebuild
 * of the outline replaces its rows, which is why rows are looked up by title again after a change.
 */
#include "RepositoryManagerTestSupport.h"

#include "ui/AccessibleActions.h"
#include "ui/DrawnPixels.h"

#include "Appearance/Theme.h"
#include "Git/RepositoryList/RepositoryScan.h"
#include "Git/Text/DateText.h"
#include "Sheets/ErrorWindowController.h"
#include "Statistics/Overview/ReadmeBrowser.h"
#include "Statistics/Overview/RepositoryDetailsPage.h"
#include "Statistics/StatisticsChartView.h"
#include "Statistics/StatisticsPage.h"
#include "Widgets/Views/FallbackView.h"
#include "platform/FileManagerExtensions.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTableWidget>
#include <QUrl>

#include <climits>

using namespace krel;
using namespace krel::test;

namespace {

class RepositoryManagerSidebarTest : public RepositoryManagerTest {
protected:
    // Adds the rows one at a time to an emptied selection, so the sidebar's own rules judge each
    // row against those already selected. A row refused beside the earlier ones stays out, which
    // makes the order of `rows` matter.
    void select(RepositoryManagerSidebarController* sidebar, const QList<QModelIndex>& rows)
    {
        QItemSelectionModel* selection = sidebar->outlineView()->selectionModel();
        selection->clearSelection();
        // Selecting with Rows covers every column, and selectedRows() reports a row only when the
        // whole of it is selected.
        for (const QModelIndex& row : rows)
            selection->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Does not wait for the row. It must already be in the outline and not under a collapsed
    // parent, or visualRect gives an empty rectangle and the double click lands somewhere else.
    static void doubleClickRow(RepositoryManagerSidebarController* sidebar, const QString& title)
    {
        QTreeView* view = sidebar->outlineView();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(rowTitled(sidebar, title)).center());
    }
    // Clicks the row titled `title` once it shows, as a user picks a repository; the details page.
    static RepositoryDetailsPage* clickRow(RepositoryManagerSidebarController* sidebar, const QString& title)
    {
        QTreeView* view = sidebar->outlineView();
        // The scan may still be running when a test asks for its row. If the row never comes the
        // result is null, which callers assert on before using the page.
        if (!waitFor([&] { return rowTitled(sidebar, title).isValid(); }))
            return nullptr;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(rowTitled(sidebar, title)).center());
        // The page is returned as soon as the click is delivered, while its contents may still be
        // loading. Callers therefore wait for the label or view they need.
        return view->window()->findChild<RepositoryDetailsPage*>();
    }
    // Searches the whole subtree below `parent` and compares the text exactly, case included. The
    // first match wins, and null means there is none.
    static QPushButton* buttonTitled(QWidget* parent, const QString& title)
    {
        for (QPushButton* button : parent->findChildren<QPushButton*>())
            if (button->text() == title)
                return button;
        return nullptr;
    }
    // Fills a menu of its own by calling the delegate directly, so no menu has to be opened on
    // screen. It carries the same object name as the Open Recent menu in a window's menu bar. An
    // empty menu gives an empty string.
    QString firstOpenRecentTitle()
    {
        QMenu menu;
        menu.setObjectName(QStringLiteral("openRecentMenu"));
        AppDelegate::instance().menuNeedsUpdate(&menu);
        return menu.actions().isEmpty() ? QString() : menu.actions().first()->text();
    }
};

TEST_F(RepositoryManagerSidebarTest, OutlineFollowsTheListAndMarksMissingFolders)
{
    const QString src = folder("src") + "/";
    const QString work = folder("work") + "/";
    const QString gone = makeRepository("src/gone");
    // Each path has a part in the expected outline. repo10 and repo2 tell number order from letter
    // order, src/app and other/app share a name on different levels, and the two zed repositories
    // share one on the same level. The indexes matter below: 1 is repo10, 3 is lib, 4 is other/zed
    // and 7 is more/zed.
    const QStringList paths{makeRepository("src/app"), makeRepository("src/group/repo10"),
                            makeRepository("src/group/repo2"), makeRepository("work/w/lib"),
                            makeRepository("other/zed"), gone, makeRepository("other/app"), makeRepository("more/zed")};
    // The folder goes before its path is added, so the list has to accept a path that no longer
    // exists and the outline has to mark it.
    QDir(gone).removeRecursively();
    // Given as work, then src, yet the outline must show src first: the order of the rows does not
    // come from the order of this list.
    list().setSourceDirs({work, src});
    list().addRepositories(paths, false);
    list().setAlias("Library", paths[3]);
    list().markOpened(paths[1]);

    RepositoryManagerSidebarController* sidebar = openManager();
    // The most recent repository is selected and shown beside the outline (until the rescan of
    // the source folders rebuilds it).
    RepositoryDetailsController* details = sidebar->window()->findChild<RepositoryDetailsController*>();
    ASSERT_TRUE(details);
    ASSERT_TRUE(details->shownRepository());
    EXPECT_EQ(details->shownRepository()->path, paths[1]);
    // The missing mark is set some time after the manager opens. Reading the icons before it is
    // there could find the ordinary one on "gone".
    ASSERT_TRUE(waitFor([&] { return sidebar->model()->isMissing(gone); }));
    // A plus marks an expanded row, and children are listed under collapsed rows too. repo10
    // appears twice, once under Recent and once in its folder. Within a level, folders come before
    // repositories and repo2 before repo10. Only the two zed rows show their paths, because they
    // would otherwise read the same next to each other; "app" is alone on its level and needs
    // none.
    EXPECT_EQ(outline(sidebar), (QStringList{"+Recent", "  repo10", "+Repositories", "  src", "    group",
                                            "      repo2", "      repo10", "    app", "    gone", "  work", "    w",
                                            "      Library", "  app", "  zed — " + paths[7], "  zed — " + paths[4]}));
    const QModelIndex goneRow = rowTitled(sidebar, "gone");
    // Two rows are titled "app". Either will do here, since both folders exist and must have the
    // ordinary icon.
    const QModelIndex appRow = rowTitled(sidebar, "app");
    // QIcon has no equality operator, so the cache keys are compared. Copies of one icon share a
    // key, which means the model has to hand out the theme's own icon and not build a new one from
    // the same picture.
    EXPECT_EQ(goneRow.data(Qt::DecorationRole).value<QIcon>().cacheKey(),
              Theme::image("RepositoryWarningIcon").cacheKey());
    EXPECT_EQ(appRow.data(Qt::DecorationRole).value<QIcon>().cacheKey(), Theme::image("RepositoryIcon").cacheKey());
    // A source folder is no repository, so selecting it must empty the details that showed repo10
    // a moment ago.
    select(sidebar, {rowTitled(sidebar, "src")});
    EXPECT_FALSE(details->shownRepository());
}

// Before any repository was opened, "Recent" is a section of its own, one line high and with its
// arrow as "Repositories" has, not the first line of one title over the scanned repositories.
TEST_F(RepositoryManagerSidebarTest, AnEmptyRecentSectionStandsApartFromTheScannedRepositories)
{
    const QString src = folder("src") + "/";
    // With a single source folder the outline has no row for it, and its repositories stand
    // directly under the section. Tests that need a row for a source folder set two.
    list().setSourceDirs({src});
    list().addRepositories({makeRepository("src/alpha"), makeRepository("src/beta")}, false);
    RepositoryManagerSidebarController* sidebar = openManager();
    EXPECT_EQ(outline(sidebar), (QStringList{"+Recent", "+Repositories", "  alpha", "  beta"}));
    QTreeView* view = sidebar->outlineView();
    view->window()->show();
    // The row rectangles and the grabbed pixels below are compared exactly, so the window has to
    // be laid out at its final size first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect recent = view->visualRect(rowTitled(sidebar, "Recent"));
    const QRect repositories = view->visualRect(rowTitled(sidebar, "Repositories"));
    // One and a half lines leave room for padding but not for a second line: with a font 16 pixels
    // high the limit is 24, while two lines would need 32.
    EXPECT_LE(recent.height(), view->fontMetrics().height() * 3 / 2);
    // QRect::bottom() is the last row of pixels inside the rectangle. A title at 0 that is 20 high
    // has its bottom at 19, so the next one must start at 20 with no gap or overlap.
    EXPECT_EQ(recent.bottom() + 1, repositories.top());
    // The arrows left of both titles are drawn alike.
    const QImage drawn = view->viewport()->grab().toImage();
    // Top-level rows have their arrow in the first indentation step, so the square starts at x 0
    // and is one step wide. It is moved down to each title in turn.
    const QRect arrow(0, 0, view->indentation(), recent.height());
    const QImage recentArrow = drawn.copy(arrow.translated(0, recent.top()));
    EXPECT_EQ(recentArrow, drawn.copy(arrow.translated(0, repositories.top())));
    // Guards the comparison above, which two blank squares would also pass. A piece of the same
    // row three steps further right has to look different from the arrow.
    EXPECT_NE(recentArrow, drawn.copy(arrow.translated(0, recent.top()).translated(arrow.width() * 3, 0)));
}

TEST_F(RepositoryManagerSidebarTest, SelectionRules)
{
    list().setSourceDirs({folder("a"), folder("b")});
    list().addRepositories({makeRepository("a/r"), makeRepository("b/s")}, false);
    // The index of "r" is kept for the whole test. A rescan finishing in between would rebuild the
    // outline and make it invalid, so the rescan has to be over first.
    RepositoryManagerSidebarController* sidebar = openManagerAfterRescan();
    // Rows below a collapsed parent have no place on screen. Expanding comes before the click
    // further down, which is aimed by the section's rectangle.
    sidebar->outlineView()->expandAll();
    QItemSelectionModel* selection = sidebar->outlineView()->selectionModel();
    const QModelIndex r = rowTitled(sidebar, "r");
    select(sidebar, {r});
    // A source folder together with a repository is refused.
    selection->select(rowTitled(sidebar, "a"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(selection->selectedRows(), QModelIndexList{r});
    // Clicking a section title keeps the selection.
    const QRect section = sidebar->outlineView()->visualRect(rowTitled(sidebar, "Repositories"));
    QTest::mouseClick(sidebar->outlineView()->viewport(), Qt::LeftButton, {}, section.center());
    EXPECT_EQ(selection->selectedRows(), QModelIndexList{r});
    // The refusal above concerns the mixture only: a source folder on its own can be selected.
    select(sidebar, {rowTitled(sidebar, "a")});
    EXPECT_EQ(selection->selectedRows().size(), 1);
}

TEST_F(RepositoryManagerSidebarTest, ExpansionIsKeptAcrossRebuildsAndPages)
{
    list().setSourceDirs({folder("src"), folder("work")});
    list().addRepositories({makeRepository("src/group/a"), makeRepository("work/b")}, false);
    RepositoryManagerSidebarController* sidebar = openManagerAfterRescan();
    QTreeView* view = sidebar->outlineView();
    // Both rows are moved away from their starting state, as sections open expanded and source
    // folders collapsed. A rebuild that lost the state and fell back to the defaults would show up
    // in either row.
    view->collapse(rowTitled(sidebar, "Recent"));
    view->expand(rowTitled(sidebar, "src"));
    const QStringList expected{"Recent", "+Repositories", "  +src", "    group", "      a", "  work", "    b"};
    EXPECT_EQ(outline(sidebar), expected);
    // The rebuild replaces the rows, so the state has to be carried over to new ones. Closing the
    // windows afterwards goes further: the sidebar itself is gone and the state must come from
    // somewhere that outlives it.
    sidebar->reloadData(true);
    EXPECT_EQ(outline(sidebar), expected);
    manager().closeAllWindows();
    EXPECT_EQ(outline(openManagerAfterRescan()), expected);
}

TEST_F(RepositoryManagerSidebarTest, OpeningStampsTheTimeAndHeadsOpenRecent)
{
    const QString a = makeRepository("a");
    const QString b = makeRepository("b");
    list().addRepositories({a, b}, false);
    RepositoryManagerSidebarController* sidebar = openManager();
    doubleClickRow(sidebar, "b");
    // The controller and its module are tested before the path is read, because either may still
    // be null while the repository is being opened.
    ASSERT_TRUE(waitFor([&] { return manager().activeWindowController() &&
                                     manager().activeWindowController()->gitModule() &&
                                     manager().activeWindowController()->gitModule()->path() == b; }));
    EXPECT_TRUE(list().repository(b)->opened);
    EXPECT_EQ(firstOpenRecentTitle(), "b");

    manager().openNewTab(manager().activeWindowController());
    // The new tab brings a manager with a sidebar of its own. The pointer is moved to it, and the
    // rest of the test no longer touches the first sidebar.
    sidebar = manager().activeWindowController()->repositoryManagerSidebar();
    ASSERT_TRUE(sidebar);
    select(sidebar, {rowTitled(sidebar, "a")});
    // Return on the selected row must open the repository just as the double click did. As "a" is
    // opened after "b", it has to take over the head of the recent ones.
    QTest::keyClick(sidebar->outlineView(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return list().repository(a)->opened.has_value(); }));
    EXPECT_EQ(list().recentRepositories(8).first().path, a);
}

TEST_F(RepositoryManagerSidebarTest, RenameReachesTheFileAndTheTab)
{
    const QString a = makeRepository("a");
    list().addRepositories({a}, false);
    KrelWindowController* tab = open(a.toStdString());
    ASSERT_TRUE(tab);
    manager().openNewTab(tab);
    RepositoryManagerSidebarController* sidebar = manager().activeWindowController()->repositoryManagerSidebar();
    ASSERT_TRUE(sidebar);
    // No source folder is set, so the only repository is the first child of the section itself.
    // The row is reached through its item and not its title, since the title is what changes next.
    const QModelIndex row = sidebar->model()->indexOf(sidebar->model()->repositoriesSection()->children.front().get());
    // Setting the edit role is what an item editor does when it commits, so this takes the path of
    // a rename without needing a focused window.
    sidebar->model()->setData(row, QStringLiteral("Main App"), Qt::EditRole);
    EXPECT_EQ(tab->title(), "Main App");
    ASSERT_TRUE(waitFor([&] { return rowTitled(sidebar, "Main App").isValid(); }));

    // A second list reads the file from disk, which shows that the rename was written at once and
    // does not merely live in the running list. Its defaults get a file in the test folder, apart
    // from any real settings.
    UserDefaults defaults(folder() + "/unused.ini");
    RepositoryList stored(FileManagerExtensions::applicationSupportUrl(ApplicationSupportFile::RepositoriesToml),
                          std::nullopt, defaults);
    stored.load();
    EXPECT_EQ(stored.repository(a)->alias, QString("Main App"));

    // Back to the folder's own name: no alias is kept.
    sidebar->model()->setData(rowTitled(sidebar, "Main App"), QStringLiteral("a"), Qt::EditRole);
    EXPECT_FALSE(list().repository(a)->alias);
    EXPECT_EQ(tab->title(), "a");
}

TEST_F(RepositoryManagerSidebarTest, ARemovedRepositoryStaysOutOfTheNextScan)
{
    // Neither repository is added by hand. Both rows come from the scan that opening the manager
    // starts, which shows that this scan would find "b" again if nothing held it back.
    list().setSourceDirs({folder("src")});
    const QString a = makeRepository("src/a");
    const QString b = makeRepository("src/b");
    RepositoryManagerSidebarController* sidebar = openManager();
    ASSERT_TRUE(waitFor([&] { return rowTitled(sidebar, "a").isValid() && rowTitled(sidebar, "b").isValid(); }));
    select(sidebar, {rowTitled(sidebar, "b")});
    // The key only asks. The repository stays in the list until the first button of the alert, the
    // one that confirms, is clicked.
    QTest::keyClick(sidebar->outlineView(), Qt::Key_Delete);
    QMessageBox* alert = alertOn(sidebar);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Do you want to remove the repository 'b' from Krel?");
    EXPECT_EQ(alert->informativeText(), "The repository will remain on disk: " + b);
    alert->buttons().first()->click();
    EXPECT_FALSE(list().repository(b));
    EXPECT_FALSE(rowTitled(sidebar, "b").isValid());
    EXPECT_TRUE(QDir(b).exists());

    bool scanned = false;
    // On disk "b" looks just like "a", so only what the removal recorded can keep it out. Finding
    // "a" below shows that the scan did not throw the list away.
    RepositoryScan::rescan(list(), false, sidebar, [&] { scanned = true; });
    ASSERT_TRUE(waitFor([&] { return scanned; }));
    EXPECT_TRUE(list().repository(a));
    EXPECT_FALSE(list().repository(b));
}

TEST_F(RepositoryManagerSidebarTest, TheDetailsPageRemovesARepositoryThatIsGone)
{
    list().setSourceDirs({folder("src")});
    const QString gone = makeRepository("src/gone");
    RepositoryManagerSidebarController* sidebar = openManager();
    ASSERT_TRUE(waitFor([&] { return rowTitled(sidebar, "gone").isValid(); }));
    // Deleted only after its row has appeared, so the repository was found normally and the page
    // meets the loss when the row is clicked.
    ASSERT_TRUE(QDir(gone).removeRecursively());
    RepositoryDetailsPage* page = clickRow(sidebar, "gone");
    ASSERT_TRUE(page);
    // Compares the text and not just visibility, because the same view also serves as the empty
    // state and for repositories that cannot be opened.
    ASSERT_TRUE(waitFor([&] { return page->fallbackView()->titleLabel()->text() == "Repository Not Found"; }));
    // The message covers the empty details: their "Size:" row sits where it draws nothing of its own.
    const QList<QLabel*> labels = page->findChildren<QLabel*>();
    const auto size = std::find_if(labels.begin(), labels.end(), [](QLabel* label) { return label->text() == "Size:"; });
    ASSERT_NE(size, labels.end());
    // The grab paints the page with its children, so it holds what is really seen at the label's
    // place, whichever widget is on top there.
    const QImage shown = page->grab(QRect((*size)->mapTo(page, QPoint()), (*size)->size())).toImage();
    // Every pixel is compared with the one in the corner. A plain background passes, while a
    // single letter of the covered label would differ, and the first such pixel ends the test with
    // its position.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_TRUE(similarColours(shown.pixelColor(x, y), shown.pixelColor(0, 0)))
                << "the empty details show through at " << x << "," << y;
    QTest::mouseClick(page->fallbackView()->button(), Qt::LeftButton);
    // Checked right after the click: this button removes the repository without a question, unlike
    // the Delete key.
    EXPECT_FALSE(list().repository(gone));
    // The removal must also be remembered, or a later scan could bring the entry back. The path is
    // accepted with or without its closing slash.
    EXPECT_TRUE(list().ignore().contains(gone) || list().ignore().contains(gone + u'/'));
    EXPECT_TRUE(waitFor([&] { return !rowTitled(sidebar, "gone").isValid(); }));
    // Nothing is selected any more, so nothing is offered for removal.
    EXPECT_TRUE(sidebar->outlineView()->selectionModel()->selectedRows().isEmpty());
    // isHidden() asks whether the widget itself was hidden, whereas isVisible() is also false when
    // a parent is not on screen. That makes it the stricter check for something that must have
    // been taken away.
    EXPECT_TRUE(waitFor([&] { return page->fallbackView()->titleLabel()->isHidden(); }))
        << page->fallbackView()->titleLabel()->text().toStdString();
    EXPECT_TRUE(page->fallbackView()->button()->isHidden());
}

TEST_F(RepositoryManagerSidebarTest, TheDetailsPageSaysWhyARepositoryThatIsThereCannotBeOpened)
{
    const QString sha256 = folder("sha256");
    // The repository is sound as far as git is concerned and only its object format is
    // unsupported. That separates this case from a folder that is gone. A git that cannot create
    // one fails here with its own message.
    const RunResult init = runProgram({"git", "init", "-q", "--object-format=sha256", sha256.toStdString()}, "/");
    ASSERT_EQ(init.exitCode, 0) << init.err;
    list().addRepositories({sha256}, false);
    RepositoryManagerSidebarController* sidebar = openManager();
    RepositoryDetailsPage* page = clickRow(sidebar, "sha256");
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return !page->fallbackView()->titleLabel()->isHidden(); }));
    EXPECT_EQ(page->fallbackView()->titleLabel()->text(), "Repository Cannot Be Opened");
    EXPECT_EQ(page->fallbackView()->subtitleLabel()->text(),
              "'" + sha256 + "' uses sha256 object ids, which Krel does not support");
    QTest::mouseClick(page->fallbackView()->button(), Qt::LeftButton);
    EXPECT_FALSE(list().repository(sha256));
    // The .git folder is checked and not just the folder around it, since removing the entry must
    // leave the repository's contents alone.
    EXPECT_TRUE(QDir(sha256 + "/.git").exists());
}

// Return that ends a rename in the list renames only: the manager stays where it is.
TEST_F(RepositoryManagerSidebarTest, ReturnEndsARenameWithoutOpeningTheRepository)
{
    list().setSourceDirs({folder("src")});
    makeRepository("src/app");
    RepositoryManagerSidebarController* sidebar = openManager();
    ASSERT_TRUE(waitFor([&] { return rowTitled(sidebar, "app").isValid(); }));
    KrelWindowController* tab = manager().activeWindowController();
    // Ties the tab to this sidebar. The checks at the end ask what that tab shows, and would prove
    // nothing if the rename took place in another one.
    ASSERT_TRUE(tab && tab->repositoryManagerSidebar() == sidebar);
    QWidget* window = sidebar->outlineView()->window();
    window->show();
    // The editor can take keyboard focus only in an active window, and the wait below depends on
    // that focus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    sidebar->beginRename(rowTitled(sidebar, "app"));
    QLineEdit* editor = nullptr;
    // The view creates its editor as a child widget, so it is searched for again at each try.
    // Waiting for the focus as well keeps the first typed letters from being sent too early.
    ASSERT_TRUE(waitFor([&] { return (editor = sidebar->outlineView()->findChild<QLineEdit*>()) && editor->hasFocus(); }));
    // With the old name selected, the first letter replaces it. Otherwise the new name would be
    // joined to "app".
    editor->selectAll();
    QTest::keyClicks(editor, "Main App");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return rowTitled(sidebar, "Main App").isValid(); }));
    EXPECT_EQ(list().repositories().front().alias, QString("Main App"));
    EXPECT_EQ(tab->content(), KrelWindowController::Content::repositoryManager);
    EXPECT_EQ(manager().activeWindowController(), tab);
}

// Clearing the name in the rename editor gives the folder's name back, never a blank row.
TEST_F(RepositoryManagerSidebarTest, AClearedNameFallsBackToTheFolderName)
{
    list().setSourceDirs({folder("src")});
    const QString app = makeRepository("src/app");
    list().addRepositories({app}, false);
    list().setAlias(QStringLiteral("Main App"), app);
    // A rescan that rebuilt the outline under the editor would close it before Return came.
    RepositoryManagerSidebarController* sidebar = openManagerAfterRescan();
    ASSERT_TRUE(waitFor([&] { return rowTitled(sidebar, "Main App").isValid(); }));
    QWidget* window = sidebar->outlineView()->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The two ways to leave a name blank: nothing at all, and only spaces. Both must count as no
    // name.
    for (const char* typed : {"", "   "}) {
        // The title is asked of the list and not written out, so the lookup fits whatever name the
        // repository carries at the start of the round.
        const QModelIndex row = rowTitled(sidebar, list().repository(app)->title());
        sidebar->beginRename(row);
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(waitFor([&] { return (editor = sidebar->outlineView()->findChild<QLineEdit*>()) && editor->hasFocus(); }));
        editor->selectAll();
        // Backspace does the clearing. In the first round no character is typed at all, so without
        // it the old name would still be in the editor when Return comes.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return rowTitled(sidebar, "app").isValid(); })) << '"' << typed << '"';
        EXPECT_FALSE(list().repository(app)->alias);
        // Reads the raw file, so an alias that was dropped in memory but left on disk is noticed.
        // The file is opened afresh each round.
        QFile stored(FileManagerExtensions::applicationSupportUrl(ApplicationSupportFile::RepositoriesToml).value());
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_FALSE(stored.readAll().contains("Main App"));
        // Puts the alias back for the next round and rebuilds the outline, so that the row carries
        // the title that round looks for.
        list().setAlias(QStringLiteral("Main App"), app);
        sidebar->reloadData(false);
    }
}

// A rescan that lands while a name is being typed leaves the editor open: Return still renames,
// and what the rescan found shows once the rename is done.
TEST_F(RepositoryManagerSidebarTest, ARescanLandingDuringARenameKeepsTheEditor)
{
    list().setSourceDirs({folder("src")});
    const QString app = makeRepository("src/app");
    RepositoryManagerSidebarController* sidebar = openManagerAfterRescan();
    ASSERT_TRUE(waitFor([&] { return rowTitled(sidebar, "app").isValid(); }));
    QTreeView* view = sidebar->outlineView();
    QWidget* window = view->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The click makes the row the current one, and F2 edits the current row. This starts the
    // rename as a user does, where the tests above call beginRename.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(rowTitled(sidebar, "app")).center());
    QTest::keyClick(view, Qt::Key_F2);
    // A QPointer becomes null when its widget is destroyed. If the rescan closed the editor, the
    // check after it fails cleanly and does not read freed memory.
    QPointer<QLineEdit> editor;
    ASSERT_TRUE(waitFor([&] { return (editor = view->findChild<QLineEdit*>()) && editor->hasFocus(); }));
    editor->selectAll();
    // Only half of the name is typed before the rescan and the rest after it. The final "Main App"
    // can come about only if the editor kept both its text and its cursor.
    QTest::keyClicks(editor, "Main");

    // Made after the first rescan has ended, so only the one started below can find it. Its row is
    // the sign that the result was not lost.
    makeRepository("src/lib");
    bool landed = false;
    // Connected before the rescan starts, so that the signal cannot be missed. It is disconnected
    // again because the lambda holds a reference to a local variable, which must not be written to
    // after the test has returned.
    const QMetaObject::Connection watch =
        QObject::connect(&list(), &RepositoryList::dataUpdated, [&landed] { landed = true; });
    RepositoryScan::rescan(list(), false, sidebar, [] { RepositoryList::shared().postDataUpdated(); });
    ASSERT_TRUE(waitFor([&] { return landed; }));
    QObject::disconnect(watch);

    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClicks(editor, " App");
    QTest::keyClick(editor, Qt::Key_Return);
    // Both rows are waited for together: the new name from the finished rename, and "lib" from the
    // update that had been held back while the editor was open.
    ASSERT_TRUE(waitFor([&] { return rowTitled(sidebar, "Main App").isValid() && rowTitled(sidebar, "lib").isValid(); }));
    EXPECT_EQ(list().repository(app)->alias, QString("Main App"));
    QFile stored(FileManagerExtensions::applicationSupportUrl(ApplicationSupportFile::RepositoriesToml).value());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll().contains("Main App"));
}

// A rescan rebuilds the list, which leaves nothing selected: the page shows its empty state, not
// the last repository's details with the placeholder painted over them.
TEST_F(RepositoryManagerSidebarTest, RescanLeavesThePageAsEmptyAsTheSelection)
{
    list().setSourceDirs({folder("src")});
    const QString app = makeRepository("src/app");
    writeFile((app + "/README.md").toStdString(), "# App\n");
    RepositoryManagerSidebarController* sidebar = openManager();
    ASSERT_TRUE(waitFor([&] { return rowTitled(sidebar, "app").isValid(); }));
    auto* page = sidebar->outlineView()->window()->findChild<RepositoryDetailsPage*>();
    ASSERT_TRUE(page);
    QWidget* window = sidebar->outlineView()->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QAbstractItemView* outlineView = sidebar->outlineView();
    QTest::mouseClick(outlineView->viewport(), Qt::LeftButton, {},
                      outlineView->visualRect(rowTitled(sidebar, "app")).center());
    // The details must really be on show first. Without this wait the page could still be in its
    // empty state from the start, and the checks at the end would pass for nothing.
    ASSERT_TRUE(waitFor([&] { return page->fallbackView()->isHidden(); }));
    bool scanned = false;
    RepositoryScan::rescan(list(), false, sidebar, [&] {
        list().postDataUpdated();
        scanned = true;
    });
    ASSERT_TRUE(waitFor([&] { return scanned; }));
    // The flag says only that the scan is done. The outline may be rebuilt a little later, so the
    // lost selection is waited for on its own.
    ASSERT_TRUE(waitFor([&] { return outlineView->selectionModel()->selectedRows().isEmpty(); }));
    EXPECT_TRUE(waitFor([&] { return page->fallbackView()->isVisible(); }));
    // A hidden title tells the empty state from the messages, which use the same view: nothing is
    // wrong with the repository, there is just none selected.
    EXPECT_TRUE(page->fallbackView()->titleLabel()->isHidden());
}

TEST_F(RepositoryManagerSidebarTest, TheDetailsGiveTheDateOfTheOldestRootCommit)
{
    const QString path = makeRepository("roots");
    TestRepo repo = TestRepo::at(path.toStdString());
    repo.git({"commit", "-q", "--allow-empty", "-m", "old root", "--date=@1112900000 +0000"});
    // The name of the first branch depends on how git is set up, so it is asked for before the
    // switch and used to come back.
    const std::string branch = repo.lines({"symbolic-ref", "--short", "HEAD"}).front();
    // An orphan branch starts without a parent, so the next commit on it is a second root. The two
    // histories share nothing, and git merges them only with --allow-unrelated-histories. After
    // that HEAD reaches more than one root.
    repo.git({"checkout", "-q", "--orphan", "other"});
    repo.git({"commit", "-q", "--allow-empty", "-m", "new root", "--date=@1240000000 +0000"});
    repo.git({"checkout", "-q", branch});
    repo.git({"merge", "-q", "--allow-unrelated-histories", "-m", "join", "other"});
    list().addRepositories({path}, false);
    RepositoryDetailsPage* page = clickRow(openManager(), "roots");
    ASSERT_TRUE(page);
    // The expected date is asked of git, so it holds whatever commits makeRepository begins with.
    // --max-parents=0 leaves only roots and %at gives their author time in seconds, the one that
    // --date sets. Starting from the largest value lets the first line always take over.
    long long oldestRoot = LLONG_MAX;
    for (const std::string& line : repo.lines({"log", "--max-parents=0", "--format=%at", "HEAD"}))
        oldestRoot = std::min(oldestRoot, std::stoll(line));
    const QDateTime oldest = QDateTime::fromSecsSinceEpoch(oldestRoot);
    EXPECT_TRUE(waitFor([&] { return page->firstCommitField()->text() == mediumDateShortTime(oldest); }))
        << page->firstCommitField()->text().toStdString();
}

TEST_F(RepositoryManagerSidebarTest, StatisticsChartsKeepTheirRoomInAWindowOfDefaultSize)
{
    const QString path = makeRepository("busy");
    TestRepo repo = TestRepo::at(path.toStdString());
    // Enough commits for charts to be drawn; with too few the page shows a message in their place.
    for (const char* subject : {"one", "two", "three", "four"})
        repo.git({"commit", "-q", "--allow-empty", "-m", subject});
    list().addRepositories({path}, false);
    RepositoryManagerSidebarController* sidebar = openManager();
    // The size is set explicitly because the layout under test depends on it. A larger window
    // could hide a lack of room.
    sidebar->outlineView()->window()->resize(1024, 768);
    RepositoryDetailsPage* page = clickRow(sidebar, "busy");
    ASSERT_TRUE(page);
    QPushButton* statistics = buttonTitled(page, "Statistics");
    ASSERT_TRUE(statistics);
    QTest::mouseClick(statistics, Qt::LeftButton);

    const QList<StatisticsChartView*> charts = page->statisticsPage()->charts();
    // The charts appear once the statistics are ready. Before that their geometry need not be the
    // final one.
    ASSERT_TRUE(waitFor([&] { return charts.front()->isVisible(); }));
    for (StatisticsChartView* chart : charts) {
        EXPECT_GE(chart->height(), chart->minimumHeight()) << chart->title().toStdString();
        // Each chart is compared with the others but not with itself, as a rectangle always
        // intersects itself. Geometry is relative to the parent, so this works for charts that lie
        // in the same widget.
        for (StatisticsChartView* other : charts)
            EXPECT_TRUE(chart == other || !chart->geometry().intersects(other->geometry()))
                << chart->title().toStdString() << " is drawn over " << other->title().toStdString();
    }
    // The chart's geometry and its parent's rect() use the same coordinates, so the two lower
    // edges can be compared directly.
    EXPECT_LE(charts.back()->geometry().bottom(), charts.back()->parentWidget()->rect().bottom())
        << "the last row of charts runs past the page";
}

// Picking another repository while the statistics show forgets the period of the first: one with
// too few commits names no period at all.
TEST_F(RepositoryManagerSidebarTest, StatisticsOfTheNextRepositoryShowNoPeriodOfThePrevious)
{
    const QString busy = makeRepository("busy");
    TestRepo busyRepo = TestRepo::at(busy.toStdString());
    for (const char* subject : {"one", "two", "three"})
        busyRepo.git({"commit", "-q", "--allow-empty", "-m", subject});
    const QString quiet = makeRepository("quiet");
    TestRepo::at(quiet.toStdString()).git({"commit", "-q", "--allow-empty", "-m", "only"});
    list().addRepositories({busy, quiet}, false);
    RepositoryManagerSidebarController* sidebar = openManager();
    RepositoryDetailsPage* page = clickRow(sidebar, "busy");
    ASSERT_TRUE(page);
    QTest::mouseClick(buttonTitled(page, "Statistics"), Qt::LeftButton);
    StatisticsPage* statistics = page->statisticsPage();
    ASSERT_TRUE(waitFor([&] { return statistics->authorTable()->isVisible(); }));
    // The period has to be there first. If it had never been filled in, finding it empty later
    // would prove nothing.
    ASSERT_FALSE(statistics->dateRangeLabel()->text().isEmpty());

    // The same page object serves the next repository, which is why anything not reset would carry
    // over. It also stays on the statistics, so the button is not clicked again.
    ASSERT_EQ(clickRow(sidebar, "quiet"), page);
    ASSERT_TRUE(waitFor([&] { return statistics->fallbackView()->titleLabel()->text() == "Not Enough Commits"; }));
    EXPECT_EQ(statistics->dateRangeLabel()->text(), "");
}

TEST_F(RepositoryManagerSidebarTest, AScreenReaderSwitchesBetweenSummaryAndStatistics)
{
    const QString path = makeRepository("told");
    list().addRepositories({path}, false);
    RepositoryDetailsPage* page = clickRow(openManager(), "told");
    ASSERT_TRUE(page);
    QPushButton* summary = buttonTitled(page, "Summary");
    QPushButton* statistics = buttonTitled(page, "Statistics");
    ASSERT_TRUE(summary && statistics);

    // Goes through the accessibility interface with no mouse event, so the buttons must switch the
    // page for that action as well. The page has to follow at once, as nothing is waited for here.
    ASSERT_TRUE(doAccessibleAction(statistics));
    EXPECT_TRUE(page->statisticsPage()->isVisible());
    // The two buttons exclude each other: turning one on must turn the other off, or a screen
    // reader would announce both as chosen.
    EXPECT_FALSE(summary->isChecked());
    ASSERT_TRUE(doAccessibleAction(summary));
    EXPECT_TRUE(page->readmeView()->isVisible());
    EXPECT_FALSE(statistics->isChecked());
}

TEST_F(RepositoryManagerSidebarTest, OpenRecentOffersToForgetARepositoryThatIsGone)
{
    const QString kept = makeRepository("kept");
    const QString gone = makeRepository("gone");
    list().addRepositories({kept, gone}, false);
    RepositoryManagerSidebarController* sidebar = openManager();
    doubleClickRow(sidebar, "gone");
    ASSERT_TRUE(waitFor([&] { return list().repository(gone)->opened.has_value(); }));
    KrelWindowController* tab = manager().activeWindowController();
    // Deleted only after it was opened, since opening is what puts it in the recent menu.
    ASSERT_TRUE(QDir(gone).removeRecursively());

    auto* recentMenu = tab->mainWindow()->menuBar()->findChild<QMenu*>(QStringLiteral("openRecentMenu"));
    ASSERT_TRUE(recentMenu);
    // Emitting aboutToShow makes the menu fill itself as it would when opened, without putting it
    // on screen. The matching item is triggered and the loop left at once; false means the menu
    // has no such item.
    const auto chooseGone = [&] {
        emit recentMenu->aboutToShow();
        for (QAction* item : recentMenu->actions())
            if (item->text() == "gone")
                return item->trigger(), true;
        return false;
    };
    ASSERT_TRUE(chooseGone());
    // The trigger has returned while the alert is still open, so the alert does not block. It is
    // looked for on the main window, because no manager sidebar takes part in this path.
    QMessageBox* alert = alertOn(tab->mainWindow());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Repository Not Found");
    alert->button(QMessageBox::Cancel)->click();
    // Cancel keeps the entry, and the menu therefore offers it a second time below. Only the
    // confirming button removes it.
    EXPECT_TRUE(list().repository(gone));

    ASSERT_TRUE(chooseGone());
    alert = alertOn(tab->mainWindow());
    ASSERT_TRUE(alert);
    alert->buttons().first()->click();
    EXPECT_FALSE(list().repository(gone));
    EXPECT_TRUE(list().repository(kept));
    // The menu is filled again from the list, so the forgotten repository must be missing from it
    // now.
    EXPECT_FALSE(chooseGone());
}

TEST_F(RepositoryManagerSidebarTest, DroppingAPlainFolderAddsWhatItHolds)
{
    const QString x = makeRepository("drop/x");
    const QString y = makeRepository("drop/deeper/y");
    const QString direct = makeRepository("direct");
    list().addRepositories({makeRepository("other/z")}, false);
    RepositoryManagerSidebarController* sidebar = openManager();
    RepositoryManagerSidebarModel* model = sidebar->model();
    QMimeData data;
    // One drop with both kinds: a plain folder, whose repositories lie one and two levels down,
    // and a repository itself.
    data.setUrls({QUrl::fromLocalFile(folder("drop") + "/"), QUrl::fromLocalFile(direct)});
    const QModelIndex repositories = model->indexOf(model->repositoriesSection());
    EXPECT_FALSE(model->canDropMimeData(&data, Qt::CopyAction, 0, 0, repositories)); // between rows
    // Row -1 means a drop onto the given index and not between its children. A repository row
    // takes none, while the section does.
    EXPECT_FALSE(model->canDropMimeData(&data, Qt::CopyAction, -1, 0, rowTitled(sidebar, "z")));
    ASSERT_TRUE(model->dropMimeData(&data, Qt::CopyAction, -1, 0, repositories));
    // A dropped repository is in the list as soon as the call returns. What the plain folder holds
    // has to be searched for first, so those two rows are waited for.
    EXPECT_TRUE(list().repository(direct));
    ASSERT_TRUE(waitFor([&] { return rowTitled(sidebar, "x").isValid() && rowTitled(sidebar, "y").isValid(); }));
    EXPECT_TRUE(list().repository(x) && list().repository(y));
}

TEST_F(RepositoryManagerSidebarTest, MenusPerSelection)
{
    // Two source folders are set so that "s" gets a row of its own for the menu to be asked about.
    list().setSourceDirs({folder("s"), folder("t")});
    list().addRepositories({makeRepository("s/g/one"), makeRepository("s/g/two"), makeRepository("s/h/three"),
                            makeRepository("s/h/sub/four")},
                           false);
    list().markOpened(folder("s/g/one"));
    RepositoryManagerSidebarController* sidebar = openManagerAfterRescan();
    RepositoryManagerSidebarModel* model = sidebar->model();
    auto item = [&](const QString& title) { return model->item(rowTitled(sidebar, title)); };
    // "one" is in the outline twice, under Recent and in its folder. It is taken from the section
    // directly, as a search by title could return either row.
    RepositoryTreeItem* recentOne = model->recentSection()->children.front().get();
    const QStringList repository{"Open", "Show in File Manager", "-", "Rename", "Remove…", "-", "Rescan Repositories…"};
    const QStringList removeAndRescan{"Remove…", "-", "Rescan Repositories…"};
    const QStringList rescanOnly{"-", "Rescan Repositories…"};
    // Several items can be removed together only when they are of one kind and lie in the same
    // folder. "two" and the recent "one" both lie in s/g, although one is picked under Recent.
    // "three" lies in s/h, so it does not go with "two". "g" and "h" are neighbours in s, but
    // "sub" is a level deeper, inside "h".
    const struct {
        const char* name;
        QList<RepositoryTreeItem*> items;
        QStringList texts;
    } cases[] = {
        {"nothing", {}, {"Rescan Repositories…"}},
        {"a repository", {item("two")}, repository},
        {"a recent repository", {recentOne}, repository},
        {"a source folder", {item("s")}, {"Show in File Manager"}},
        {"a folder", {item("g")}, removeAndRescan},
        {"Repositories", {model->repositoriesSection()}, {"Add Repository…", "Clone…", "-", "Rescan Repositories…"}},
        {"Recent", {model->recentSection()}, {}},
        {"repositories of one folder", {item("two"), recentOne}, removeAndRescan},
        {"repositories of two folders", {item("two"), item("three")}, rescanOnly},
        {"folders side by side", {item("g"), item("h")}, removeAndRescan},
        {"folders at two levels", {item("g"), item("sub")}, rescanOnly},
        {"a folder and a repository", {item("g"), item("two")}, rescanOnly},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuTexts(sidebar, c.items), c.texts) << c.name;
}

TEST_F(RepositoryManagerSidebarTest, DeleteKeyAndRemovalTexts)
{
    list().setSourceDirs({folder("s")});
    list().addRepositories({makeRepository("s/g/one"), makeRepository("s/h/two"), makeRepository("s/k/three")}, false);
    RepositoryManagerSidebarController* sidebar = openManagerAfterRescan();
    sidebar->outlineView()->expandAll();
    // A repository and a folder: nothing is asked.
    select(sidebar, {rowTitled(sidebar, "g"), rowTitled(sidebar, "two")});
    QTest::keyClick(sidebar->outlineView(), Qt::Key_Delete);
    // Lets the event loop run once, so that an alert opened with a delay would have appeared
    // before its absence is checked.
    QTest::qWait(0);
    EXPECT_FALSE(sidebar->window()->findChild<QMessageBox*>());
    // Repositories of different folders: the key still asks for all of them.
    select(sidebar, {rowTitled(sidebar, "one"), rowTitled(sidebar, "two")});
    QTest::keyClick(sidebar->outlineView(), Qt::Key_Delete);
    QMessageBox* alert = alertOn(sidebar);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Do you want to remove 2 repositories from Krel?");
    EXPECT_EQ(alert->informativeText(), "The repositories will remain on disk");
    EXPECT_EQ(alert->buttons().first()->text(), "Remove 2 repositories");
    alert->button(QMessageBox::Cancel)->click();
    EXPECT_EQ(list().repositories().size(), 3);

    // A single folder is named in the question, without the closing slash it is passed with. From
    // two on only the number is given, as in "Remove 3 folders".
    const struct {
        QStringList folders;
        QString message, button;
    } cases[] = {
        {{folder("s/g") + "/"}, "Do you want to remove the folder '" + folder("s/g") + "'?", "Remove folder"},
        {{folder("s/g") + "/", folder("s/h") + "/", folder("s/k") + "/"}, "Do you want to remove 3 folders?",
         "Remove 3 folders"},
    };
    for (const auto& c : cases) {
        QMessageBox* question = sidebar->confirmRemoveFolders(c.folders);
        EXPECT_EQ(question->text(), c.message);
        EXPECT_EQ(question->informativeText(), "Included repositories will be removed from Krel.");
        EXPECT_EQ(question->buttons().first()->text(), c.button);
        // Cancelling closes the question before the next one is asked, and leaves the repositories
        // in place for the removal below.
        question->button(QMessageBox::Cancel)->click();
    }
    sidebar->confirmRemoveFolders({folder("s/g") + "/"})->buttons().first()->click();
    EXPECT_FALSE(list().repository(folder("s/g/one")));
    // The folder is remembered with its closing slash, and the repository inside it has gone from
    // the list along with it.
    EXPECT_TRUE(list().ignore().contains(folder("s/g") + "/"));
}

TEST_F(RepositoryManagerSidebarTest, RepositoryNotFoundOnlyForAFolderThatIsGone)
{
    const QString gone = makeRepository("gone");
    // Exists but is no repository. The list takes both paths as they are, so the difference must
    // come out when they are opened.
    const QString plain = folder("plain");
    QDir(gone).removeRecursively();
    list().addRepositories({gone, plain}, false);
    RepositoryManagerSidebarController* sidebar = openManager();

    sidebar->openRepository(*list().repository(gone));
    QMessageBox* alert = alertOn(sidebar);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Repository Not Found");
    EXPECT_EQ(alert->informativeText(),
              "'" + gone + "' was deleted or moved. Do you want to remove the repository reference from Krel?");
    alert->button(QMessageBox::Cancel)->click();
    EXPECT_TRUE(list().repository(gone));
    // Asked again after the cancel: declining once must not silence the question.
    sidebar->openRepository(*list().repository(gone));
    alertOn(sidebar)->buttons().first()->click();
    EXPECT_FALSE(list().repository(gone));
    // Confirming here is remembered in the same way as a removal from the outline.
    EXPECT_TRUE(list().ignore().contains(gone));

    // A folder that is there but no repository is explained, not offered for removal.
    sidebar->openRepository(*list().repository(plain));
    // Opening fails with an error window in this case. It is polled for, since the failure need
    // not be known when openRepository returns.
    ASSERT_TRUE(waitFor([&] { return sidebar->window()->findChild<ErrorWindowController*>() != nullptr; }));
    EXPECT_TRUE(list().repository(plain));
}

} // namespace

namespace {

TEST_F(RepositoryManagerSidebarTest, PageTakesDropsThatStartWithARepository)
{
    const QString repository = makeRepository("repo");
    const QString inside = makeRepository("plain/inside");
    RepositoryManagerSidebarController* sidebar = openManager();
    RepositoryManagerController* page = manager().activeWindowController()->repositoryManagerController();
    ASSERT_TRUE(page);
    // The first path decides about the whole drop. With the plain folder in front it is refused,
    // and nothing is added, not even the repository that comes second.
    EXPECT_FALSE(page->performDrop({folder("plain"), repository}));
    EXPECT_TRUE(list().repositories().isEmpty());
    // The same two paths the other way round are taken, and then the plain folder counts too:
    // "inside" is found by searching it.
    EXPECT_TRUE(page->performDrop({repository, folder("plain")}));
    ASSERT_TRUE(waitFor([&] { return rowTitled(sidebar, "repo").isValid() && rowTitled(sidebar, "inside").isValid(); }));
    EXPECT_TRUE(list().repository(repository) && list().repository(inside));
}

// A repository the user removed earlier and now drops on the page comes back.
TEST_F(RepositoryManagerSidebarTest, ARemovedRepositoryDroppedOnThePageIsAddedAgain)
{
    const QString repository = makeRepository("repo");
    list().addRepositories({repository}, false);
    list().removeRepositories({repository});
    RepositoryManagerSidebarController* sidebar = openManager();
    QWidget* page = manager().activeWindowController()->repositoryManagerController()->dropView();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(repository)});
    const QPoint at = page->rect().center();
    // A drop is preceded by a drag that enters, and the widget must accept that before it would be
    // offered the drop. Both events only point to the data, so it has to outlive them. sendEvent
    // delivers at once, which lets the answer be read on the next line.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(page, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(page, &drop);
    EXPECT_TRUE(waitFor([&] { return rowTitled(sidebar, "repo").isValid(); }));
    EXPECT_TRUE(list().repository(repository));
}

} // namespace

namespace {

TEST_F(RepositoryManagerSidebarTest, AddPanelStartsInTheFirstSourceFolderElseHome)
{
    RepositoryManagerSidebarController* sidebar = openManager();
    QFileDialog* panel = sidebar->showAddRepositoryPanel();
    // Both sides are made canonical, because the home folder may be reached through a symbolic
    // link and would then be spelled in two ways.
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(QDir::homePath()).canonicalPath());
    panel->reject();
    list().setSourceDirs({folder("src")});
    panel = sidebar->showAddRepositoryPanel();
    EXPECT_EQ(panel->directory().canonicalPath(), folder("src"));
    panel->selectFile(makeRepository("src/chosen"));
    // accept() is protected in QFileDialog but is a slot, so it can be called by name. This
    // confirms the panel without looking for its button.
    QMetaObject::invokeMethod(panel, "accept");
    // The chosen folder is itself a repository, so it is in the list right after accept(). Only
    // its row is waited for.
    EXPECT_TRUE(list().repository(folder("src/chosen")));
    ASSERT_TRUE(waitFor([&] { return rowTitled(sidebar, "chosen").isValid(); }));
}

TEST_F(RepositoryManagerSidebarTest, AnAddedFolderIsScannedAndOneHoldingNoRepositoryIsToldSo)
{
    makeRepository("holder/sub/inner");
    QDir().mkpath(folder("empty"));
    RepositoryManagerSidebarController* sidebar = openManager();
    // The second folder is chosen without waiting for the first, so the two searches may overlap.
    // Each has to report on its own folder only.
    for (const QString& chosen : {folder("holder"), folder("empty")}) {
        QFileDialog* panel = sidebar->showAddRepositoryPanel();
        panel->selectFile(chosen);
        QMetaObject::invokeMethod(panel, "accept");
    }
    ASSERT_TRUE(waitFor([&] { return rowTitled(sidebar, "inner").isValid(); }));
    QList<QMessageBox*> alerts;
    // Looks through the top-level widgets and so does not depend on which window the alert belongs
    // to. The list is emptied at each try, or one alert seen twice would count as two.
    ASSERT_TRUE(waitFor([&] {
        alerts.clear();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* alert = qobject_cast<QMessageBox*>(top); alert && alert->isVisible())
                alerts.append(alert);
        return !alerts.isEmpty();
    }));
    // Exactly one alert, and it names the empty folder: the one whose repository was found must
    // not cause a message.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.front()->text().contains(folder("empty")));
    alerts.front()->accept();
}

} // namespace
