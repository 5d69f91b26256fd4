#include "CommitView/CommitViewInstaller.h"

#include "CommitView/CommitController.h"
#include "Git/GitModule.h"
#include "RepositoryTab/RepositoryController.h"

void installCommitView()
{
    krel::RepositoryController::commitViewFactory = [](krel::RepositoryController* controller) -> QWidget* {
        auto* view = new CommitController(controller);
        if (controller->gitModule())
            view->setCommitMessage(controller->gitModule()->loadPreparedCommitMessage());
        return view;
    };
}
