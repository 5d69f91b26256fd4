#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <vector>

namespace krel {

// The core's parallel search of commit texts; the monitor's cancel stops it.
class BtCommitSearch {
public:
    // The ids of `candidates` that match `query`, or that are among `knownMatches`, in the
    // core's order. The work tree's mailmap names authors as the revision list shows them.
    static krel::GitResult<std::vector<Sha>> search(const QString& workTree, const QString& gitDir,
                                                    const QString& query, const std::vector<Sha>& candidates,
                                                    const std::vector<Sha>& knownMatches,
                                                    std::shared_ptr<krel::JobMonitor> monitor);
};

} // namespace krel
