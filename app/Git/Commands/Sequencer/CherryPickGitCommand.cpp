#include "Git/Commands/Sequencer/CherryPickGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Signing.h"
#include "Git/GitModule.h"

using krel::ResultError;

bool CherryPickGitCommand::isEmptyCherryPick(const ResultError& error)
{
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
        outcome = runOperationInModule(gitModule, {QStringLiteral("cherry-pick"), QStringLiteral("--skip")});
    }
    return outcome;
}

krel::GitResult<std::monostate> CherryPickGitCommand::execute(GitModule& gitModule, const std::vector<Sha>& revisions,
                                                              bool noCommit, bool appendOriginSha,
                                                              std::optional<int> parent,
                                                              const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const auto signingKey = gitModule.settings().values().signingKey;
    QStringList arguments = gpgProgramArguments(signingKey);
    arguments << QStringLiteral("cherry-pick");
    if (parent)
        arguments << QStringLiteral("-m") << QString::number(*parent);
    if (noCommit)
        arguments << QStringLiteral("--no-commit");
    if (appendOriginSha)
        arguments << QStringLiteral("-x");
    if (signingKey)
        arguments << "--gpg-sign=" + *signingKey;
    for (const Sha& sha : revisions)
        arguments << sha.hexString();
    return skippingEmptyPicks(gitModule, runOperationInModule(gitModule, arguments, {.monitor = monitor}), monitor);
}
