/*
 * Cherry-picks a list of commits with one git command and steps past picks that come out empty.
 * execute builds the arguments, runs git and hands the outcome to skippingEmptyPicks, which asks
 * isEmptyCherryPick after each answer whether to skip once more.
 */
#include "Git/Commands/Sequencer/CherryPickGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Signing.h"

using krel::ResultError;

bool CherryPickGitCommand::isEmptyCherryPick(const ResultError& error)
{
    // An empty pick is told from other failures only by git's English message, so a translated or
    // reworded message counts as an ordinary error.
    return error.kind == ResultError::Kind::gitUnknownError && error.exitStatus != 0 &&
           (error.stderrText.contains(QLatin1String("nothing to commit, working tree clean")) ||
            error.stderrText.contains(
                QLatin1String("The previous cherry-pick is now empty, possibly due to conflict resolution.")));
}

krel::GitResult<std::monostate> CherryPickGitCommand::skippingEmptyPicks(const GitModule& gitModule,
                                                                         krel::GitResult<std::monostate> outcome,
                                                                         const std::shared_ptr<krel::JobMonitor>& monitor)
{
    while (!outcome.ok() && isEmptyCherryPick(outcome.error())) {
        if (monitor && monitor->state() == krel::JobMonitorState::canceled)
            return ResultError(ResultError::Kind::canceled);
        // --skip also goes on with the remaining commits, so its answer may be the next empty pick
        // and is tested again.
        outcome = runOperationInModule(gitModule, {QStringLiteral("cherry-pick"), QStringLiteral("--skip")});
    }
    return outcome;
}

krel::GitResult<std::monostate> CherryPickGitCommand::execute(GitModule& gitModule, const std::vector<Sha>& revisions,
                                                              bool noCommit, bool appendOriginSha,
                                                              std::optional<int> parent,
                                                              const std::shared_ptr<krel::JobMonitor>& monitor)
{
    QStringList options = mainlineOption(parent);
    if (noCommit)
        options << QStringLiteral("--no-commit");
    if (appendOriginSha)
        options << QStringLiteral("-x");
    QStringList arguments = signingCommand(gitModule, QStringLiteral("cherry-pick"), options);
    // Git applies the commits in the order given here.
    for (const Sha& sha : revisions)
        arguments << sha.hexString();
    return skippingEmptyPicks(gitModule, runOperationInModule(gitModule, arguments, {.monitor = monitor}), monitor);
}
