#pragma once

#include "CommitView/FileLists/FileListView.h"
#include "Widgets/Layout/SlidingFilterPanel.h"

#include <QWidget>

#include <QPointer>

#include <memory>

class QTemporaryDir;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;

namespace krel {

// The file-list column of the commit view: the unstaged and the staged list, the buttons that
// move files between them, a filter for both, and drag and drop between the lists. What the user
// asks of the files goes to the owner as signals.
class StageFileViewController : public QWidget {
    Q_OBJECT
public:
    // The menus stay the owner's; the lists show them on a right click.
    StageFileViewController(QMenu* unstagedContextMenu, QMenu* stagedContextMenu, QWidget* parent = nullptr);
    ~StageFileViewController() override;

    FileListView* unstagedFileListView() const { return unstagedFileListView_; }
    FileListView* stagedFileListView() const { return stagedFileListView_; }
    QPushButton* stageButton() const { return stageButton_; }
    QPushButton* unstageButton() const { return unstageButton_; }
    QToolButton* toggleStageAllButton() const { return toggleStageAllButton_; }
    QToolButton* fileListViewSettingsPopUpButton() const { return settingsButton_; }
    QLabel* unstagedStatusLabel() const { return unstagedStatusLabel_; }
    FilterTextField* filterTextField() const { return filterPanel_->filterTextField(); }

    bool fileListsEnabled() const;
    // "Stage All" and "Unstage All" act on the files the filter shows: their titles say so.
    QString allFilesTitle(bool stage) const;
    void setFileListsEnabled(bool enabled);
    std::vector<const FileListViewItem*> selectedItems() const;
    void update(std::vector<krel::ChangedFile> unstaged, std::vector<krel::ChangedFile> staged);
    void restoreSelection();
    void selectPreviousFile();
    void selectNextFile();
    void updateUnstagedStatusLabel(bool hideUntracked, bool showIgnored);
    void toggleFilterPanel();
    void showFilterPanel();
    void hideFilterPanel();
    bool isFilterPanelOpen() const { return filterPanel_->isOpen(); }
    void updateStageButtons();
    void updateToggleStageAllButton();
    void updateLayoutMode();
    bool optionKeyPressed() const { return optionKeyPressed_; }
    void setOptionKeyPressed(bool pressed);

    // Button actions.
    void toggleStageAllButtonClicked();
    void stageButtonClicked();
    void stageFileButtonClicked();
    void unstageButtonClicked();

signals:
    void fileSelectionChanged();
    // Files dropped from the other list.
    void stageRequested(const std::vector<krel::ChangedFile>& files);
    void unstageRequested(const std::vector<krel::ChangedFile>& files);
    void toggleStagingOfSelectionRequested();
    // Space: the selected file's diff in a window of its own.
    void diffPopUpRequested();
    void stageSelectedFilesRequested();
    void unstageSelectedFilesRequested();
    void toggleStageAllRequested();
    void stageAllRequested();
    void unstageAllRequested();
    void stageAllUnstagedFilesRequested();
    void discardClickedFilesRequested();
    void openRequested(const std::vector<const FileListViewItem*>& items);
    void externalDiffRequested(const FileListViewItem* item);
    void copyPathsRequested(const std::vector<const FileListViewItem*>& items, bool fullPaths);
    // Before the settings button's menu or a list's context menu shows: the owner fills it.
    void settingsMenuAboutToShow(QMenu* menu);
    void contextMenuAboutToShow(QMenu* menu);
    // The work tree the lists' paths are relative to, for the paths a drag carries; none
    // leaves `*path` empty.
    void workTreePathRequested(QString* path) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    void focusList(FileListView* list);
    FileListView* activeList() const;
    FileListView* otherList(FileListView* list) const;
    void showContextMenu(FileListView* list, const QPoint& position);
    void connectList(FileListView* list);

    void copySelection(FileListView* view, bool optionKeyPressed);
    void listSelectionChanged(FileListView* view);
    void listColumnResized(FileListView* view);
    void diffSelection(FileListView* view);
    void openSelection(FileListView* view);
    QMimeData* dragData(FileListView* view, const std::vector<const FileListViewItem*>& items);
    // Files dragged from the other list move there.
    bool takeDrop(FileListView* view, const QMimeData* data);

    QPointer<QMenu> unstagedContextMenu_;
    QPointer<QMenu> stagedContextMenu_;
    SlidingFilterPanel* filterPanel_;
    QSplitter* splitView_;
    QToolButton* toggleStageAllButton_;
    QPushButton* stageButton_;
    QPushButton* unstageButton_;
    FileListView* unstagedFileListView_;
    FileListView* stagedFileListView_;
    QToolButton* settingsButton_;
    QLabel* unstagedStatusLabel_;
    bool stopHandlingSelectionEvents_ = false;
    bool stopThrowingSelectionDidChangeEvents_ = false;
    bool stopHandlingColumnSizeChangedEvents_ = false;
    bool optionKeyPressed_ = false;
    // Copies of files dragged to other applications; replaced by the next drag.
    std::shared_ptr<QTemporaryDir> dragCopies_;
};

} // namespace krel
