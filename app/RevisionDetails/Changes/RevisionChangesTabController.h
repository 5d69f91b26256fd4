#pragma once

#include "CommitView/FileLists/FileListView.h"
#include "Diff/File/DiffPopUpWindowController.h"
#include "Diff/File/FileDiffView.h"
#include "RevisionDetails/Common/LatestLoad.h"
#include "RevisionDetails/Common/RevisionDetailsControllerMode.h"
#include "RevisionDetails/Common/RevisionDetailsTabItem.h"
#include "Widgets/Layout/SlidingFilterPanel.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QMenu;
class QSplitter;
class QToolButton;

namespace krel {

class FallbackView;
class RepositoryController;

// The Changes tab: the changed files of what the pane shows in a filterable list beside the diff
// of the selected file, and on request the same diff in a pop-up window that follows the list.
// Diffs are read in background jobs; only the newest selection's diff is shown.
class RevisionChangesTabController : public QWidget, public RevisionDetailsTabItem {
    Q_OBJECT
public:
    RevisionChangesTabController(RepositoryController* repositoryController, RevisionDetailsControllerMode mode,
                                 QWidget* parent = nullptr);
    ~RevisionChangesTabController() override;

    using QWidget::show;
    QWidget* tabView() override { return this; }
    QWidget* keysTarget() override;
    void show(const GitModulePtr& gitModule, const FullRevisionDetailsPtr& fullRevisionDetails,
              const std::shared_ptr<const RevisionDiffTarget>& target) override;

    // The first clicked item, else the first selected one.
    const FileListViewItem* focusedItem() const;
    bool showEntireFile() const;
    void selectFile(const QString& path);

    void toggleFilterPanel();
    void showFilterPanel();
    void hideFilterPanel();
    void showQuickLook();
    void closeQuickLook();
    void reloadDiff();
    void applyFileListLayout();
    // The context menu for a click on `clicked` (invalid: no row).
    void fillFileMenu(QMenu* menu, const QModelIndex& clicked);

    FileListView* fileListView() const { return fileListView_; }
    FileDiffView* fileDiffView() const { return fileDiffView_; }
    FilterTextField* filterTextField() const { return filterPanel_->filterTextField(); }
    int filterPanelHeight() const { return filterPanel_->panelHeight(); }
    QToolButton* settingsButton() const { return settingsButton_; }
    DiffPopUpWindowController* diffPopUpWindowController() const { return diffPopUp_; }
    bool isLoadingDiff() const { return diffLoad_.isRunning(); }
    const std::shared_ptr<const RevisionDiffTarget>& target() const { return target_; }

signals:
    // The diff pane shows the selection's diff (or nothing).
    void diffShown();
    // "Show in File Tree" was chosen for the path.
    void fileTreeRequested(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void copySelectedPaths(bool fullPaths);
    void openSelectedSubmodule();
    void openSelectedFile();

    void startDiff(const ChangedFile& file);
    void showDiffResult(const std::optional<FileDiffView::Result>& result);
    void openInExternalDiff();
    bool handleKey(QKeyEvent* event);
    int tabWidth() const;

    QPointer<RepositoryController> repositoryController_;
    const RevisionDetailsControllerMode mode_;
    GitModulePtr gitModule_;
    FullRevisionDetailsPtr fullRevisionDetails_;
    std::shared_ptr<const RevisionDiffTarget> target_;

    SlidingFilterPanel* filterPanel_;
    QToolButton* settingsButton_;
    FileListView* fileListView_;
    FileDiffView* fileDiffView_;
    QSplitter* listAndDiff_;
    // In place of the list and diff while the commit changes no file.
    FallbackView* noChangesView_;
    QPointer<DiffPopUpWindowController> diffPopUp_;
    LatestLoad diffLoad_;

    // What the running diff read was asked for.
    struct DiffRequest {
        std::shared_ptr<const RevisionDiffTarget> target;
        ChangedFile file;
        int contextSize;
        bool ignoreWhitespaces;
        bool entireFile;
        bool operator==(const DiffRequest& other) const
        {
            return target == other.target && file == other.file && file.oldPath() == other.file.oldPath() &&
                   contextSize == other.contextSize && ignoreWhitespaces == other.ignoreWhitespaces &&
                   entireFile == other.entireFile;
        }
    };
    std::optional<DiffRequest> diffRequest_;
};

} // namespace krel
