/*
 * Checks the rows that the changed-files model builds from a list of changes, in its tree, list
 * and combined layouts. A test feeds changes to a FileListView and compares a text dump of its
 * model with the expected rows. The rest concerns updates: small differences are applied to the
 * existing rows and large ones reset the model, and both ways have to end with the same rows.
 */
#include "CommitView/FileLists/FileListView.h"
#include "ui/CommitView/ChangedFileListFixtures.h"
#include "ui/UiApplication.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using Mode = ChangedFileOutlineView::LayoutMode;
using ChangeType = ChangedFile::ChangeType;

namespace {

struct FileListHarness {
    // Declared before the view because members are built in order, and a widget cannot be created
    // without a QApplication.
    QApplication& application = uiApplication();
    FileListView view;
    explicit FileListHarness(Mode mode) { view.fileListController().setLayoutMode(mode); }
    ChangedFilesDataSource& model() { return view.fileListController().dataSource(); }
    // One string per row: two blanks of indent for each level, a slash after a folder, and the
    // number of the change type after a file, such as 0 for modified and 2 for deleted.
    QStringList rows() { return dumpFileList(model()); }
};

struct LayoutCase {
    Mode mode;
    QStringList paths;
    QStringList rows;
};

} // namespace

TEST(ChangedFilesDataSource, BuildsRowsForEachLayout)
{
    // In the tree, folders come before files, so "a/" precedes "Makefile" although M sorts before
    // a. The list compares whole paths, and there "Makefile" comes first.
    const LayoutCase cases[] = {
        {Mode::tree, {"a/b/c.txt", "a/d.txt", "Makefile"}, {"a/", "  b/", "    c.txt 0", "  d.txt 0", "Makefile 0"}},
        {Mode::list, {"a/b/c.txt", "a/d.txt", "Makefile"}, {"Makefile 0", "a/b/c.txt 0", "a/d.txt 0"}},
        {Mode::combinedList, {"src/app/main.c", "Makefile"}, {"Makefile 0", "main.c 0"}},
        // A path ending in a slash is a folder with a nameless row beneath.
        {Mode::tree, {"sub/"}, {"sub/", "   0"}},
        // Plain code-point order: upper case first, no numeric runs.
        {Mode::tree, {"a.txt", "B.txt", "file9", "file10"}, {"B.txt 0", "a.txt 0", "file10 0", "file9 0"}},
    };
    for (const LayoutCase& test : cases) {
        FileListHarness list(test.mode);
        list.view.update(unstagedChanges(test.paths), false, false);
        EXPECT_EQ(list.rows(), test.rows) << ChangedFileOutlineView::rawValue(test.mode).toStdString();
    }
}

TEST(ChangedFilesDataSource, CombinedListShowsLocationColumn)
{
    FileListHarness list(Mode::combinedList);
    list.view.update(unstagedChanges({"src/app/main.c", "a#1/b.txt", "top.txt"}), false, false);
    ChangedFilesDataSource& model = list.model();
    ASSERT_EQ(model.columnCount(), 2);
    QStringList locations;
    // Joins both columns of a row, so "main.c@src/app" is a name and its folder. A file at the top
    // has nothing after the sign.
    for (int row = 0; row < model.rowCount(); ++row)
        locations.append(model.index(row, 0).data().toString() + "@" + model.index(row, 1).data().toString());
    EXPECT_EQ(locations, QStringList({"b.txt@a#1", "main.c@src/app", "top.txt@"}));
    // The layout changes without a new update, so the model has to drop its second column by
    // itself.
    list.view.fileListController().setLayoutMode(Mode::tree);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_TRUE(list.view.fileListController().outlineView()->isHeaderHidden());
}

TEST(ChangedFilesDataSource, SamePathWithTwoChangeTypesGivesTwoRowsModifiedFirst)
{
    FileListHarness list(Mode::tree);
    // Given in the opposite order to the expected rows.
    std::vector<ChangedFile> files = {unstagedChange("f.txt", ChangeType::deleted), unstagedChange("f.txt", ChangeType::modified)};
    std::sort(files.begin(), files.end(),
              [](const ChangedFile& a, const ChangedFile& b) { return ChangedFile::comparePaths(a, b) < 0; });
    list.view.update(files, false, false);
    EXPECT_EQ(list.rows(), QStringList({"f.txt 0", "f.txt 2"}));
}

TEST(ChangedFilesDataSource, FilterMatchesPathsCaseInsensitively)
{
    FileListHarness list(Mode::list);
    list.view.update(unstagedChanges({"src/a.c", "lib/Src.h", "docs/readme"}), false, false);
    // The match covers the whole path: one hit is in a folder's name, the other in a file's.
    // Filtering hides rows only, and changedFiles() still holds all three.
    list.view.fileListController().setFilterString("SRC");
    EXPECT_EQ(list.rows(), QStringList({"lib/Src.h 0", "src/a.c 0"}));
    EXPECT_EQ(list.model().changedFiles().size(), 3u);
    list.view.fileListController().setFilterString(QString());
    EXPECT_EQ(list.rows().size(), 3);
}

