/*
 * Merges `upstream` into the checked-out branch only if that is a fast-forward, then takes the
 * monitor's closing message from what git printed. One failure, local changes in the way, gets its
 * own kind; the rest go to the general classifier.
 */
#include "Git/Commands/Remotes/FastForwardGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Remotes/RemoteRun.h"
#include "Runs/Output/GitFailure.h"

using namespace krel;

using krel::ResultError;

krel::GitResult<std::monostate> FastForwardGitCommand::execute(const GitModule& gitModule, const QString& upstream,
                                                               const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (auto refused = remoterun::refuseOptionLike({upstream}))
        return *refused;
    const auto merged =
        runInModule(gitModule, {QStringLiteral("merge"), QStringLiteral("--ff-only"), upstream}, {.monitor = monitor});
    if (merged.ok()) {
        // The output is there to read because the run was given the same monitor. If neither
        // phrase is found, the result is still a success, but no closing message is set here.
        const QString output = monitor->output();
        if (remoterun::firstCapture(output, QStringLiteral(R"(^(Already up to date\.))")))
            monitor->succeed(QStringLiteral("Up to date"));
        else if (remoterun::firstCapture(output, QStringLiteral("^(Fast-forward)")))
            monitor->succeed(QStringLiteral("Fast-forwarded"));
        return std::monostate{};
    }
    const ResultError& error = merged.error();
    // Tested before classify() so that callers can tell this case apart by its kind.
    if (error.kind == ResultError::Kind::gitUnknownError &&
        error.stderrText.startsWith(
            QLatin1String("error: Your local changes to the following files would be overwritten by merge:")))
        return ResultError(ResultError::Kind::mergeLocalChangesWouldBeOverwritten, error.stderrText);
    return krel::GitFailure::classify(error);
}
