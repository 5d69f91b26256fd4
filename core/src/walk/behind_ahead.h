#pragma once

#include "walk/commit_source.h"

#include <string>
#include <utility>
#include <vector>

namespace bt {

struct CountPair {
    uint32_t leftOnly = 0;
    uint32_t rightOnly = 0;
};

// For every (left, right) pair, the commits reachable from one side only; one walk serves all
// pairs and ends as soon as no pair can change any more.
Result<std::vector<CountPair>> get_behind_ahead_counts(CommitSource& source, const std::string& gitDir,
                                                       const std::vector<std::pair<Oid, Oid>>& pairs);

} // namespace bt
