/*
 * Has the core lay out weighted rectangles and copies them into plain structs; a failure gives an
 * empty list with no reason.
 */
#include "CoreBindings/Files/BtTreemap.h"

#include "CoreBindings/BtOwned.h"

#include "bt.h"

namespace krel {

std::vector<BtTreemap::Rect> BtTreemap::layout(const std::vector<uint64_t>& weights, double x, double y,
                                               double width, double height)
{
    BtOwned<BtArray, bt_free_array> out;
    if (bt_layout_treemap(weights.data(), weights.size(), out.out(), x, y, width, height).rawValue != BT_OK)
        return {};
    const auto* rects = static_cast<const BtTreemapRect*>(out->items);
    std::vector<Rect> result;
    result.reserve(size_t(out->count));
    // index ties a rectangle to its weight, as the order can differ: for weights 1 and 5 the first
    // rectangle has index 1.
    for (uint64_t i = 0; i < out->count; ++i)
        result.push_back({int(rects[i].index), rects[i].x, rects[i].y, rects[i].width, rects[i].height});
    return result;
}

} // namespace krel
