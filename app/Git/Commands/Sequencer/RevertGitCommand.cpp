/*
 * Builds and runs one git revert, with signing and mainline options added where they apply.
 */
#include "Git/Commands/Sequencer/RevertGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Signing.h"

krel::GitResult<std::monostate> RevertGitCommand::execute(GitModule& gitModule, const Sha& sha, bool commit,
                                                          std::optional<int> parent,
                                                          const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // --no-edit accepts git's prepared message, so no editor opens and holds up the run.
    const QStringList options =
        mainlineOption(parent) << (commit ? QStringLiteral("--no-edit") : QStringLiteral("--no-commit"));
    QStringList arguments = signingCommand(gitModule, QStringLiteral("revert"), options);
    arguments << sha.hexString();
    return runOperationInModule(gitModule, arguments, {.monitor = monitor});
}
