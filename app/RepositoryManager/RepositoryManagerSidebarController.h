#pragma once

#include "Git/RepositoryList/RepositoryTree.h"
#include "RepositoryManager/RepositoryDetailsController.h"
#include "RepositoryManager/RepositoryManagerHost.h"

#include <QItemSelection>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <optional>

class QFileDialog;
class QMenu;
class QMessageBox;

namespace krel {

class RepositoryList;
class RepositoryManagerOutlineView;
class RepositoryManagerSidebarModel;

// The repository manager's left column: recently opened repositories and every known one under
// its source folders, with what the user does with them (open, rename, remove, add, drop,
// rescan). Every change goes through the repository list, is saved at once and rebuilds the
// outline.
class RepositoryManagerSidebarController : public QWidget {
    Q_OBJECT
public:
    static constexpr int recentCount = 5;

    RepositoryManagerSidebarController(RepositoryList& list, RepositoryManagerHost& host, QWidget* parent = nullptr);

    RepositoryManagerOutlineView* outlineView() const { return outlineView_; }
    RepositoryManagerSidebarModel* model() const { return model_; }
    void setDetails(RepositoryDetailsController* details);

    // Builds the outline, selects the most recent repository and starts the rescan.
    void load();
    void reloadData(bool restoreSelection);
    // Checks the folders of the repositories at or below the item again (both sections without one).
    void refresh(RepositoryTreeItem* item = nullptr);
    bool selectRepository(const QString& path, RepositoryTreeItem* in);

    void openRepository(const RepositoryEntry& entry);
    // Repositories and worktrees are added as they are; other folders are searched.
    void addRepositories(const QStringList& paths);
    QMessageBox* confirmRemoveRepositories(const QStringList& paths);
    // Absolute folders, each ending with "/".
    QMessageBox* confirmRemoveFolders(const QStringList& folders);
    void beginRename(const QPersistentModelIndex& row);
    QFileDialog* showAddRepositoryPanel();
    void showRescanSheet();
    void startInitialRescan();

    // The clicked item alone when it is outside the selection, else the selected ones.
    QList<RepositoryTreeItem*> selectedOrClickedItems(const QModelIndex& clicked = {}) const;
    void fillMenu(QMenu* menu, const QList<RepositoryTreeItem*>& items);

signals:
    // The folder check of the rows has finished.
    void pathsChecked();

private:
    // A folder added that holds no repository: said, instead of nothing happening.
    QMessageBox* tellNothingFound(const QString& folder);
    void itemRenamed(RepositoryTreeItem* item, const QString& name);
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void showSelectionDetails();
    bool keyDown(int key);
    void showContextMenu(const QPoint& position);
    void selectRow(int row, bool hadSelection);
    void selectItem(const RepositoryTreeItem* item);
    void saveExpandedItems();
    void restoreExpandedItems();
    void removeRepositoriesConfirmed(const QStringList& paths);

    RepositoryList& list_;
    RepositoryManagerHost& host_;
    RepositoryManagerOutlineView* outlineView_;
    RepositoryManagerSidebarModel* model_;
    // A rebuild asked for while a rename editor was open, run once it closes; whether it restores the selection.
    std::optional<bool> deferredReload_;
    QPointer<RepositoryDetailsController> details_;
    QItemSelection acceptedSelection_;
    bool restoringExpansion_ = false;
    bool revertingSelection_ = false;
};

} // namespace krel
