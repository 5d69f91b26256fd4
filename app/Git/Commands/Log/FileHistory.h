#pragma once

#include "Git/History/RevisionWithFiles.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/Submodule.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace krel::git::log {

using FileHistoryBatch = std::function<void(std::vector<RevisionWithFiles>)>;

// The commits that touched one file, following its renames, newest first, each with the files
// it changed. `sha`: the commit to start from, HEAD when none.
GitResult<std::vector<RevisionWithFiles>> fileHistory(const GitModule& gitModule,
                                                      const std::vector<Submodule>& submodules,
                                                      const QString& path,
                                                      const std::optional<Sha>& sha = std::nullopt);
// The same as git lists them: a long history's first rows need not wait for its walk to end.
// `batch` (on the reading thread) gets the commits read since its last call, first after
// `interval` ms, then after twice as long each time up to `maxInterval`, and the rest at the end.
GitResult<std::monostate> streamFileHistory(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                                            const QString& path, const std::optional<Sha>& sha,
                                            const std::shared_ptr<JobMonitor>& monitor, const FileHistoryBatch& batch,
                                            int interval = 100, int maxInterval = 1600);

} // namespace krel::git::log
