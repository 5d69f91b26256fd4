/*
 * Hands the file's path to the given details pane; without a pane nothing happens.
 */
#include "RevisionDetails/RevealFileInFileTree.h"

#include "RevisionDetails/RevisionDetailsController.h"

namespace krel {

void RevealFileInFileTree::execute(RevisionDetailsController* details, const ChangedFile& file) const
{
    if (details)
        details->showInFileTree(file.path());
}

} // namespace krel
