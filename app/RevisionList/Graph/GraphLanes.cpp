#include "RevisionList/Graph/GraphLanes.h"

#include <algorithm>

namespace krel {

void GraphLanes::layoutRow(const GraphLanes& previous, const Sha& sha, std::span<const Sha> parents, GraphInfo& info)
{
    lines_.clear();
    info.currentCommitColumn = info.lineId = GraphLine::none;
    std::vector<GraphLine>& out = info.lines;
    out.clear();
    bool found = false;
    const auto& above = previous.lines_;
    // One allocation per row: a wide graph grew each row's segments several times, and a jump to
    // the end of a long history lays out every row above it.
    out.reserve(above.size() + std::max<size_t>(parents.size(), 1));
    for (size_t i = 0; i < above.size(); ++i) {
        const Line& lane = above[i];
        const auto top = uint8_t(i);
        if (lane.nextSha != sha) {
            const auto here = uint8_t(lines_.size());
            out.push_back({lane.id, top, here, here});
            lines_.push_back(lane);
        } else if (!found) {
            found = true;
            info.currentCommitColumn = uint8_t(lines_.size());
            info.lineId = lane.id;
            if (parents.empty()) {
                out.push_back({lane.id, top, info.currentCommitColumn, GraphLine::none});
            } else {
                out.push_back({lane.id, top, info.currentCommitColumn, info.currentCommitColumn});
                lines_.push_back({lane.id, parents[0]});
            }
        } else {
            out.push_back({lane.id, top, info.currentCommitColumn, GraphLine::none});
        }
    }
    if (lines_.size() >= widthLimit)
        return;
    if (!found) {
        const auto id = uint8_t(lines_.size());
        info.currentCommitColumn = info.lineId = id;
        if (parents.empty()) {
            // A lone root still shows its point; the empty segment reserves its column's width.
            out.push_back({id, GraphLine::none, id, GraphLine::none});
            return;
        }
        lines_.push_back({id, parents[0]});
        out.push_back({id, GraphLine::none, id, id});
    }
    for (size_t k = 1; k < parents.size(); ++k) {
        const Sha& parent = parents[k];
        size_t j = 0;
        while (j < lines_.size() && lines_[j].nextSha != parent)
            ++j;
        if (j < lines_.size()) {
            out.push_back({lines_[j].id, GraphLine::none, info.currentCommitColumn, uint8_t(j)});
            continue;
        }
        // An octopus wider than an 8-bit lane index: the remaining parents get no line here
        // and take a lane of their own when their rows come.
        if (lines_.size() >= indexLimit)
            continue;
        const auto m = uint8_t(lines_.size());
        out.push_back({m, GraphLine::none, info.currentCommitColumn, m});
        lines_.push_back({m, parent});
    }
}

} // namespace krel
