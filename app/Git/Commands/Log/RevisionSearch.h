#pragma once

#include "Git/History/RevisionSearchQuery.h"
#include "Git/History/RevisionWithFiles.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/Submodule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace krel::git::log {

// The search tab's search: commits whose message, author, changed text or changed paths match,
// at most `maxSearchResults`, each reported as soon as git has printed it. Cancelling the monitor
// stops git.
constexpr int maxSearchResults = 1000;

// Called on the thread that reads git's output.
using MatchCallback = std::function<void(RevisionWithFiles)>;

GitResult<std::monostate> search(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                                 const RevisionSearchQuery& query, const MatchCallback& matchCallback,
                                 std::shared_ptr<JobMonitor> monitor);
QStringList searchArguments(const RevisionSearchQuery& query);

} // namespace krel::git::log
