#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Repository/Submodule.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <vector>

namespace krel::git::status {

// Files that differ between a tree and the index, from raw "diff-index -z" output. What an amended HEAD would contain: the index against HEAD's parent (or the empty tree
// when HEAD is a root commit).
GitResult<std::vector<ChangedFile>> amendedChanges(const GitModule& gitModule,
                                                   const std::vector<Submodule>& submodules);
// Never fails: a malformed record ends the parse, keeping what was read before it.
std::vector<ChangedFile> parseDiffIndex(const QString& output, const std::vector<Submodule>& submodules);

} // namespace krel::git::status
