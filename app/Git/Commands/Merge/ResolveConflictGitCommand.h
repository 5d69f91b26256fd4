#pragma once

#include "Git/Status/ChangedFile.h"
#include "Git/Status/UnmergedFileVersionType.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <variant>
#include <vector>

namespace krel {
class GitModule;
}

// Ends the conflict on one file by taking one side whole, and stages the outcome.
class ResolveConflictGitCommand {
public:
    // A side that deleted the file resolves by removing it; any other side is checked out
    // from its stage, mode included.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const krel::ChangedFile& file,
                                                   krel::UnmergedFileVersionType version);
    // The same for many files with one run of each git command, whatever their number.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const std::vector<krel::ChangedFile>& files,
                                                   krel::UnmergedFileVersionType version);
    // A conflicted submodule: checks out `shaToResolve` inside it and stages that commit.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const krel::ChangedFile& submoduleChangedFile,
                                                   const krel::Sha& shaToResolve);
};
