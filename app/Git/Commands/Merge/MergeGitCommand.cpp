#include "Git/Commands/Merge/MergeGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Signing.h"
#include "Git/GitModule.h"

krel::GitResult<std::monostate> MergeGitCommand::execute(GitModule& gitModule, const Reference& source,
                                                         MergeType option,
                                                         const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const auto signingKey = gitModule.settings().values().signingKey;
    QStringList arguments = gpgProgramArguments(signingKey);
    arguments << QStringLiteral("merge") << mergeArguments(option);
    if (signingKey)
        arguments << "--gpg-sign=" + *signingKey;
    arguments << QStringLiteral("--end-of-options") << source.name();
    return runOperationInModule(gitModule, arguments, {.monitor = monitor});
}
