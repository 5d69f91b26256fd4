#pragma once

#include "GitValues/Sha.h"
#include "RevisionList/Graph/GraphInfo.h"

#include <span>
#include <vector>

namespace krel {

// The lanes open at one horizontal edge between two rows of the graph, in lane order.
class GraphLanes {
public:
    struct Line {
        uint8_t id;
        krel::Sha nextSha; // the commit the lane runs down to
    };

    // No row opens a lane of its own once this many are open below it.
    static constexpr size_t widthLimit = 200;
    // Lane indexes are 8-bit with 255 meaning none: a merge's further parents get no lane past this.
    static constexpr size_t indexLimit = GraphLine::none;

    GraphLanes() { lines_.reserve(128); }

    const std::vector<Line>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

    // Lays out the row of `sha` whose lanes enter from `previous`, rewriting this context with
    // the lanes that leave the row below.
    GraphInfo layoutRow(const GraphLanes& previous, const krel::Sha& sha, std::span<const krel::Sha> parents)
    {
        GraphInfo info;
        layoutRow(previous, sha, parents, info);
        return info;
    }
    // The same into `info`, whose segment storage is reused: walking past rows nobody shows
    // then allocates nothing.
    void layoutRow(const GraphLanes& previous, const krel::Sha& sha, std::span<const krel::Sha> parents, GraphInfo& info);

private:
    std::vector<Line> lines_;
};

} // namespace krel
