#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>

#include <vector>

namespace krel {

class CommitGraphCache;

// The core's search for the commit a history window follows: `target` as reached from the
// preferred head or the other heads.
class BtFindRevision {
public:
    static krel::GitResult<Sha> find(const QString& gitDir, const Sha& preferred, const std::vector<Sha>& heads,
                                     const Sha& target, const CommitGraphCache* cache);
};

} // namespace krel
