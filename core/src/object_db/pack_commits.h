#pragma once

#include "object_db/commit_info_cache.h"
#include "object_db/object_db.h"
#include "utils/result.h"

#include <functional>
#include <memory>

namespace bt {

// Adds every commit the packs store whole (not as a delta) to the cache, read on the work pool.
// A pack whose commits the cache already holds is passed over. Objects that fail to read or
// parse are left for the reader that meets them to report. Fails with Error::canceled() once
// `canceled` answers true (it may be empty) or the cache is released.
Status read_pack_commits(const ObjectDb& db, const std::weak_ptr<CommitInfoCache>& cache,
                         const std::function<bool()>& canceled);

} // namespace bt
