#pragma once

#include <QPointer>
#include <QWidget>

class QDropEvent;

namespace krel {
class DragOperationHostView;

class RepositoryDetailsController;
class RepositoryList;
class RepositoryManagerSidebarController;

// The page a tab shows while no repository is open in it: the details of the repository chosen in
// the sidebar beside it. Repository folders dropped on it are searched and added.
class RepositoryManagerController : public QWidget {
    Q_OBJECT
public:
    RepositoryManagerController(RepositoryManagerSidebarController* sidebar, RepositoryList& list,
                                QWidget* parent = nullptr);

    RepositoryManagerSidebarController* sidebar() const { return sidebar_; }
    RepositoryDetailsController* repositoryDetailsController() const { return details_; }
    DragOperationHostView* dropView() const { return dropView_; }

    // A drag is taken when its first folder is a repository or worktree: then every folder
    // dropped is searched for repositories.
    bool performDrop(const QStringList& paths);

private:
    QPointer<RepositoryManagerSidebarController> sidebar_;
    RepositoryList& list_;
    DragOperationHostView* dropView_;
    RepositoryDetailsController* details_;
};

} // namespace krel
