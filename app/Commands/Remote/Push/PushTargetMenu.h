#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Remotes/Remote.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace krel {

// Where the push sheet's local branch goes on the chosen remote: its upstream, a new branch,
// an existing branch of the remote or a custom target, with the one to preselect.
struct PushTargetMenu {
    enum class Kind { proposal, branch, custom, separator, customAction };
    struct Entry {
        Kind kind = Kind::separator;
        QString title;
        // The full reference the push updates on the remote ("refs/heads/main", "refs/for/main").
        QString destination;
    };

    std::vector<Entry> entries;
    int selected = -1;

    // `remoteBranches` are the branches of that remote, in git's order; without a local
    // branch only they are listed. `pushRemote`: the git configuration sends the branch's pushes
    // to this remote, where git gives it its own name rather than its upstream's.
    static PushTargetMenu build(const Remote& remote, const LocalBranch* localBranch,
                                const QList<RemoteBranchPtr>& remoteBranches,
                                const std::optional<QString>& customRefspec, bool pushRemote = false);
    // The full reference a custom target names: itself when it starts with "refs/", else a branch.
    static QString customDestination(const QString& customRefspec);
    // The remote branch of the loaded list that tracks the local branch.
    static RemoteBranchPtr upstream(const QList<RemoteBranchPtr>& remoteBranches, const LocalBranch& localBranch);
};

} // namespace krel
