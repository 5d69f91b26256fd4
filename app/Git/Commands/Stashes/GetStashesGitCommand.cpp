/*
 * Reads the stash list from the main git directory, which linked work trees share.
 */
#include "Git/Commands/Stashes/GetStashesGitCommand.h"

#include "Extensions/Bt/BtStashList.h"

krel::GitResult<std::vector<std::shared_ptr<const StashRevision>>>
GetStashesGitCommand::execute(const GitModule& gitModule)
{
    return BtStashList::read(gitModule.path(), gitModule.mainGitDirectory());
}
