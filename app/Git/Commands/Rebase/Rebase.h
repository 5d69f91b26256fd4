#pragma once

#include "Jobs/JobMonitor.h"
#include "Models/GitResult.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

class GitModule;

namespace git::rebase {

struct Options {
    // git itself keeps the stash until the rebase ends, also when it stops on a conflict first;
    // it stashes before it checks out the branch.
    bool autostash = false;
    bool updateRefs = false;
    bool rebaseMerges = false;
};

// Rebases `branch` (none: the checked-out one) onto `upstream`, signing when the repository signs.
krel::GitResult<std::monostate> onto(GitModule& gitModule, const QString& upstream,
                                     const std::optional<QString>& branch, Options options,
                                     const std::shared_ptr<krel::JobMonitor>& monitor);

} // namespace git::rebase
