/*
 * Wraps the commit's id in a working-directory diff target for the details pane; without a
 * repository, nothing happens.
 */
#include "Commands/Revision/CompareRevisionToWorkingDirectory.h"

#include "Git/Diff/RevisionDiffTarget.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::CompareRevisionToWorkingDirectory {

void execute(SheetHost& host, const Sha& sha)
{
    if (host.gitModule())
        host.showInDetails(std::make_shared<RevisionDiffTarget::WorkingDirectory>(sha));
}

} // namespace krel::CompareRevisionToWorkingDirectory
