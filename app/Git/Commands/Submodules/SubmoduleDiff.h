#pragma once

#include "Git/Diff/SubmoduleDiffContent.h"
#include "Git/Repository/GitModule.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <optional>
#include <utility>

namespace krel::git::submodules {

// Everything the diff of a changed submodule shows, read from the submodule itself. An
// all-zero id stands for no commit (an added or removed submodule). Fails as a whole on the
// first step that fails.
GitResult<SubmoduleDiffContent> diff(const GitModulePtr& gitModule, const Sha& src, const Sha& dst,
                                     bool loadChangedFiles, const ChangedFile& changedFile);

// The headers of the commits that are given; `bug` when one cannot be read.
GitResult<std::pair<RevisionPtr, RevisionPtr>> loadRevisions(const GitModule& gitModule, const std::optional<Sha>& src,
                                                             const std::optional<Sha>& dst);

} // namespace krel::git::submodules
