#pragma once

#include "CommitView/FileLists/FileListView.h"
#include "Widgets/SlidingFilterPanel.h"

#include <QWidget>

#include <QPointer>

#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTemporaryDir;
class QToolButton;
class StageFileViewDelegate;

// The file-list column of the commit view: the unstaged and the staged list, the buttons that
// move files between them, a filter for both, and drag and drop between the lists.
class StageFileViewController : public QWidget {
    Q_OBJECT
public:
    // The menus stay the owner's; the lists show them on a right click.
    StageFileViewController(StageFileViewDelegate* delegate, QMenu* unstagedContextMenu, QMenu* stagedContextMenu,
                            QWidget* parent = nullptr);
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
    void setFileListsEnabled(bool enabled);
    std::vector<const FileListViewItem*> selectedItems() const;
    void update(std::vector<ChangedFile> unstaged, std::vector<ChangedFile> staged);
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    void focusList(FileListView* list);
    FileListView* activeList() const;
    FileListView* otherList(FileListView* list) const;
    void showContextMenu(FileListView* list, const QPoint& position);
    void connectList(FileListView* list);

    void copyRequested(FileListView* view, bool optionKeyPressed);
    void selectionChanged(FileListView* view);
    void columnResized(FileListView* view);
    void diffRequested(FileListView* view);
    void openRequested(FileListView* view);
    QMimeData* dragData(FileListView* view, const std::vector<const FileListViewItem*>& items);
    // Files dragged from the other list move there.
    bool takeDrop(FileListView* view, const QMimeData* data);

    StageFileViewDelegate* delegate_;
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
