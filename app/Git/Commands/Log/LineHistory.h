#pragma once

#include "Git/History/RevisionWithFiles.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace krel::git::log {

// The commits that changed a range of lines of a file ("log -L"), newest first, each with the
// diff git printed for it (at the same position of the second list).
using LineHistory = std::pair<std::vector<RevisionWithFiles>, QStringList>;

// Read as git finds them: git takes seconds on a long history, and its first commits need not
// wait for the rest. `firstLine` and `lastLine` count from 1; `sha`: the commit to start from,
// HEAD when none. `batch` (on the reading thread) gets the commits read since its last
// call, first after `interval` ms, then after twice as long each time up to `maxInterval`, and
// the rest at the end. A cancelled `monitor` stops git.
// git's command line of the query: each commit's header is a line of its own that starts with a NUL.
QStringList lineHistoryArguments(const QString& path, int firstLine, int lastLine, const std::optional<Sha>& sha);
GitResult<std::monostate> streamLineHistory(const GitModule& gitModule, const QString& path, int firstLine,
                                            int lastLine, const std::optional<Sha>& sha,
                                            const std::shared_ptr<JobMonitor>& monitor,
                                            const std::function<void(LineHistory)>& batch, int interval = 100,
                                            int maxInterval = 1600);
GitResult<LineHistory> parseLineHistory(const QString& output);

} // namespace krel::git::log
