#pragma once

#include "CoreBindings/BtOwned.h"
#include "GitValues/GitResult.h"
#include "GitValues/RevisionStorage.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"
#include "bt.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace krel {

class CommitGraphCache;

// One walk of the core over the commits reachable from a set of starting points, held until it
// becomes a revision storage.
class BtRevisionWalk {
public:
    struct Request {
        std::vector<Sha> starts;
        bool topoOrder = true;
        uint64_t pageSize = 0;
        uint64_t pageCount = 0;
        std::vector<Sha> priority; // walked even past the last page
        // Handed, on the walking thread, the first `firstPart` commits (and the priority ones)
        // while the walk goes on to its last page.
        uint64_t firstPart = 0;
        std::function<void(const BtRevisions&)> onFirstPart = {};
    };
    // Cancelled through `monitor` (may be null).
    static krel::GitResult<BtRevisionWalk> run(const QString& gitDir, const Request& request,
                                               const CommitGraphCache& cache,
                                               const std::shared_ptr<krel::JobMonitor>& monitor);
    // A merge and the lines of history of its first two parents down to the first commit both
    // reach (all of both when none is shared). Cancelled through `monitor` (may be null).
    static krel::GitResult<BtRevisionWalk> ofCommit(const QString& gitDir, const Sha& commit,
                                                    const CommitGraphCache& cache,
                                                    const std::shared_ptr<krel::JobMonitor>& monitor);
    // Both commits and their histories down to the first commit both reach.
    static krel::GitResult<BtRevisionWalk> range(const QString& gitDir, const Sha& first, const Sha& second,
                                                 const CommitGraphCache& cache);

    // No value when the walk holds more commits than a storage can address.
    std::optional<RevisionStoragePtr> storage(bool topoOrder, bool reflog) const
    {
        return storage(*revisions_, topoOrder, reflog);
    }
    static std::optional<RevisionStoragePtr> storage(const BtRevisions& revisions, bool topoOrder, bool reflog);

private:
    BtRevisionWalk() = default;
    BtOwned<BtRevisions, bt_free_revisions> revisions_;
};

} // namespace krel
