#pragma once

#include "object_db/commit_graph/commit_graph.h"
#include "object_db/inflater.h"
#include "object_db/object_db.h"

#include <cstdint>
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
    // Where the object of one id to peel lies.
    struct Place {
        uint32_t item; // its place among the ids asked for
        uint32_t pack; // among the store's packs, or NotPacked
        uint64_t offset;
    };
    static constexpr uint32_t NotPacked = UINT32_MAX; // the pack of a loose or missing object
    // The places of `items` (indices into `ids`) in pack order; the ids the graph lists as
    // commits are answered in `known` instead.
    std::vector<Place> locate(const std::vector<Oid>& ids, std::vector<uint32_t> items,
                              std::vector<std::optional<Oid>>& known) const;
    // One answer a place, in the order of `places`.
    std::vector<Result<Oid>> peel_in_pack_order(const std::vector<Oid>& ids, const std::vector<Place>& places);
    // Lets go of the pack pages that a run of places sorted in pack order has passed.
    void release_passed_pages(const Place* begin, const Place* end) const;

    std::string gitDir_;
    const ObjectDb& db_;
    std::optional<CommitGraph> graph_;
    std::vector<Inflater> inflaters_;
};

} // namespace bt
