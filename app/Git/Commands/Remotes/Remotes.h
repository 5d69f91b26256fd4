#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Remotes/RemoteBranch.h"
#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <QStringList>

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::remotes {

// Deletes the branches `shortNames` on `remote` in one push.
krel::GitResult<std::monostate> deleteBranches(const krel::GitModule& gitModule, const QString& remote,
                                               const QStringList& shortNames,
                                               const std::shared_ptr<krel::JobMonitor>& monitor);

// Deletes the branch on its remote; one already gone there only loses its remote-tracking branch.
krel::GitResult<std::monostate> deleteBranch(const krel::GitModule& gitModule, const krel::RemoteBranch& branch,
                                             const std::shared_ptr<krel::JobMonitor>& monitor);

// Brings `branch` up to `upstream` on the remote: a fast-forward-only pull for the checked-out
// branch, a fetch into the branch for any other.
krel::GitResult<std::monostate> fastForwardPull(const krel::GitModule& gitModule, const krel::LocalBranch& branch,
                                                const krel::RemoteBranch& upstream,
                                                const std::shared_ptr<krel::JobMonitor>& monitor);

} // namespace krel::git::remotes