TEST(ChangedFilesDataSource, IncrementalUpdatesGiveTheRowsOfAFullRebuild)
{
    // Random lists over a small path space, so files, folders and change types come and go.
    QStringList space;
    // Five folders times three names give 15 paths, few enough that a path often vanishes in one
    // round and returns in another.
    for (const char* folder : {"", "a/", "a/b/", "c/", "c/d/e/"})
        for (const char* name : {"x", "y.txt", "Z"})
            space.append(QString::fromLatin1(folder) + QString::fromLatin1(name));
    const ChangeType types[] = {ChangeType::modified, ChangeType::deleted, ChangeType::added};
    for (Mode mode : {Mode::tree, Mode::list}) {
        FileListHarness incremental(mode);
        // Checks the model's signals and indexes at each change. In this mode it prints warnings
        // and does not fail the test by itself; the comparison of rows does that.
        QAbstractItemModelTester tester(&incremental.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        // A fixed seed gives the same lists on every run, so a failing round number can be
        // reproduced.
        QRandomGenerator random(42);
        for (int round = 0; round < 60; ++round) {
            std::vector<ChangedFile> files;
            for (const QString& path : space)
                for (ChangeType type : types)
                    if (random.bounded(4) == 0)
                        files.push_back(unstagedChange(path, type));
            std::sort(files.begin(), files.end(),
                      [](const ChangedFile& a, const ChangedFile& b) { return ChangedFile::comparePaths(a, b) < 0; });
            incremental.view.update(files, true, true);
            // A new list per round has no earlier rows to build on, which makes it the reference
            // for the one that is updated in place.
            FileListHarness rebuilt(mode);
            rebuilt.view.update(files, false, false);
            ASSERT_EQ(incremental.rows(), rebuilt.rows()) << "round " << round;
        }
    }
}

TEST(ChangedFilesDataSource, FewChangesKeepItemsManyRebuild)
{
    FileListHarness list(Mode::list);
    QStringList paths;
    // Padding to four digits makes the sorted order the numeric one, so mid(0, n) keeps the first
    // n rows and removes the tail.
    for (int i = 0; i < 600; ++i)
        paths.append(QStringLiteral("f%1").arg(i, 4, 10, QLatin1Char('0')));
    list.view.update(unstagedChanges(paths), false, false);
    // The address is compared after the update: the same pointer means that the row's item was
    // kept and not made again.
    const FileListViewItem* kept = list.model().root().child(0);
    QSignalSpy resets(&list.model(), &QAbstractItemModel::modelReset);

    // 299 changes go row by row and keep unchanged rows' items.
    list.view.update(unstagedChanges(paths.mid(0, 301)), true, true);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(list.model().root().child(0), kept);
    // No difference: nothing at all.
    QSignalSpy inserts(&list.model(), &QAbstractItemModel::rowsInserted);
    list.view.update(unstagedChanges(paths.mid(0, 301)), true, true);
    EXPECT_EQ(inserts.count() + resets.count(), 0);
    // 300 changes rebuild.
    list.view.update(unstagedChanges(paths.mid(0, 1)), true, true);
    EXPECT_EQ(resets.count(), 1);
}

TEST(ChangedFilesDataSource, RemovingLastFileOfAFolderRemovesTheFolder)
{
    FileListHarness list(Mode::tree);
    list.view.update(unstagedChanges({"a/b/c.txt", "z.txt"}), false, false);
    // The removed file lies in a collapsed folder two levels deep; both "b" and "a" have to go
    // with it.
    list.view.fileListController().outlineView()->collapseAll();
    list.view.update(unstagedChanges({"z.txt"}), false, true);
    EXPECT_EQ(list.rows(), QStringList({"z.txt 0"}));
}

TEST(FileListViewItem, ChangedFilesOfAFolderAndItsFileAreDistinct)
{
    FileListHarness list(Mode::tree);
    list.view.update(unstagedChanges({"a/b.txt", "a/c/d.txt", "e.txt"}), false, false);
    const FileListViewItem* folder = list.model().root().child(0);
    // Child 0 is the folder "c", as folders come first. Selecting "a" already covers b.txt and
    // c/d.txt, so adding b.txt again still gives two files and not three.
    const FileListViewItem* file = folder->child(1);
    ASSERT_EQ(file->title(), "b.txt");
    const std::vector<ChangedFile> files = FileListViewItem::changedFiles({folder, file});
    ASSERT_EQ(files.size(), 2u);
}
