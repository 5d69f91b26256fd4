#include "Git/Commands/Branches/Branches.h"

#include "Git/Commands/ModuleRun.h"

namespace git::branches {

krel::GitResult<std::monostate> deleteLocal(const GitModule& gitModule, const QStringList& names,
                                            const std::shared_ptr<krel::JobMonitor>& monitor)
{
    return runOperationInModule(gitModule,
                                QStringList{QStringLiteral("branch"), QStringLiteral("--delete"), QStringLiteral("--force"),
                                            QStringLiteral("--end-of-options")}
                                    + names,
                                {.monitor = monitor});
}

krel::GitResult<std::monostate> unsetUpstream(const GitModule& gitModule, const QString& branch,
                                              const std::shared_ptr<krel::JobMonitor>& monitor)
{
    return runOperationInModule(gitModule,
                                {QStringLiteral("branch"), QStringLiteral("--unset-upstream"),
                                 QStringLiteral("--end-of-options"), branch},
                                {.monitor = monitor});
}

krel::GitResult<std::monostate> reset(const GitModule& gitModule, ResetMode mode, const Sha& sha,
                                      const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const QString option = mode == ResetMode::soft    ? QStringLiteral("--soft")
                           : mode == ResetMode::mixed ? QStringLiteral("--mixed")
                                                      : QStringLiteral("--hard");
    return runOperationInModule(gitModule, {QStringLiteral("reset"), option, sha.hexString()}, {.monitor = monitor});
}

} // namespace git::branches
