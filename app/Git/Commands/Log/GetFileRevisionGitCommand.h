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

// The commits that touched one file, following its renames, newest first, each with the files
// it changed.
class GetFileRevisionGitCommand {
public:
    using Batch = std::function<void(std::vector<krel::RevisionWithFiles>)>;

    // `sha`: the commit to start from, HEAD when none.
    static krel::GitResult<std::vector<krel::RevisionWithFiles>> execute(const krel::GitModule& gitModule,
                                                                   const std::vector<krel::Submodule>& submodules,
                                                                   const QString& path,
                                                                   const std::optional<krel::Sha>& sha = std::nullopt);
    // The same as git lists them: a long history's first rows need not wait for its walk to end.
    // `batch` (on the reading thread) gets the commits read since its last call, first after
    // `interval` ms, then after twice as long each time up to `maxInterval`, and the rest at the end.
    static krel::GitResult<std::monostate> stream(const krel::GitModule& gitModule, const std::vector<krel::Submodule>& submodules,
                                                  const QString& path, const std::optional<krel::Sha>& sha,
                                                  const std::shared_ptr<krel::JobMonitor>& monitor, const Batch& batch,
                                                  int interval = 100, int maxInterval = 1600);
};
