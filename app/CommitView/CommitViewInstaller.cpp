#include "CommitView/CommitViewInstaller.h"

#include "Commands/CommandSheets.h"
#include "CommitView/CommitController.h"
#include "CommitView/Ignore/AddGitIgnorePatternController.h"
#include "RepositoryTab/RepositoryController.h"

void installCommitView()
{
    krel::RepositoryController::commitViewFactory = [](krel::RepositoryController* controller) -> QWidget* {
        auto* view = new CommitController(controller);
        view->showPreparedMessage();
        return view;
    };
    krel::CommandSheets::addGitIgnorePattern = [](const krel::AddGitIgnorePatternSheetInput& input) {
        return new AddGitIgnorePatternController(input.gitModule, input.pattern);
    };
}
