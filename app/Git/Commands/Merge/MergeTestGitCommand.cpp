#include "Git/Commands/Merge/MergeTestGitCommand.h"

#include "Git/Commands/Merge/MergeTree.h"
#include "platform/Log.h"

using namespace krel;

krel::GitResult<MergeTestGitCommand::TestResult> MergeTestGitCommand::execute(const GitModule& gitModule,
                                                                              const Reference& source,
                                                                              const QString& destination)
{
    // The same merge machinery as "git merge" (renames, criss-cross histories), so the prediction
    // holds where a plain three-tree comparison would miss or invent conflicts.
    const auto conflict = mergeWouldConflict(gitModule, destination, source.fullReference());
    if (!conflict.ok()) {
        logWarning("Cannot test merging '" + source.fullReference() + "' into '" + destination +
                   "': " + conflict.error().description());
        return TestResult::unknown;
    }
    return conflict.value() ? TestResult::conflict : TestResult::success;
}
