/*
 * Sets a static hook through which the diff pane builds conflict panels, so installMerger has to
 * run before the pane first needs one.
 */
#include "Merger/ConflictView/MergerInstaller.h"

#include "Diff/File/CommitFileDiffView.h"
#include "Merger/ConflictView/MergeConflictViewController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void installMerger()
{
    CommitFileDiffView::conflictViewFactory = [](RepositoryController* controller, const DiffContentPtr& content,
                                                 bool isResolved) -> QWidget* {
        // The status is dereferenced below, so its absence ends here with null.
        if (!controller || !controller->document()->repositoryStatus() || !content)
            return nullptr;
        // Has no parent yet: whoever calls the factory owns it.
        auto* view = new MergeConflictViewController(controller);
        view->setAutoFillBackground(true);
        view->showConflict(content, controller->document()->gitModule(), content->changedFile(),
                           controller->document()->repositoryStatus()->repositoryState, isResolved);
        return view;
    };
}

} // namespace krel
