/*
 * Fills five entries of CommandSheets with functions that build the git-flow and lean branching
 * sheets. A command passes an input struct to an entry and gets back a new sheet as a
 * KrelSheetController. installFlowSheetFactories has to run before these entries are used. Input
 * references may be null, and the sheets are then built as for a repository without branches.
 */
#include "FlowSheets/FlowSheetFactories.h"

#include "Commands/CommandSheets.h"
#include "FlowSheets/GitFlowFinishController.h"
#include "FlowSheets/GitFlowStartController.h"
#include "FlowSheets/GitflowInitController.h"
#include "FlowSheets/LeanBranchingFinishController.h"
#include "FlowSheets/LeanBranchingStartController.h"

namespace krel {

namespace {

// Turns null references into an empty list, so the three git-flow factories need no check of their
// own.
QList<LocalBranchPtr> localBranchesOf(const RepositoryReferencesPtr& references)
{
    return references ? references->localBranches() : QList<LocalBranchPtr>();
}

} // namespace

// The lambdas capture nothing, so they depend on no object's lifetime, and a second call just sets
// the same functions again. The sheets are created without a parent here.
void installFlowSheetFactories()
{
    CommandSheets::gitFlowInit = [](const GitFlowInitSheetInput& input) -> KrelSheetController* {
        return new GitflowInitController(input.gitModule, localBranchesOf(input.references));
    };
    CommandSheets::gitFlowStart = [](const GitFlowStartSheetInput& input) -> KrelSheetController* {
        return new GitFlowStartController(input.gitModule, input.kind, localBranchesOf(input.references));
    };
    CommandSheets::gitFlowFinish = [](const GitFlowFinishSheetInput& input) -> KrelSheetController* {
        return new GitFlowFinishController(input.gitModule, input.kind, localBranchesOf(input.references),
                                           input.branch);
    };
    // Lean branching sheets take the whole set of references rather than a branch list, so null is
    // replaced by RepositoryReferences::empty() before anything is dereferenced.
    CommandSheets::leanBranchingStart = [](const LeanBranchingStartSheetInput& input) -> KrelSheetController* {
        return new LeanBranchingStartController(
            {input.gitModule, input.submodulesToUpdate, input.workingDirectoryIsDirty,
             input.references ? *input.references : RepositoryReferences::empty()},
            input.mainBranch);
    };
    CommandSheets::leanBranchingFinish = [](const LeanBranchingFinishSheetInput& input) -> KrelSheetController* {
        return new LeanBranchingFinishController(
            input.gitModule, input.references ? *input.references : RepositoryReferences::empty(),
            input.submodulesToUpdate);
    };
}

} // namespace krel
