#pragma once

#include "GitValues/Sha.h"
#include "RevisionDetails/Common/LatestLoad.h"
#include "RevisionDetails/Common/RevisionDetailsTabItem.h"
#include "RevisionDetails/FileTree/RevisionFileTreeModel.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QMenu;

namespace krel {

class FileContentView;
class InputEventHandlerTreeView;

class RepositoryController;

// The File Tree tab: a revision's whole tree, each folder read in the background when it is
// first opened, and the selected file's content at that revision. Files can be dragged out: their
// versions are written to a private folder and offered as a list of file URLs.
class RevisionFileTreeTabController : public QWidget, public RevisionDetailsTabItem {
    Q_OBJECT
public:
    explicit RevisionFileTreeTabController(RepositoryController* repositoryController, QWidget* parent = nullptr);

    using QWidget::show;
    QWidget* tabView() override { return this; }
    QWidget* keysTarget() override;
    void show(const GitModulePtr& gitModule, const FullRevisionDetailsPtr& fullRevisionDetails,
              const std::shared_ptr<const RevisionDiffTarget>& target) override;
    // Opens the folders down to `path` and selects it, once the tree is there.
    void reveal(const QString& path);

    // Builds the context menu for the item at `index`; empty without an item.
    void fillMenu(QMenu* menu, const QModelIndex& index);

    InputEventHandlerTreeView* outlineView() const { return outlineView_; }
    RevisionFileTreeModel* model() const { return model_; }
    FileContentView* fileContentView() const { return fileContentView_; }
    const std::optional<Sha>& sha() const { return sha_; }
    RevisionFileTreeItem* selectedItem() const;
    // Nothing is being read: the tree, a folder it waits for, or the selected file's content.
    bool isIdle() const;

signals:
    // The tree of a revision is shown, with the earlier selection back as far as it goes.
    void treeShown();
    // The content pane shows the selection.
    void contentShown();

private:
    // A path being opened, one name at a time, as folders arrive.
    struct PendingSelection {
        QStringList names;
        int step = 0;
        RevisionFileTreeItem* deepest = nullptr;
        bool restoringScroll = false;
        QPoint outlineScroll;
        QPoint contentScroll;
    };

    void fetch(RevisionFileTreeItem* folder);
    void continueSelection();
    void finishSelection();
    void selectionChanged();
    bool keyDown(QKeyEvent* event);
    void doubleClicked(const QModelIndex& index);
    QMimeData* writeItems(const std::vector<const RevisionFileTreeItem*>& items) const;
    QString workingCopyPath(const RevisionFileTreeItem& item) const;

    QPointer<RepositoryController> repositoryController_;
    GitModulePtr gitModule_;
    std::optional<Sha> sha_;
    int generation_ = 0;
    int pendingFetches_ = 0;
    std::optional<PendingSelection> pendingSelection_;
    // Where the content pane scrolls once the restored selection's content is there.
    std::optional<QPoint> contentScroll_;
    LatestLoad rootLoad_;
    LatestLoad contentLoad_;

    InputEventHandlerTreeView* outlineView_;
    RevisionFileTreeModel* model_;
    FileContentView* fileContentView_;
};

} // namespace krel
