#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/Tag.h"
#include "Git/Remotes/Remote.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::remotes {

// Deletes the branches, all of `remote`, in one push; each only where it was as read here.
GitResult<std::monostate> deleteBranches(const GitModule& gitModule, const QString& remote,
                                         const std::vector<std::shared_ptr<const RemoteBranch>>& branches,
                                         const std::shared_ptr<JobMonitor>& monitor);

// Deletes the branch on its remote; one already gone there only loses its remote-tracking branch.
GitResult<std::monostate> deleteBranch(const GitModule& gitModule, const RemoteBranch& branch,
                                       const std::shared_ptr<JobMonitor>& monitor);

// Brings `branch` up to `upstream` on the remote: a fast-forward-only pull for the checked-out
// branch, a fetch into the branch for any other.
GitResult<std::monostate> fastForwardPull(const GitModule& gitModule, const LocalBranch& branch,
                                          const RemoteBranch& upstream, const std::shared_ptr<JobMonitor>& monitor);

// Deletes tags on each remote in turn, then locally; the first failure stops everything after it.
GitResult<std::monostate> deleteTags(const GitModule& gitModule, const QList<Tag>& tags, const QList<Remote>& remotes,
                                     const std::shared_ptr<JobMonitor>& monitor);

// git's answer to deleting a remote reference that is already gone.
bool isRemoteRefAlreadyDeleted(const ResultError& error);

// Moves a local branch to its upstream, only ever forward: the checked-out branch by a
// fast-forward merge, any other one by a guarded reference update that leaves the working tree alone.
GitResult<std::monostate> fastForwardBranch(const GitModule& gitModule, const LocalBranch& branch,
                                            const std::shared_ptr<JobMonitor>& monitor);

// Fast-forwards the checked-out branch to `upstream` (a full reference name) with a fast-forward-only
// merge, and says in the monitor whether it moved.
GitResult<std::monostate> fastForward(const GitModule& gitModule, const QString& upstream,
                                      const std::shared_ptr<JobMonitor>& monitor);

// Deletes a remote's configuration and its remote-tracking branches.
GitResult<std::monostate> remove(const GitModule& gitModule, const Remote& remote);

// Switches the background fetch of one remote off or on through a variable of its configuration.
GitResult<std::monostate> setAutomaticFetchDisabled(const GitModule& gitModule, const Remote& remote, bool disable);

// Whether a remote URL answers with the user's credentials (git asks through the askpass helper):
// git's failure, with its error text; a URL that would read as an option is refused. A relative
// path is taken from `folder`, as the fetches of the repository there take it.
GitResult<std::monostate> testConnection(const QString& url, const std::shared_ptr<JobMonitor>& monitor,
                                         const QString& folder = QString());

} // namespace krel::git::remotes
