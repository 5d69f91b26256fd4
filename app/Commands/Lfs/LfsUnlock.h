#pragma once

#include "Commands/CommandDescriptor.h"

#include <QString>

#include <vector>

namespace krel {

class RepositoryController;

// Releases the LFS lock of one file (never with force) as a job; a failure is shown, nothing is refreshed.
class LfsUnlock {
public:
    void execute(RepositoryController* controller, const QString& path) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
