#pragma once

#include "object_db/commit_graph/commit_graph.h"
#include "object_db/inflater.h"
#include "object_db/object_db.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace bt {

// Peels the tags of one reading of a repository's references on the work pool. Most ids name
// commits: the commit graph tells so without reading the object (whose delta chain can be long),
// and tags peeled by an earlier reading are not read again.
class TagPeeler {
public:
    TagPeeler(std::string gitDir, const ObjectDb& db);

    // `worker` is below the work pool's thread count; no two concurrent calls share one.
    Result<Oid> peel(size_t worker, const Oid& id);

private:
    std::string gitDir_;
    const ObjectDb& db_;
    std::optional<CommitGraph> graph_;
    std::vector<Inflater> inflaters_;
    std::atomic<size_t> read_{0};
};

} // namespace bt
