#pragma once

#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>

// What a fetch fetches: one remote, every remote, or git's default remote of the current branch.
struct FetchTarget {
    enum class Kind { remote, all, defaultRemote };

    Kind kind = Kind::defaultRemote;
    std::shared_ptr<const krel::Remote> remote; // for `remote`

    static FetchTarget of(std::shared_ptr<const krel::Remote> remote) { return {Kind::remote, std::move(remote)}; }
    static FetchTarget all() { return {Kind::all, nullptr}; }
    static FetchTarget defaultRemote() { return {}; }
};

// git fetch with a one-line summary ("Fetched 3 branches", "Already up to date") written into the
// monitor, or a classified failure.
class FetchGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const std::shared_ptr<const krel::GitModule>& gitModule,
                                                   const FetchTarget& target, bool tags, bool noPrompt, bool force,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);

    static QStringList arguments(const FetchTarget& target, bool tags, bool force);
    // The number of references git reported as changed, from its error output.
    static int updatedReferenceCount(const QString& stderrText);
};
