#pragma once

#include "Git/History/BlameChunk.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace krel {
class GitModule;
}

namespace krel::git::blame {

// Chunks in the order git settles them, not in line order.
using Progress = std::function<void(std::vector<BlameChunk>)>;

// The blame of a file read from "git blame --incremental" as git streams it, so that the lines
// git settles first are known long before its walk of a long history ends. `revision` is an
// object id, optionally with suffixes such as "~". Every chunk, sorted by line; `progress` (on
// the reading thread) gets the chunks found since its last call, at most every
// `progressInterval` ms. A path or revision that does not exist gives no chunks rather than an
// error, as the porcelain blame does.
GitResult<std::vector<BlameChunk>> incremental(const GitModule& gitModule, const QString& path, const QString& revision,
                                               const std::shared_ptr<JobMonitor>& monitor, const Progress& progress,
                                               int progressInterval = 40);

} // namespace krel::git::blame
