#include "Git/Commands/Sequencer/RevertGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Signing.h"
#include "Git/GitModule.h"

krel::GitResult<std::monostate> RevertGitCommand::execute(GitModule& gitModule, const Sha& sha, bool commit,
                                                          std::optional<int> parent,
                                                          const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const auto signingKey = gitModule.settings().values().signingKey;
    QStringList arguments = gpgProgramArguments(signingKey);
    arguments << QStringLiteral("revert");
    if (parent)
        arguments << QStringLiteral("-m") << QString::number(*parent);
    arguments << (commit ? QStringLiteral("--no-edit") : QStringLiteral("--no-commit"));
    if (signingKey)
        arguments << "--gpg-sign=" + *signingKey;
    arguments << sha.hexString();
    return runOperationInModule(gitModule, arguments, {.monitor = monitor});
}
