#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Repository/Submodule.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <vector>

namespace krel::git::status {

// What an amended HEAD would contain: the index against HEAD's parent (or the empty tree when
// HEAD is a root commit).
GitResult<std::vector<ChangedFile>> amendedChanges(const GitModule& gitModule,
                                                   const std::vector<Submodule>& submodules);

} // namespace krel::git::status
