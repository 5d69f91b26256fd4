#pragma once

#include "object_db/commit_info_cache.h"
#include "object_db/object_db.h"
#include "utils/oid.h"
#include "utils/result.h"

#include <functional>
#include <memory>
#include <vector>

namespace bt {

// Adds to the cache every commit reachable from `starts` that it lacks, read on the work pool
// and only as far as the committer line. The parents of commits on the shallow list are not
// followed. Ids that are missing, are not commits or fail to read or parse are left for the
// walk that meets them to report. Fails with Error::canceled() once `canceled` answers true
// (it may be empty) or the cache is released. Gives how many commits it reached, each counted
// once whether it was read or found in the cache. With `stopAtCached`, a line ends at the first
// commit the cache holds: for a cache whose reader follows held commits itself.
Result<size_t> read_reachable_commits(const ObjectDb& db, const std::weak_ptr<CommitInfoCache>& cache,
                                      const std::vector<Oid>& starts, const std::function<bool()>& canceled,
                                      bool stopAtCached = false);

} // namespace bt
