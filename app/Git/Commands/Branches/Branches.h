#pragma once

#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <QStringList>

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::branches {

// Makes a branch without upstream at `startPoint` (a full reference name or a commit id) and,
// with `checkout`, switches to it; `force` throws local changes away on the switch. A switch
// puts "Switched to branch '…'" on the monitor.
GitResult<std::monostate> create(const GitModule& gitModule, const QString& name, const QString& startPoint,
                                 bool checkout, bool force, const std::shared_ptr<JobMonitor>& monitor);

// Makes the local branch `name` tracking `remoteBranch` ("origin/feature") and switches to it;
// `force` throws local changes away on the switch.
GitResult<std::monostate> track(const GitModule& gitModule, const QString& name, const QString& remoteBranch,
                                bool force, const std::shared_ptr<JobMonitor>& monitor);

GitResult<std::monostate> rename(const GitModule& gitModule, const QString& oldName, const QString& newName,
                                 const std::shared_ptr<JobMonitor>& monitor);

// One atomic push that makes `newName` at `sha` on `remote` and deletes `oldName` there, only
// while the remote's `oldName` is still at `sha`: a branch that moved since the last fetch
// leaves the remote as it was.
GitResult<std::monostate> renameOnRemote(const GitModule& gitModule, const QString& remote,
                                         const QString& oldName, const Sha& sha, const QString& newName,
                                         const std::shared_ptr<JobMonitor>& monitor);

// Deletes the local branches whether merged or not: the caller has asked about what is lost.
GitResult<std::monostate> deleteLocal(const GitModule& gitModule, const QStringList& names,
                                      const std::shared_ptr<JobMonitor>& monitor);

GitResult<std::monostate> setUpstream(const GitModule& gitModule, const QString& branch,
                                      const QString& upstreamFullReference,
                                      const std::shared_ptr<JobMonitor>& monitor = nullptr);

GitResult<std::monostate> unsetUpstream(const GitModule& gitModule, const QString& branch,
                                        const std::shared_ptr<JobMonitor>& monitor = nullptr);

enum class ResetMode { soft, mixed, hard };

// Moves the checked-out branch to `sha`; what else changes is the mode's.
GitResult<std::monostate> reset(const GitModule& gitModule, ResetMode mode, const Sha& sha,
                                const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::branches
