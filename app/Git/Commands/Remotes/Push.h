#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/Tag.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace krel::git::remotes {

struct PushOptions {
    bool tags = false;
    bool forceWithLease = false;
    bool setUpstream = false;
    // "<destination>:<expected id>" (an empty id: the destination must not exist yet). Without
    // it the lease is the remote-tracking branch, which a fetch may have moved meanwhile.
    std::optional<QString> lease = {};
};

// Pushes one local branch with the push sheet's options and reads the outcome from git's report.
// The destination: `remoteBranch`, else `remoteBranchName`, else the branch's upstream.
GitResult<std::monostate> push(const GitModule& gitModule, const Remote& remote, const LocalBranch& localBranch,
                               const RemoteBranch* remoteBranch, const std::optional<QString>& remoteBranchName,
                               PushOptions options, const std::shared_ptr<JobMonitor>& monitor);

QStringList pushArguments(const Remote& remote, const LocalBranch& localBranch, const RemoteBranch* remoteBranch,
                          const std::optional<QString>& remoteBranchName, PushOptions options);

// Where the user's git configuration sends a branch's pushes: branch.<name>.pushRemote, else
// remote.pushDefault (a triangular workflow: fetch from one remote, push to another).
struct PushRemotes {
    QHash<QString, QString> ofBranch;
    QString byDefault;
    // Empty when the configuration names none.
    QString of(const QString& branchName) const { return ofBranch.value(branchName, byDefault); }
};
PushRemotes readPushRemotes(const GitModule& gitModule);

// Puts a revision onto a remote branch, with lease: the remote branch must still be where we last saw it.
GitResult<std::monostate> pushRevision(const GitModule& gitModule, const RemoteBranch& remoteBranch,
                                       const QString& source, const std::shared_ptr<JobMonitor>& monitor);

// Pushes local branches to a remote all or none (atomic), setting their upstreams.
GitResult<std::monostate> pushBranches(const GitModule& gitModule, const Remote& remote,
                                       const QList<LocalBranch>& branches, const std::shared_ptr<JobMonitor>& monitor);

// Pushes one refspec, such as a new tag, to a remote.
GitResult<std::monostate> pushRefspec(const GitModule& gitModule, const Remote& remote, const QString& refspec,
                                      const std::shared_ptr<JobMonitor>& monitor);

GitResult<std::monostate> pushTags(const GitModule& gitModule, const Remote& remote, const QList<Tag>& tags,
                                   const std::shared_ptr<JobMonitor>& monitor);

// What a refused push carries for the error sheet.
enum class PushFailure { errorOutput, wholeOutput };

// The push of a ready argument list: "pushing…", git's output streamed into the monitor, on
// success `successMessage` ("everything is up to date" when git had nothing to send) and "push
// failed" on any failure.
GitResult<std::monostate> runPush(const GitModule& gitModule, const QStringList& arguments,
                                  const QString& successMessage, PushFailure failure,
                                  const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::remotes
