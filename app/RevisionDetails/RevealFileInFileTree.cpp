#include "RevisionDetails/RevealFileInFileTree.h"

#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/RevisionDetailsController.h"

namespace krel {

void RevealFileInFileTree::execute(RepositoryController* controller, const ChangedFile& file) const
{
    if (!controller)
        return;
    if (auto* details = controller->commitDetailsContainer()->findChild<RevisionDetailsController*>())
        details->showInFileTree(file.path());
}

} // namespace krel
