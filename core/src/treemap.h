#pragma once

#include <cstdint>
#include <span>

namespace bt {

struct TreemapRect {
    double x = 0, y = 0, width = 1, height = 1;
};

struct TreemapItem {
    TreemapRect rect;
    uint64_t index = 0;
    double value = 0;
};

// Largest value first; equal values keep their input order.
void sort_treemap_items(std::span<TreemapItem> items);

// Squarified layout of sorted items tiling `rect`, areas in proportion to the values. A level
// whose values are all zero is shared equally.
void squarify(std::span<TreemapItem> items, TreemapRect rect);

} // namespace bt
