#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <variant>
#include <vector>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// Sets files, in the index and the working tree, to their state at a revision; a file the
// revision lacks is deleted, and a renamed file's old name comes back where the revision has it.
// File by file in the given order; a refused file ends the command, the ones before it stay reset.
GitResult<std::monostate> resetFiles(const GitModule& gitModule, const std::vector<ChangedFile>& changedFiles,
                                     const QString& targetString);

} // namespace krel::git::revisions
