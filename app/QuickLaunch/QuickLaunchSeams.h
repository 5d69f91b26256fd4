#pragma once

#include "Git/Branch.h"

#include <functional>
#include <memory>

class Remote;

namespace krel {

class RepositoryController;

// Commands other parts of the application supply after launch; until then their quick-launch
// entries are listed but cannot be chosen.
struct QuickLaunchSeams {
    // Opens the pull-request page of the branch on the remote, pushing it first when needed.
    static inline std::function<void(RepositoryController*, const std::shared_ptr<const Branch>&,
                                     const std::shared_ptr<const Remote>&)>
        createPullRequest;
    static inline std::function<void(RepositoryController*)> showBenchmark;
};

} // namespace krel
