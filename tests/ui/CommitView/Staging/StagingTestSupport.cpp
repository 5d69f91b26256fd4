/*
 * Drives the two file lists of a commit view as a user would, with context menu events, mouse
 * clicks and window focus, and reads back what the lists hold. A test first gets a view from a
 * repository tab, then acts on a row found by its path, then waits for staging to end before it
 * checks the lists or git. The input helpers take `unstaged` and the list readers take `staged`,
 * so the same bool picks opposite lists.
 */
#include "ui/CommitView/Staging/StagingTestSupport.h"

#include "ui/GivenServices.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

namespace krel::test {

// Both branches rewrite the one line of a.txt after their common base, so merging them conflicts.
// "other" stays checked out.
void makeDivergedA(TestRepo& repo)
{
    repo.commitFile("a.txt", "base\n", "base");
    repo.branch("other");
    repo.commitFile("a.txt", "main\n", "main change");
    repo.checkout("other");
    repo.commitFile("a.txt", "other\n", "other change");
}

QAction* menuItem(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

namespace {

// The list's outline view and the point of the row of `path` in its viewport; no view when the list lacks it.
std::pair<QAbstractItemView*, QPoint> listRow(CommitController* view, bool unstaged, const QString& path)
{
    // Only top-level rows are scanned, by exact path.
    StageFileViewController* lists = view->stageFileViewController();
    FileListViewController& files =
        (unstaged ? lists->unstagedFileListView() : lists->stagedFileListView())->fileListController();
    for (int i = 0; i < files.dataSource().rowCount(); ++i)
        if (files.dataSource().item(files.dataSource().index(i, 0))->path() == path)
            return {files.outlineView(), files.outlineView()->visualRect(files.dataSource().index(i, 0)).center()};
    return {nullptr, {}};
}

} // namespace

void openListMenu(CommitController* view, bool unstaged, const QString& path)
{
    const auto [outline, position] = listRow(view, unstaged, path);
    // A failed ASSERT leaves this function only; the caller runs on, which is why chooseInListMenu
    // checks for a popup itself.
    ASSERT_TRUE(outline) << path.toStdString();
    QWidget* viewport = outline->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, viewport->mapToGlobal(position));
    QApplication::sendEvent(viewport, &event);
}

void clickListRow(CommitController* view, bool unstaged, const QString& path)
{
    const auto [outline, position] = listRow(view, unstaged, path);
    ASSERT_TRUE(outline) << path.toStdString();
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, position);
}

void chooseInListMenu(CommitController* view, bool unstaged, const QString& path, const QString& title)
{
    openListMenu(view, unstaged, path);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QAction* item = menuItem(*menu, title);
    ASSERT_TRUE(item && item->isVisible()) << title.toStdString();
    // A real click at the item's place, instead of triggering the action, also shows that the menu
    // closes on it.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    EXPECT_FALSE(menu->isVisible());
}

void StagingTest::SetUp()
{
    CommandsTest::SetUp();
    giveTabsCommitView();
}

CommitController* StagingTest::commitViewOf(RepositoryController* controller)
{
    if (!controller)
        return nullptr;
    controller->showCommitView(false);
    // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failed
    // refresh the view is still returned.
    EXPECT_TRUE(waitForRefresh(controller));
    return qobject_cast<CommitController*>(controller->commitView());
}

CommitController* StagingTest::activeCommitViewOf(TestRepo& repo)
{
    CommitController* view = commitViewOf(openTab(repo));
    if (!view)
        return nullptr;
    view->window()->show();
    view->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(view->window()))
        return nullptr;
    FileListView* unstaged = view->stageFileViewController()->unstagedFileListView();
    // Key events need the unstaged list to have both focus and a selection, so a view without them
    // in time comes back as null.
    const bool ready = waitFor([&] {
        return QApplication::focusWidget() == unstaged->fileListController().outlineView() && unstaged->hasSelection();
    });
    return ready ? view : nullptr;
}

std::vector<ChangedFile> StagingTest::listFiles(CommitController* view, bool staged)
{
    StageFileViewController* lists = view->stageFileViewController();
    FileListView* list = staged ? lists->stagedFileListView() : lists->unstagedFileListView();
    return list->fileListController().dataSource().changedFiles();
}

std::optional<ChangedFile> StagingTest::listFile(CommitController* view, bool staged, const QString& path)
{
    for (const ChangedFile& file : listFiles(view, staged))
        if (file.path() == path)
            return file;
    return std::nullopt;
}

bool StagingTest::waitForStaging(CommitController* view)
{
    // With no stage job the first wait ends at once, so call this after the action has started
    // one. If that wait times out, the second is skipped.
    return waitFor([view] { return !view->stageJob(); }) && waitForJobs(view->repositoryController());
}

} // namespace krel::test
