#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Repository/SubmoduleDiffContent.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <optional>
#include <utility>

// Everything the diff of a changed submodule shows, read from the submodule itself. An
// all-zero id stands for no commit (an added or removed submodule).
class GetSubmoduleDiffGitCommand {
public:
    // Fails as a whole on the first step that fails.
    static krel::GitResult<krel::SubmoduleDiffContent> execute(const krel::GitModulePtr& gitModule, const krel::Sha& src, const krel::Sha& dst,
                                                         bool loadChangedFiles, const krel::ChangedFile& changedFile);
    // The headers of the commits that are given; `bug` when one cannot be read.
    static krel::GitResult<std::pair<krel::RevisionPtr, krel::RevisionPtr>> loadRevisions(const krel::GitModule& gitModule,
                                                                               const std::optional<krel::Sha>& src,
                                                                               const std::optional<krel::Sha>& dst);
};
