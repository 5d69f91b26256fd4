#include "Merger/MergerInstaller.h"

#include "Diff/File/CommitFileDiffView.h"
#include "Merger/ConflictView/MergeConflictViewController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void installMerger()
{
    CommitFileDiffView::conflictViewFactory = [](RepositoryController* controller, const DiffContentPtr& content,
                                                 bool isResolved) -> QWidget* {
        if (!controller || !controller->repositoryStatus() || !content)
            return nullptr;
        auto* view = new MergeConflictViewController(controller);
        view->setAutoFillBackground(true);
        view->showConflict(content, controller->gitModule(), content->changedFile(),
                           controller->repositoryStatus()->repositoryState, isResolved);
        return view;
    };
}

} // namespace krel
