/*
 * Places the details view inside a drop area and passes dropped folders to the sidebar. The drop
 * view answers two questions through out parameters: whether a drag may hover, and whether a drop
 * was taken. performDrop makes the real decision and leaves adding and reloading to the sidebar.
 */
#include "RepositoryManager/RepositoryManagerController.h"

#include "Git/Commands/Repository/Repository.h"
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
        // While dragging, any non-empty list of paths is welcome; the kind of folder is looked up
        // only on the drop.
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
    // Only the first path decides: a plain folder followed by a repository is refused, while the
    // reverse order passes both on.
    const GitDirectoryKind first = git::repository::directoryKind(paths.first());
    if (first != GitDirectoryKind::repository && first != GitDirectoryKind::worktree)
        return false;
    // The sidebar is held by a QPointer and may be gone; the drop is then reported as not taken.
    if (!sidebar_)
        return false;
    // As a drop on the list: a repository the user drops is added even when it was removed
    // before (its path is on the ignore list, which a scan of the folder skips without a word).
    sidebar_->addRepositories(paths);
    // Reloading comes after adding, so that the outline can include the new entries.
    sidebar_->reloadData(true);
    return true;
}

} // namespace krel
