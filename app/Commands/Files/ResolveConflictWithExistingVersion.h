#pragma once

#include "Git/Status/ChangedFile.h"
#include "Git/Status/UnmergedFileVersionType.h"

#include <vector>

namespace krel {

class SheetHost;

// Resolves conflicted files by taking the local or the remote version whole, file by file
// until one fails.
namespace ResolveConflictWithExistingVersion {

// `side` names the version as the menu does, for the question asked when a file was edited.
void execute(SheetHost& host, const std::vector<ChangedFile>& files, UnmergedFileVersionType version,
             const QString& side);

} // namespace ResolveConflictWithExistingVersion

} // namespace krel
