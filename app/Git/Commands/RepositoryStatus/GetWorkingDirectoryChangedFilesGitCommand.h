#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Repository/Submodule.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <vector>

// Files that differ between a tree and the index, from raw "diff-index -z" output.
class GetWorkingDirectoryChangedFilesGitCommand {
public:
    // What an amended HEAD would contain: the index against HEAD's parent (or the empty tree
    // when HEAD is a root commit).
    static krel::GitResult<std::vector<krel::ChangedFile>> execute(const krel::GitModule& gitModule,
                                                             const std::vector<krel::Submodule>& submodules);
    // Never fails: a malformed record ends the parse, keeping what was read before it.
    static std::vector<krel::ChangedFile> parseChangedFiles(const QString& output, const std::vector<krel::Submodule>& submodules);
};
