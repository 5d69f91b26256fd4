#pragma once

#include "Git/Status/ChangedFile.h"
#include "Git/Status/UnmergedFileVersionType.h"

#include <vector>

namespace krel {

class RepositoryController;

// Resolves conflicted files by taking the local or the remote version whole, file by file
// until one fails.
class ResolveConflictWithExistingVersion {
public:
    void execute(RepositoryController* controller, const std::vector<ChangedFile>& files,
                 UnmergedFileVersionType version) const;
};

} // namespace krel
