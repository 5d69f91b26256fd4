#pragma once

#include "Sidebar/Items/SidebarItem.h"
#include "Sidebar/Items/SubmoduleSidebarItem.h"
#include "Sidebar/SidebarItemBuilder.h"

#include "Git/Repository/RepositoryData.h"
#include "Git/Status/RepositoryStatus.h"
#include "Jobs/WorkerTasks.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>

class QStackedWidget;
class QToolButton;
class QTreeView;

namespace krel {
class FilterTextField;

class BranchDragAndDrop;
class NavigationOutlineViewManager;
class RepositoryController;
class SidebarModel;
class SidebarOutlineView;

// The left column of a repository tab: the navigation rows, and the Branches tab with the
// outline of pinned references, branches, remotes, tags, stashes, submodules and worktrees
// under a filter field (the Search tab is filled by the revision search). Clicks on branches,
// tags and stashes select their commits; double clicks, drops and the row buttons run
// repository commands. Which folders are open is kept in the repository's settings.
class SidebarController : public QWidget {
    Q_OBJECT
public:
    explicit SidebarController(RepositoryController* repositoryController, QWidget* parent = nullptr);
    ~SidebarController() override;

    RepositoryController* repositoryController() const { return repositoryController_; }
    // The data the rows were built from.
    const RepositoryDataPtr& repositoryData() const { return repositoryData_; }
    NavigationOutlineViewManager* navigation() const { return navigation_; }
    SidebarOutlineView* outlineView() const { return outlineView_; }
    SidebarModel* model() const { return model_; }
    FilterTextField* filterTextField() const { return filterTextField_; }
    BranchDragAndDrop& dragAndDrop() const { return *dragAndDrop_; }
    QToolButton* branchesRadioButton() const { return branchesRadioButton_; }
    QToolButton* searchRadioButton() const { return searchRadioButton_; }
    // The pop-up button that adds branches, tags, remotes, stashes, submodules and worktrees.
    QToolButton* addButton() const { return addButton_; }
    QStackedWidget* tabView() const { return tabView_; }
    // The page of the Search tab, for the revision search.
    QWidget* searchTab() const { return searchTab_; }
    // The top-level rows, in display order.
    const std::vector<SidebarItem*>& items() const { return items_; }
    SidebarGroupItem& group(SidebarGroup group) const;

    void selectTab(bool search);
    // Stores the tab's new data and rebuilds, selecting the current branch when it changed.
    void setRepositoryData(RepositoryDataPtr data);
    // Rebuilds the rows from the stored data; `previous`: the data it replaced, if any.
    void rebuild(const RepositoryDataPtr& previous);
    // Whether the rows shown are those of the filter's text: typing builds them on a worker.
    bool showsFilteredRows() const { return shownRows_ == *requestedRows_; }
    void updateStatus(const RepositoryStatus* status);
    // Reveals and selects the current branch's row; the revision list stays as it is.
    void selectCurrentBranch();
    void saveExpandedItems();
    void restoreExpandedItems();

private:
    void setUpOutline();
    void filterChanged();
    // Puts in the rows `fillGroups` makes, then expands, selects and scrolls as before.
    void showRows(const RepositoryDataPtr& previous, const std::function<void()>& fillGroups);
    void createItems();
    QString filterText() const;
    SidebarGroups groups() const;
    bool allowsSelection(const QModelIndexList& proposed) const;
    QList<SidebarItem*> selectedItems() const;
    // Selects the commits of the selected references (or stash) in the list.
    void showSelectedReferences(bool focusList);
    void rowDoubleClicked(const QModelIndex& index);
    void cellButtonClicked(const QModelIndex& index, int button, Qt::KeyboardModifiers modifiers);
    void markSubmodules(const RepositoryStatus* status);
    void updateSubmodules(FolderSidebarItem& folder, const QHash<QString, SubmoduleSidebarItem::Changes>& changes);
    void expansionChanged();
    void selectRow(const SidebarItem* item);
    void clearSelection();
    // Highlights the navigation row of the view the tab now shows.
    void showContentView(bool allCommits);
    void showNavigationTitle();

    QPointer<RepositoryController> repositoryController_;
    RepositoryDataPtr repositoryData_;
    SidebarGroupRows groups_;
    std::vector<SidebarItem*> items_;
    QTreeView* navigationOutlineView_;
    NavigationOutlineViewManager* navigation_;
    QToolButton* branchesRadioButton_;
    QToolButton* searchRadioButton_;
    QToolButton* addButton_;
    QStackedWidget* tabView_;
    QWidget* searchTab_;
    FilterTextField* filterTextField_;
    SidebarOutlineView* outlineView_;
    SidebarModel* model_;
    std::unique_ptr<BranchDragAndDrop> dragAndDrop_;
    SidebarItemBuilder builder_;
    // The filter's builds, one at a time; a build that a newer one replaced before it began is skipped.
    std::shared_ptr<SidebarItemBuilder> filterBuilder_ = std::make_shared<SidebarItemBuilder>();
    WorkerTasks filterBuilds_{true};
    // Counts the builds asked for; the shown rows are of the one numbered shownRows_.
    std::shared_ptr<std::atomic<int>> requestedRows_ = std::make_shared<std::atomic<int>>(0);
    int shownRows_ = 0;
    bool updateRepositoryDataInProgress_ = false;
    bool outlineViewSelectionChangingInProgress_ = false;
};

} // namespace krel
