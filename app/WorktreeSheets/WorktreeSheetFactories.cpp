/*
 * Fills the CommandSheets hooks with functions that build the worktree and submodule sheets from
 * the input they are given.
 */
#include "WorktreeSheets/WorktreeSheetFactories.h"

#include "Commands/CommandSheets.h"
#include "WorktreeSheets/AddSubmoduleController.h"
#include "WorktreeSheets/AddWorktreeController.h"
#include "WorktreeSheets/RemoveWorktreeController.h"

namespace krel {

// Must run before a command uses one of these hooks. Each lambda captures nothing and returns a
// new sheet without showing it, which is left to the caller.
void installWorktreeSheetFactories()
{
    CommandSheets::addWorktree = [](const AddWorktreeSheetInput& input) -> KrelSheetController* {
        return new AddWorktreeController(input.gitModule, input.worktrees, input.localBranches);
    };
    CommandSheets::removeWorktree = [](const RemoveWorktreeSheetInput& input) -> KrelSheetController* {
        return new RemoveWorktreeController(input.gitModule, input.worktree);
    };
    CommandSheets::addSubmodule = [](const AddSubmoduleSheetInput& input) -> KrelSheetController* {
        return new AddSubmoduleController(input.gitModule);
    };
}

} // namespace krel
