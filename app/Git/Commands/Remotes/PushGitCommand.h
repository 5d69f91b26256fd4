#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Remotes/Remote.h"
#include "Git/Remotes/RemoteBranch.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <optional>

// Pushes one local branch with the push sheet's options and reads the outcome from git's report.
class PushGitCommand {
public:
    struct Options {
        bool tags = false;
        bool forceWithLease = false;
        bool setUpstream = false;
        // "<destination>:<expected id>" (an empty id: the destination must not exist yet). Without
        // it the lease is the remote-tracking branch, which a fetch may have moved meanwhile.
        std::optional<QString> lease;
    };

    // The destination: `remoteBranch`, else `remoteBranchName`, else the branch's upstream.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const krel::Remote& remote,
                                                   const krel::LocalBranch& localBranch, const krel::RemoteBranch* remoteBranch,
                                                   const std::optional<QString>& remoteBranchName, Options options,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);

    static QStringList arguments(const krel::Remote& remote, const krel::LocalBranch& localBranch,
                                 const krel::RemoteBranch* remoteBranch, const std::optional<QString>& remoteBranchName,
                                 Options options);
};
