#pragma once

#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QStringList>

#include <memory>

namespace krel::git::remotes {

// What a fetch fetches: one remote, every remote, or git's default remote of the current branch.
struct FetchTarget {
    enum class Kind { remote, all, defaultRemote };

    Kind kind = Kind::defaultRemote;
    std::shared_ptr<const Remote> remote; // for `remote`

    static FetchTarget of(std::shared_ptr<const Remote> remote) { return {Kind::remote, std::move(remote)}; }
    static FetchTarget all() { return {Kind::all, nullptr}; }
    static FetchTarget defaultRemote() { return {}; }
};

// git fetch with a one-line summary ("Fetched 3 branches", "Already up to date") written into the
// monitor: the number of references it changed, or a classified failure.
GitResult<int> fetch(const std::shared_ptr<const GitModule>& gitModule, const FetchTarget& target, bool tags,
                                bool noPrompt, bool force, const std::shared_ptr<JobMonitor>& monitor);

QStringList fetchArguments(const FetchTarget& target, bool tags, bool force);

// The local tags (full names) a fetch refused to replace, from what git said: a forced fetch
// replaces them with the remote's.
QStringList clashingTags(const QString& stderrText);

} // namespace krel::git::remotes
