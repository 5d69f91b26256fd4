/*
 * Assigns two function hooks through which other parts get a merge widget: one builds the merge
 * sheet, the other the conflict view for a diff pane. Both read the repository state from the
 * controller's document when they are called, not when they are installed.
 */
#include "Merger/MergerInstaller.h"

#include "Commands/CommandSheets.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Merger/ConflictView/MergeConflictViewController.h"
#include "Merger/SideBySideMergeController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void installMerger()
{
    CommandSheets::sideBySideMerge = [](const SideBySideMergeSheetInput& input) -> KrelSheetController* {
        const RepositoryController* controller = input.repositoryController;
        // Stays empty without a controller or a status; the sheet is still built and then skips
        // the setup of its side check boxes.
        std::optional<RepositoryState> state;
        if (controller && controller->document()->repositoryStatus())
            state = controller->document()->repositoryStatus()->repositoryState;
        return new SideBySideMergeController(input.repositoryController, input.gitModule, input.changedFile,
                                             std::move(state));
    };
    CommitFileDiffView::conflictViewFactory = [](RepositoryController* controller, const DiffContentPtr& content,
                                                 bool isResolved) -> QWidget* {
        // The state is dereferenced below, so here a missing status gives null instead of a
        // widget.
        if (!controller || !controller->document()->repositoryStatus() || !content)
            return nullptr;
        auto* view = new MergeConflictViewController(controller);
        view->setAutoFillBackground(true);
        view->showConflict(content, controller->document()->gitModule(), content->changedFile(),
                           controller->document()->repositoryStatus()->repositoryState, isResolved);
        return view;
    };
}

} // namespace krel
