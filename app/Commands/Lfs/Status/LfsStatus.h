#pragma once


namespace krel {

class RepositoryController;

// Shows the LFS status sheet: the LFS files and locks, locking and unlocking.
class LfsStatus {
public:
    void execute(RepositoryController* controller) const;
};

} // namespace krel
