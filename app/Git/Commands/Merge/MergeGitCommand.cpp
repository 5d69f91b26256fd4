/*
 * Runs `git merge` with the options of the chosen mode and hands back only success or git's error.
 */
#include "Git/Commands/Merge/MergeGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Signing.h"

using namespace krel;

krel::GitResult<std::monostate> MergeGitCommand::execute(GitModule& gitModule, const Reference& source,
                                                         MergeType option,
                                                         const std::shared_ptr<krel::JobMonitor>& monitor)
{
    QStringList arguments = signingCommand(gitModule, QStringLiteral("merge"), mergeArguments(option));
    // After this marker a branch name that starts with a dash is still read as a revision.
    arguments << QStringLiteral("--end-of-options") << source.name();
    return runOperationInModule(gitModule, arguments, {.monitor = monitor});
}
