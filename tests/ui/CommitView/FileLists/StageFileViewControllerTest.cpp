/*
 * Checks the pair of lists for unstaged and staged files: their shared selection, buttons, filter,
 * drags and keys. The controller changes nothing in a repository here; it emits requests, which
 * the recording owner notes in order along with the files that came with them. Tests fill both
 * lists through one update() call, act on a list, a button or a model, and compare the recorded
 * calls. Drags are tried without a mouse, by taking the mime data from one model and offering it
 * to the other.
 */
#include "CommitView/FileLists/FileListDragData.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "Widgets/DragAndDrop/DraggedFileCopies.h"
#include "Widgets/TextFields/FilterTextField.h"
#include "Widgets/TextFields/TextFieldWithFirstResponderEvent.h"
#include "ui/CommitView/ChangedFileListFixtures.h"
#include "ui/UiApplication.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace krel;

using namespace krel::test;

namespace {

// What the lists ask of their owner, in order.
struct RecordingStagingOwner : QObject {
    // Empty until a test sets it; the lists get it by asking, not when they are built.
    QString workTree;
    QStringList calls;
    // Holds the files of the latest stage request only, as each request overwrites the one before.
    std::vector<ChangedFile> staged;
    std::vector<ChangedFile> unstaged;

    void listen(StageFileViewController& lists)
    {
        using L = StageFileViewController;
        // The answer is written through the pointer while the signal is being emitted. This works
        // because sender and receiver share a thread, so the slot runs before the emit returns.
        connect(&lists, &L::workTreePathRequested, this, [this](QString* path) { *path = workTree; });
        connect(&lists, &L::stageRequested, this, [this](const std::vector<ChangedFile>& files) {
            staged = files;
            calls.append("stage");
        });
        connect(&lists, &L::unstageRequested, this, [this](const std::vector<ChangedFile>& files) {
            unstaged = files;
            calls.append("unstage");
        });
        // Signals without arguments share one signature, so a table of member pointers and names
        // can connect them all in one loop.
        const std::pair<void (L::*)(), const char*> plain[] = {
            {&L::fileSelectionChanged, "selection"},
            {&L::toggleStagingOfSelectionRequested, "toggle"},
            {&L::unstageSelectedFilesRequested, "unstageSelected"},
            {&L::stageSelectedFilesRequested, "stageSelected"},
            {&L::toggleStageAllRequested, "toggleAll"},
            {&L::unstageAllRequested, "unstageAll"},
            {&L::stageAllRequested, "stageAll"},
            {&L::stageAllUnstagedFilesRequested, "stageAllUnstaged"},
            {&L::discardClickedFilesRequested, "discard"},
        };
        for (const auto& [signal, name] : plain)
            connect(&lists, signal, this, [this, name = QString::fromLatin1(name)] { calls.append(name); });
        // These lambdas take no arguments, which Qt allows for a signal that passes some: only the
        // fact of the request is recorded.
        connect(&lists, &L::openRequested, this, [this] { calls.append("open"); });
        connect(&lists, &L::externalDiffRequested, this, [this] { calls.append("diff"); });
        connect(&lists, &L::copyPathsRequested, this, [this] { calls.append("copy"); });
        connect(&lists, &L::settingsMenuAboutToShow, this, [this] { calls.append("settingsMenu"); });
        connect(&lists, &L::contextMenuAboutToShow, this, [this] { calls.append("contextMenu"); });
    }
};

ChangedFile stagedChange(const QString& path)
{
    return ChangedFile(std::nullopt, path, ChangedFile::Status::modified, ChangedFile::Status::none, false);
}

// The order of the members matters. The application comes before any widget, and the owner and the
// menus come before the lists that use them; destruction runs in reverse, so the lists go first.
struct StagingHarness {
    QApplication& application = uiApplication();
    RecordingStagingOwner owner;
    QMenu unstagedMenu;
    QMenu stagedMenu;
    StageFileViewController lists{&unstagedMenu, &stagedMenu};
    StagingHarness() { owner.listen(lists); }
    FileListViewController& unstaged() { return lists.unstagedFileListView()->fileListController(); }
    FileListViewController& staged() { return lists.stagedFileListView()->fileListController(); }
};

} // namespace

TEST(StageFileViewController, SelectionIsExclusiveAndReportedOnce)
{
    StagingHarness h;
    // Both lists are filled in this one call, and still only one change of selection is reported.
    h.lists.update(unstagedChanges({"a.txt", "b.txt"}), {stagedChange("c.txt")});
    EXPECT_EQ(h.owner.calls, QStringList{"selection"});
    h.unstaged().select("a.txt");
    h.owner.calls.clear();
    // Two lists change here, as "a.txt" loses the selection and "c.txt" gains it. The owner hears
    // of it once, and the buttons follow to the staged side.
    h.staged().select("c.txt");
    EXPECT_EQ(h.owner.calls, QStringList{"selection"});
    EXPECT_FALSE(h.lists.unstagedFileListView()->hasSelection());
    EXPECT_TRUE(h.lists.unstageButton()->isEnabled());
    EXPECT_FALSE(h.lists.stageButton()->isEnabled());

    // A new status keeps the selection and reports once, after both lists changed.
    h.owner.calls.clear();
    // "c.txt" moves from row 0 to row 1, so the selection has to follow the file and not the row.
    h.lists.update(unstagedChanges({"a.txt"}), {stagedChange("b.txt"), stagedChange("c.txt")});
    EXPECT_EQ(h.owner.calls, QStringList{"selection"});
    EXPECT_EQ(h.lists.selectedItems().front()->path(), "c.txt");
}

