#pragma once

#include <cstdint>
#include <vector>

namespace krel {

// The core's squarified layout of one treemap level.
class BtTreemap {
public:
    struct Rect {
        int index; // position of the weight in the input
        double x, y, width, height;
    };

    // One rectangle per weight, largest weight first, inside the given rectangle.
    static std::vector<Rect> layout(const std::vector<uint64_t>& weights, double x, double y, double width,
                                    double height);
};

} // namespace krel
