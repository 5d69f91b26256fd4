#pragma once

// What lies behind the commit-graph cache and cancellation handles.

#include "bt.h"
#include "object_db/commit_info_cache.h"

#include <memory>

namespace bt::ffi {

// A call holds the cache only weakly: releasing the handle makes running calls end as canceled.
std::weak_ptr<CommitInfoCache> commit_info_cache(const BtCommitGraphCache* handle);

bool is_canceled(const BtCancellationToken* token);

} // namespace bt::ffi
