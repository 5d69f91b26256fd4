#pragma once

#include "Commands/CommandDescriptor.h"

#include <QString>

#include <vector>

namespace krel {

class RepositoryController;

// Locks one file (a path relative to the work tree) with Git LFS as a job; a failure is shown,
// nothing is refreshed.
class LfsLock {
public:
    void execute(RepositoryController* controller, const QString& path) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
