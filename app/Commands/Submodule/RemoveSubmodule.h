#pragma once

#include <QString>

namespace krel {

class RepositoryController;

// "Delete '…'…": refuses a submodule with uncommitted changes, else asks, then de-initialises the
// submodule and removes it from the index, the work tree and .gitmodules, as a job.
class RemoveSubmodule {
public:
    void execute(RepositoryController* controller, const QString& path) const;
};

} // namespace krel
