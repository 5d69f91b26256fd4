#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <variant>
#include <vector>

namespace krel {
class GitModule;
}

// Sets files, in the index and the working tree, to their state at a revision; a file the
// revision lacks is deleted.
class ResetFilesAtRevisionGitCommand {
public:
    // File by file in the given order; a refused file ends the command, the ones before it stay reset.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const std::vector<krel::ChangedFile>& changedFiles,
                                                   const QString& targetString);
};
