#include "Git/Commands/Rebase/Rebase.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Signing.h"

namespace git::rebase {

krel::GitResult<std::monostate> onto(GitModule& gitModule, const QString& upstream,
                                     const std::optional<QString>& branch, Options options,
                                     const std::shared_ptr<krel::JobMonitor>& monitor)
{
    QStringList flags;
    if (options.autostash)
        flags << QStringLiteral("--autostash");
    if (options.updateRefs)
        flags << QStringLiteral("--update-refs");
    if (options.rebaseMerges)
        flags << QStringLiteral("--rebase-merges");
    QStringList arguments = signingCommand(gitModule, QStringLiteral("rebase"), flags);
    arguments << QStringLiteral("--end-of-options") << upstream;
    if (branch)
        arguments << *branch;
    return runOperationInModule(gitModule, arguments, {.monitor = monitor});
}

} // namespace git::rebase
