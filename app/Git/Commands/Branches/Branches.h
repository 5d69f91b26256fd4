#pragma once

#include "Git/Sha.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitResult.h"

#include <QStringList>

#include <memory>
#include <variant>

class GitModule;

namespace git::branches {

// Deletes the local branches whether merged or not: the caller has asked about what is lost.
krel::GitResult<std::monostate> deleteLocal(const GitModule& gitModule, const QStringList& names,
                                            const std::shared_ptr<krel::JobMonitor>& monitor);

krel::GitResult<std::monostate> unsetUpstream(const GitModule& gitModule, const QString& branch,
                                              const std::shared_ptr<krel::JobMonitor>& monitor = nullptr);

enum class ResetMode { soft, mixed, hard };

// Moves the checked-out branch to `sha`; what else changes is the mode's.
krel::GitResult<std::monostate> reset(const GitModule& gitModule, ResetMode mode, const Sha& sha,
                                      const std::shared_ptr<krel::JobMonitor>& monitor);

} // namespace git::branches
