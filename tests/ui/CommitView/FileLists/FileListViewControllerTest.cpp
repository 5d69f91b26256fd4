/*
 * Checks how the selection of a file list moves and what the list tells its owner. Tests select by
 * path, then change the list, step to a neighbour, or send keys, and read the result from the
 * selected items or from a recorder connected to the view's signals. The recorder keeps the calls
 * in order, so a missing, extra or swapped signal shows up as a different list.
 */
#include "CommitView/FileLists/FileListView.h"
#include "ui/CommitView/ChangedFileListFixtures.h"
#include "ui/UiApplication.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using Mode = ChangedFileOutlineView::LayoutMode;

namespace {

// What a list tells its owner, in order.
struct RecordingFileListOwner {
    // The lambdas hold this object's address. They are tied to its context member, so the
    // connections end with the recorder; it is created after the view and therefore goes first.
    explicit RecordingFileListOwner(FileListView& view)
    {
        QObject::connect(&view, &FileListView::copyRequested, &context,
                         [this](bool option) { calls.append(option ? "copy+option" : "copy"); });
        QObject::connect(&view, &FileListView::selectionChanged, &context, [this] { calls.append("selection"); });
        QObject::connect(&view, &FileListView::columnResized, &context, [this] { calls.append("resize"); });
        QObject::connect(&view, &FileListView::doubleClicked, &context, [this] { calls.append("double"); });
        QObject::connect(&view, &FileListView::diffRequested, &context, [this] { calls.append("diff"); });
        QObject::connect(&view, &FileListView::openRequested, &context, [this] { calls.append("open"); });
    }
    QObject context;
    QStringList calls;
};

QStringList selectedPathsOf(FileListView& view)
{
    QStringList paths;
    for (const FileListViewItem* item : view.fileListController().selectedItems())
        paths.append(item->path());
    return paths;
}

struct SelectionCase {
    const char* name;
    QStringList before;
    QString selected;
    QStringList after;
    QStringList expected;
};

} // namespace

TEST(FileListViewController, SelectionFollowsTheNearestFileWhenTheSelectedOneGoes)
{
    uiApplication();
    // The selection moves to the next file, past folder rows if need be: when "a/b.txt" goes,
    // "x/y/z.txt" is found two folders down. In "last row" nothing follows, so it goes back to
    // "a/a.txt". A file that stays keeps the selection whatever its neighbours do.
    const SelectionCase cases[] = {
        {"sibling", {"a/b.txt", "a/c.txt"}, "a/b.txt", {"a/c.txt"}, {"a/c.txt"}},
        {"next folder", {"a/b.txt", "x/y/z.txt"}, "a/b.txt", {"x/y/z.txt"}, {"x/y/z.txt"}},
        {"last row", {"a/b.txt", "a/a.txt"}, "a/b.txt", {"a/a.txt"}, {"a/a.txt"}},
        {"kept", {"a/b.txt", "a/c.txt"}, "a/b.txt", {"a/b.txt", "q.txt"}, {"a/b.txt"}},
        {"emptied", {"a/b.txt"}, "a/b.txt", {}, {}},
    };
    for (const SelectionCase& test : cases) {
        FileListView view;
        view.update(unstagedChanges(test.before), false, false);
        view.fileListController().select(test.selected);
        // The starting point has to hold first, or the check after the update would prove nothing.
        ASSERT_EQ(selectedPathsOf(view), QStringList{test.selected}) << test.name;
        view.update(unstagedChanges(test.after), true, true);
        EXPECT_EQ(selectedPathsOf(view), test.expected) << test.name;
    }
}

