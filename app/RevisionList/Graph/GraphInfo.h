#pragma once

#include <cstdint>
#include <vector>

namespace krel {

// One segment of the commit graph inside a row. Lane indexes count from 0 at the left;
// `none` means the segment does not reach that edge or height.
struct GraphLine {
    static constexpr uint8_t none = 255;

    uint8_t id = 0; // colour key: a lane keeps it while it moves sideways
    uint8_t top = none;
    uint8_t middle = none;
    uint8_t bottom = none;

    friend bool operator==(const GraphLine&, const GraphLine&) = default;
};

// How the graph passes through one row.
struct GraphInfo {
    std::vector<GraphLine> lines;
    uint8_t currentCommitColumn = GraphLine::none; // none: the row has no commit point
    uint8_t lineId = GraphLine::none;              // colour of the commit point and branch labels
};

} // namespace krel
