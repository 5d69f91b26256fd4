#include "RepositoryManager/RepositoryManagerController.h"

#include "Git/Commands/Repository/Repository.h"
#include "Git/RepositoryList/RepositoryScan.h"
#include "RepositoryManager/RepositoryDetailsController.h"
#include "RepositoryManager/RepositoryManagerSidebarController.h"
#include "Widgets/DragAndDrop/DragOperationHostView.h"
#include "Widgets/DragAndDrop/DraggedFilePaths.h"

#include <QDropEvent>
#include <QVBoxLayout>

namespace krel {

RepositoryManagerController::RepositoryManagerController(RepositoryManagerSidebarController* sidebar,
                                                         RepositoryList& list, QWidget* parent)
    : QWidget(parent), sidebar_(sidebar), list_(list), dropView_(new DragOperationHostView(this)),
      details_(new RepositoryDetailsController(dropView_))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dropView_);
    auto* inner = new QVBoxLayout(dropView_);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(details_);
    if (sidebar_)
        sidebar_->setDetails(details_);

    connect(dropView_, &DragOperationHostView::dragCheckRequested, this, [](const QDropEvent& event, Qt::DropAction* action) {
        const auto paths = draggedFilePaths(event);
        *action = paths && !paths->isEmpty() ? Qt::CopyAction : Qt::IgnoreAction;
    });
    connect(dropView_, &DragOperationHostView::dropRequested, this, [this](const QDropEvent& event, bool* taken) {
        const auto paths = draggedFilePaths(event);
        *taken = paths && performDrop(*paths);
    });
}

bool RepositoryManagerController::performDrop(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    const GitDirectoryKind first = git::repository::directoryKind(paths.first());
    if (first != GitDirectoryKind::repository && first != GitDirectoryKind::worktree)
        return false;
    QPointer<RepositoryManagerSidebarController> sidebar = sidebar_;
    for (const QString& path : paths) {
        RepositoryScan::scanFolder(list_, path, this, [sidebar](int) {
            if (sidebar)
                sidebar->reloadData(true);
        });
    }
    return true;
}

} // namespace krel