TEST(FileListViewController, SelectionSurvivesAFullRebuild)
{
    uiApplication();
    FileListView view;
    QStringList paths;
    for (int i = 0; i < 400; ++i)
        paths.append(QStringLiteral("d%1/f.txt").arg(i));
    view.update(unstagedChanges(paths), false, false);
    view.fileListController().select("d7/f.txt");
    // Going from 400 files to 50 removes 350 at once, enough for the model to be rebuilt. The
    // selected file is among the 50 that stay and has to be selected again in the new rows.
    view.update(unstagedChanges(paths.mid(0, 50)), true, true);
    EXPECT_EQ(selectedPathsOf(view), QStringList{"d7/f.txt"});
}

TEST(FileListViewController, NextAndPreviousFileStepOverAtMostTenFolderRows)
{
    uiApplication();
    FileListView view;
    // The tree ends in "e.txt" directly followed by "top.txt", so one step leads from either to
    // the other.
    view.update(unstagedChanges({"b/c/d/e.txt", "top.txt"}), false, false);
    view.fileListController().select("b/c/d/e.txt");
    view.fileListController().selectNextFile();
    EXPECT_EQ(selectedPathsOf(view), QStringList{"top.txt"});
    view.selectPreviousFile();
    EXPECT_EQ(selectedPathsOf(view), QStringList{"b/c/d/e.txt"});

    // Eleven folder rows between the two files.
    FileListView far;
    // The folder "b" and those named 1 to 10 make eleven rows, one past the limit. The step then
    // leaves the selection as it is, in both directions.
    far.update(unstagedChanges({"a/x.txt", "b/1/2/3/4/5/6/7/8/9/10/f.txt"}), false, false);
    far.fileListController().select("a/x.txt");
    far.fileListController().selectNextFile();
    EXPECT_EQ(selectedPathsOf(far), QStringList{"a/x.txt"});
    far.fileListController().select("b/1/2/3/4/5/6/7/8/9/10/f.txt");
    far.selectPreviousFile();
    EXPECT_EQ(selectedPathsOf(far), QStringList{"b/1/2/3/4/5/6/7/8/9/10/f.txt"});
}

TEST(FileListViewController, FirstFileOnAnEmptyListStillReportsTheSelection)
{
    uiApplication();
    FileListView view;
    RecordingFileListOwner owner(view);
    // There is nothing to select, yet the owner hears of it once, so it can bring what it shows in
    // line with the empty list.
    view.fileListController().selectFirstFile();
    EXPECT_EQ(owner.calls, QStringList{"selection"});
}

TEST(FileListViewController, ClickedItemsAreTheSelectionOrTheClickedRow)
{
    uiApplication();
    FileListView view;
    // Each name equals its row number, so the path found below tells which row was meant.
    view.update(unstagedChanges({"0", "1", "2", "3", "4", "5"}), false, false);
    auto* outline = view.fileListController().outlineView();
    auto& model = view.fileListController().dataSource();
    // Rows 2 and 3 are selected. A click on row 3 lies within the selection and stands for both
    // rows, as does a click on no row; row 5 lies outside and stands for itself alone.
    outline->selectionModel()->select(QItemSelection(model.index(2, 0), model.index(3, 0)),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(view.fileListController().clickedItems(model.index(3, 0)).size(), 2u);
    EXPECT_EQ(view.fileListController().clickedItems(QModelIndex()).size(), 2u);
    const auto clicked = view.fileListController().clickedItems(model.index(5, 0));
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked.front()->path(), "5");
}

TEST(FileListView, KeysReachTheOwner)
{
    uiApplication();
    FileListView view;
    RecordingFileListOwner owner(view);
    view.update(unstagedChanges({"a.txt"}), false, false);
    view.fileListController().selectFirstFile();
    // Selecting the file was reported as well; the record starts afresh so that it holds the keys'
    // calls only.
    owner.calls.clear();
    view.show();
    auto* outline = view.fileListController().outlineView();
    // Six key presses give four calls: Ctrl+Shift+C and D without a modifier report nothing.
    QTest::keyClick(outline, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(outline, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(outline, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(outline, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(outline, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(outline, Qt::Key_D);
    EXPECT_EQ(owner.calls, QStringList({"copy", "copy+option", "diff", "open"}));
}
