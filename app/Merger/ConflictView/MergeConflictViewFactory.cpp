/*
 * Builds a conflict panel and fills it at once, or returns null when there is no content or no
 * repository status to take the state from.
 */
#include "Merger/ConflictView/MergeConflictViewFactory.h"

#include "Merger/ConflictView/MergeConflictViewController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

QWidget* makeMergeConflictView(RepositoryController* controller, const DiffContentPtr& content, bool isResolved)
{
    if (!controller || !controller->document()->repositoryStatus() || !content)
        return nullptr;
    // Created without a parent, so the caller has to take ownership.
    auto* view = new MergeConflictViewController(controller);
    view->setAutoFillBackground(true);
    view->showConflict(content, controller->document()->gitModule(), content->changedFile(),
                       controller->document()->repositoryStatus()->repositoryState, isResolved);
    return view;
}

} // namespace krel
