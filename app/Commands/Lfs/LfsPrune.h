#pragma once

namespace krel {

class RepositoryController;

// Deletes old LFS files from the local store as a job; its verbose output stays in the job log.
class LfsPrune {
public:
    void execute(RepositoryController* controller) const;
};

} // namespace krel
