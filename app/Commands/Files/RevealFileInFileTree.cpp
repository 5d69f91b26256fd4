/*
 * Passes the file's path to the `showInFileTree` hook; nothing happens without a controller or a
 * hook.
 */
#include "Commands/Files/RevealFileInFileTree.h"

#include "Commands/CommandViews.h"

namespace krel {

void RevealFileInFileTree::execute(RepositoryController* controller, const ChangedFile& file) const
{
    if (controller && CommandViews::showInFileTree)
        CommandViews::showInFileTree(controller, file.path());
}

} // namespace krel
