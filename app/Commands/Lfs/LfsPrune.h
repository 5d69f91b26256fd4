#pragma once

#include "Git/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <variant>

namespace krel {

class RepositoryController;

// Deletes old LFS files from the local store as a job; its verbose output stays in the job log.
class LfsPrune {
public:
    void execute(RepositoryController* controller) const;
    static GitResult<std::monostate> prune(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor);
};

} // namespace krel
