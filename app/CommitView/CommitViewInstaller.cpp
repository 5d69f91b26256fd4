/*
 * Stores a static factory on RepositoryController; each view it builds has been told to show its
 * prepared message before it is returned.
 */
#include "CommitView/CommitViewInstaller.h"

#include "CommitView/CommitController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void installCommitView()
{
    krel::RepositoryController::commitViewFactory = [](krel::RepositoryController* controller) -> QWidget* {
        auto* view = new CommitController(controller);
        view->showPreparedMessage();
        return view;
    };
}

} // namespace krel
