#include "Commands/Revision/CompareRevisionToWorkingDirectory.h"

#include "Git/Diff/RevisionDiffTarget.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void CompareRevisionToWorkingDirectory::execute(RepositoryController* controller, const Sha& sha) const
{
    if (controller && controller->document()->gitModule())
        emit controller->selectedRevisionsShown(std::make_shared<RevisionDiffTarget::WorkingDirectory>(sha));
}

} // namespace krel