TEST(StageFileViewController, ButtonsFollowOptionKeyAndListContents)
{
    StagingHarness h;
    EXPECT_FALSE(h.lists.toggleStageAllButton()->isEnabled());
    // With only staged files left to act on, the shared button offers to unstage.
    h.lists.update({}, {stagedChange("c.txt")});
    EXPECT_EQ(h.lists.toggleStageAllButton()->toolTip(), "Unstage All");
    EXPECT_EQ(h.lists.toggleStageAllButton()->property("imageName").toString(), "UnstageAllIcon");
    // With both lists empty the button is disabled but keeps its last wording, so it does not flip
    // to "Stage All" for nothing.
    h.lists.update({}, {});
    EXPECT_FALSE(h.lists.toggleStageAllButton()->isEnabled());
    EXPECT_EQ(h.lists.toggleStageAllButton()->toolTip(), "Unstage All");

    h.lists.update(unstagedChanges({"a.txt"}), {});
    EXPECT_EQ(h.lists.toggleStageAllButton()->toolTip(), "Stage All");
    EXPECT_FALSE(h.lists.stageButton()->isEnabled());
    // Without the key, Stage needs a selection, and there is none. With it the buttons act on
    // whole lists, so each depends on its list having files: one unstaged file enables the first,
    // and no staged file leaves the second disabled.
    h.lists.setOptionKeyPressed(true);
    EXPECT_EQ(h.lists.stageButton()->text(), "Stage All");
    EXPECT_EQ(h.lists.unstageButton()->text(), "Unstage All");
    EXPECT_TRUE(h.lists.stageButton()->isEnabled());
    EXPECT_FALSE(h.lists.unstageButton()->isEnabled());
    h.lists.stageButton()->click();
    EXPECT_EQ(h.owner.calls.last(), "stageAllUnstaged");
    h.lists.setOptionKeyPressed(false);
    EXPECT_EQ(h.lists.stageButton()->text(), "Stage");
    // Once the lists are disabled, even a selected file does not enable Stage.
    h.lists.setFileListsEnabled(false);
    h.unstaged().select("a.txt");
    EXPECT_FALSE(h.lists.stageButton()->isEnabled());
}

TEST(StageFileViewController, FilterReachesBothListsAfterTheDelay)
{
    StagingHarness h;
    h.lists.update(unstagedChanges({"src/a.c", "doc/b"}), {stagedChange("src/c.c")});
    h.lists.showFilterPanel();
    EXPECT_TRUE(h.lists.isFilterPanelOpen());
    QTest::keyClicks(h.lists.filterTextField()->textField(), "src");
    // Read straight after the typing: the text is in the field but has not reached the lists yet.
    EXPECT_EQ(h.unstaged().filterString(), QString());
    ASSERT_TRUE(waitFor([&] { return h.unstaged().filterString() == "src"; }));
    EXPECT_EQ(h.staged().filterString(), "src");
    // One of the two unstaged paths contains "src"; "doc/b" is filtered out.
    EXPECT_EQ(h.unstaged().dataSource().filteredChangedFiles().size(), 1u);
    // Closing the panel also clears the filter, so no files stay hidden behind a field that can no
    // longer be seen.
    h.lists.toggleFilterPanel();
    EXPECT_FALSE(h.lists.isFilterPanelOpen());
    ASSERT_TRUE(waitFor([&] { return h.staged().filterString().isEmpty(); }));
}

TEST(StageFileViewController, DropsCarryFilesNotRows)
{
    StagingHarness h;
    h.lists.update({unstagedChange("a.txt"), unstagedChange("b.txt", ChangedFile::ChangeType::unmerged),
                    unstagedChange("c.txt")},
                   {});
    auto* unstagedView = h.lists.unstagedFileListView();
    auto& model = h.unstaged().dataSource();
    // The model hands over a new object that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<QMimeData> drag(model.mimeData({model.index(2, 0)}));
    ASSERT_TRUE(drag);
    // The list changes under the drag: the dragged file moves to another row.
    h.lists.update({unstagedChange("0.txt"), unstagedChange("a.txt"), unstagedChange("c.txt")}, {});
    auto& stagedModel = h.staged().dataSource();
    // Row and column of -1 mean a drop on the list as a whole and not at a place between rows.
    ASSERT_TRUE(stagedModel.canDropMimeData(drag.get(), Qt::MoveAction, -1, -1, {}));
    ASSERT_TRUE(stagedModel.dropMimeData(drag.get(), Qt::MoveAction, -1, -1, {}));
    // The request carries the file that was picked up, although the list was replaced between the
    // drag and the drop.
    ASSERT_EQ(h.owner.staged.size(), 1u);
    EXPECT_EQ(h.owner.staged.front().path(), "c.txt");

    // A list never takes its own rows, nor drops between rows.
    EXPECT_FALSE(model.canDropMimeData(drag.get(), Qt::MoveAction, -1, -1, {}));
    EXPECT_FALSE(stagedModel.canDropMimeData(drag.get(), Qt::MoveAction, 0, -1, {}));
    (void)unstagedView;
}

