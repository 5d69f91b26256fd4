#pragma once

#include "Git/Status/ChangedFile.h"
#include "Git/Status/RepositoryState.h"

#include <cstdint>
#include <vector>

namespace krel {

// The result of one working-copy status refresh.
struct RepositoryStatus {
    RepositoryState repositoryState;
    std::vector<ChangedFile> changedFiles;
    int64_t changedFilesCount = 0;

    // Staged or unstaged edits outside submodules; untracked and ignored files do not count.
    bool workingDirectoryIsDirty() const;
};

} // namespace krel
