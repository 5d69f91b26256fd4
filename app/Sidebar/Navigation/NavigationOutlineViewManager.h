#pragma once

#include "Sidebar/Items/RepositoryTitleSidebarItem.h"

#include "Git/Status/RepositoryStatus.h"

#include <QObject>
#include <QPointer>


class QTreeView;

namespace krel {

class RepositoryController;
class SidebarModel;
class SidebarRepositoryTitleTableCellView;

// The small outline at the top of the sidebar: the repository's title (renamable, with a link
// to its parent repository) and the rows "Local Changes" and "All Commits", which switch the tab
// between the commit view and the revision list.
class NavigationOutlineViewManager : public QObject {
    Q_OBJECT
public:
    NavigationOutlineViewManager(RepositoryController* repositoryController, QTreeView* outlineView);
    ~NavigationOutlineViewManager() override;

    // Highlights "All Commits" or "Local Changes" without switching the view.
    void selectItem(bool allCommits);
    // Takes the highlight away without switching the view: a branch row below holds the selection.
    void clearHighlight();
    void updateRepositoryTitle(const std::optional<QString>& parentName, const std::optional<QString>& name,
                               const std::optional<QString>& path);
    void updateStatus(const RepositoryStatus* status);
    // Starts editing the title in place.
    void renameRepository();

    RepositoryTitleSidebarItem& repositoryTitleItem() { return repositoryTitleItem_; }
    SidebarItem& uncommittedChangesItem() const { return *uncommittedChangesItem_; }
    SidebarItem& allCommitsItem() const { return *allCommitsItem_; }
    SidebarRepositoryTitleTableCellView* titleCell() const { return titleCell_; }
    QTreeView* outlineView() const { return outlineView_; }

signals:
    // A row of this outline was chosen: the branch outline below gives up its selection.
    void itemChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createItems();
    void fitHeightToRows();
    void openSuperProject();
    void selectionChanged();
    void repositoryRenamed(const QString& name);
    void fillTitleMenu();
    void updateTitleCell();

    QPointer<RepositoryController> repositoryController_;
    QTreeView* outlineView_;
    SidebarModel* model_;
    RepositoryTitleSidebarItem repositoryTitleItem_;
    SidebarItem* uncommittedChangesItem_ = nullptr;
    SidebarItem* allCommitsItem_ = nullptr;
    SidebarRepositoryTitleTableCellView* titleCell_ = nullptr;
    bool selectionChangingInProgress_ = false;
};

} // namespace krel