TEST(StageFileViewController, OnlyUnmergedFilesAreRefused)
{
    StagingHarness h;
    h.lists.update({unstagedChange("a.txt"), unstagedChange("b.txt", ChangedFile::ChangeType::unmerged)}, {});
    auto& model = h.unstaged().dataSource();
    auto& stagedModel = h.staged().dataSource();
    // Row 1 is the unmerged file. Alone it is refused, but together with "a.txt" the drop is taken
    // and the request carries both files: the unmerged one is not filtered out.
    std::unique_ptr<QMimeData> unmergedOnly(model.mimeData({model.index(1, 0)}));
    EXPECT_FALSE(stagedModel.dropMimeData(unmergedOnly.get(), Qt::MoveAction, -1, -1, {}));
    std::unique_ptr<QMimeData> mixed(model.mimeData({model.index(0, 0), model.index(1, 0)}));
    EXPECT_TRUE(stagedModel.dropMimeData(mixed.get(), Qt::MoveAction, -1, -1, {}));
    EXPECT_EQ(h.owner.staged.size(), 2u);
}

TEST(StageFileViewController, OtherApplicationsGetCopiesInAPrivateFolder)
{
    StagingHarness h;
    QTemporaryDir workTree;
    // The lists ask for this path to find the files they copy.
    h.owner.workTree = workTree.path();
    QDir(workTree.path()).mkpath("dir");
    for (const char* name : {"a.txt", "dir/b.txt"}) {
        QFile file(workTree.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    // "gone.txt" is listed but was never written, so it stands for a deleted file.
    h.lists.update(unstagedChanges({"a.txt", "dir/b.txt", "gone.txt"}), {});
    auto& model = h.unstaged().dataSource();
    // Tree rows: dir/, b.txt, a.txt, gone.txt.
    std::unique_ptr<QMimeData> drag(model.mimeData({model.index(0, 0), model.index(1, 0), model.index(2, 0)}));
    ASSERT_TRUE(drag->hasUrls());
    // The copies are made as the drag starts; the drop comes later.
    ASSERT_TRUE(waitFor([&] { return qobject_cast<DraggedFileCopies*>(drag.get())->copiesReady(); }));
    const QList<QUrl> urls = drag->urls();
    ASSERT_EQ(urls.size(), 2); // the deleted file has nothing to copy
    for (const QUrl& url : urls) {
        const QString copy = url.toLocalFile();
        EXPECT_FALSE(copy.startsWith(workTree.path()));
        EXPECT_TRUE(QFileInfo::exists(copy));
        struct stat folder {};
        // Two steps up from the copy is the folder that holds this drag's copies.
        const QString root = QFileInfo(QFileInfo(copy).absolutePath()).absolutePath();
        ASSERT_EQ(stat(QFile::encodeName(root).constData(), &folder), 0);
        // The mask keeps just the permission bits, and 0700 means that only the user can list or
        // open the folder.
        EXPECT_EQ(folder.st_mode & 0777, 0700u) << root.toStdString();
    }
    // The first URL is the folder itself, copied with its contents and not as an empty directory.
    EXPECT_TRUE(QFileInfo::exists(urls[0].toLocalFile() + "/b.txt"));
}

TEST(StageFileViewController, KeysReachTheOwner)
{
    StagingHarness h;
    h.lists.update(unstagedChanges({"a.txt"}), {});
    h.lists.show();
    h.lists.activateWindow();
    // Focus and shortcuts depend on an active window, so the keys wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.lists));
    h.unstaged().select("a.txt");
    auto* outline = h.unstaged().outlineView();
    outline->setFocus();
    // Drops the call made by selecting the file.
    h.owner.calls.clear();
    // Return and Ctrl+S both toggle the selected file, Ctrl+Alt+Shift+S toggles all, and Delete
    // and Ctrl+Shift+D both ask to discard: five keys, five calls.
    QTest::keyClick(outline, Qt::Key_Return);
    QTest::keyClick(outline, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(outline, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(outline, Qt::Key_Delete);
    QTest::keyClick(outline, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(h.owner.calls, QStringList({"toggle", "toggle", "toggleAll", "discard", "discard"}));
}
