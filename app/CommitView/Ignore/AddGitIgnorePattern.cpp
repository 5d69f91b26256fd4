#include "CommitView/Ignore/AddGitIgnorePattern.h"

#include "Commands/CommandSupport.h"
#include "CommitView/Ignore/AddGitIgnorePatternController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void AddGitIgnorePattern::execute(RepositoryController* controller, const QString& pattern) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::presentSheet(controller, new AddGitIgnorePatternController(controller->document()->gitModule(), pattern),
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
