#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <vector>

namespace krel::git::log {

// The revision list's search bar: which of the listed commits match the typed text. Cancelling
// the monitor's job stops the search. `knownMatches`: commits that match already, such as those
// that references named like the query point to.
GitResult<std::vector<Sha>> matchingCommits(const GitModule& gitModule, const QString& query,
                                            const std::vector<Sha>& shas, const std::vector<Sha>& knownMatches,
                                            std::shared_ptr<JobMonitor> monitor);

} // namespace krel::git::log
