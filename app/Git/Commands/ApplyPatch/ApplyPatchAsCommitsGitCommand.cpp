/*
 * Runs git am with a three-way merge on a patch file, using arguments built by signingCommand, and
 * reports the end to the job monitor.
 */
#include "Git/Commands/ApplyPatch/ApplyPatchAsCommitsGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Signing.h"

krel::GitResult<std::monostate> ApplyPatchAsCommitsGitCommand::execute(GitModule& gitModule, const QString& patchPath,
                                                                       const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const QStringList arguments =
        signingCommand(gitModule, QStringLiteral("am"), {QStringLiteral("--3way"), patchPath});
    const auto outcome = runOperationInModule(gitModule, arguments, {.monitor = monitor});
    // The monitor is told of success or failure either way, so it must not be null; the caller
    // still gets git's own outcome.
    if (outcome.ok())
        monitor->succeed(QStringLiteral("Applied"));
    else
        monitor->fail(QStringLiteral("Cannot apply patch"));
    return outcome;
}
