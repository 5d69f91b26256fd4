#pragma once

#include "object_db/commit_graph/commit_graph.h"
#include "object_db/inflater.h"
#include "object_db/object_db.h"

#include <optional>
#include <string>
#include <vector>

namespace bt {

// Peels the tags of one reading of a repository's references on the work pool. Most ids name
// commits: the commit graph tells so without reading the object (whose delta chain can be long),
// and tags peeled by an earlier reading are not read again. The rest are read in pack order, so
// that each page of a large pack is touched once and let go of as soon as it is passed.
class TagPeeler {
public:
    TagPeeler(std::string gitDir, const ObjectDb& db);

    // The first object on each id's chain of annotated tags that is not a tag (the id itself
    // when it names none), in the order of `ids`; each failure stands for its own id alone.
    std::vector<Result<Oid>> peel(const std::vector<Oid>& ids);

private:
    std::string gitDir_;
    const ObjectDb& db_;
    std::optional<CommitGraph> graph_;
    std::vector<Inflater> inflaters_;
};

} // namespace bt
