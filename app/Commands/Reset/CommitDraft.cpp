#include "Commands/Reset/CommitDraft.h"

#include "Commands/CommandSupport.h"
#include "Git/Repository/RepositorySettings.h"
#include "RepositoryTab/RepositoryController.h"

using namespace krel;

namespace krel::CommitDraft {

void clearEditor(RepositoryController* controller)
{
    if (controller && controller->commitView() && CommandSupport::clearCommitEditor)
        CommandSupport::clearCommitEditor(controller->commitView());
}

void clearSavedDraft(RepositoryController* controller)
{
    if (controller && controller->document()->gitModule())
        RepositorySettings::saveDraftMessage(*controller->document()->gitModule(), QString());
}

} // namespace krel::CommitDraft
