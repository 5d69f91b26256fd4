#pragma once

#include "Git/GitModule.h"
#include "Git/RevisionWithFiles.h"
#include "Git/Sha.h"
#include "Git/Submodule.h"
#include "Models/GitResult.h"

#include <QString>

#include <optional>
#include <vector>

// The commits that touched one file, following its renames, newest first, each with the files
// it changed.
class GetFileRevisionGitCommand {
public:
    // `sha`: the commit to start from, HEAD when none.
    static krel::GitResult<std::vector<RevisionWithFiles>> execute(const GitModule& gitModule,
                                                                   const std::vector<Submodule>& submodules,
                                                                   const QString& path,
                                                                   const std::optional<Sha>& sha = std::nullopt);
};
