/*
 * Lays out weighted items as rectangles inside the given area and returns one rectangle per
 * weight.
 */
#include "ffi/ffi.h"
#include "treemap.h"

extern "C" BtResult bt_layout_treemap(const uint64_t* weights, size_t count, BtArray* out, double x, double y,
                                      double width, double height)
{
    std::vector<bt::TreemapItem> items(count);
    for (size_t i = 0; i < count; ++i) {
        // Recorded before sorting changes the order, so that each rectangle can still be matched
        // to its weight: index 2 belongs to weights[2] wherever it lands in the output.
        items[i].index = i;
        items[i].value = double(weights[i]);
    }
    bt::sort_treemap_items(items);
    bt::squarify(items, {x, y, width, height});
    std::vector<BtTreemapRect> rects;
    rects.reserve(count);
    for (const bt::TreemapItem& item : items)
        rects.push_back({item.index, item.rect.x, item.rect.y, item.rect.width, item.rect.height});
    *out = bt::ffi::make_array(rects);
    return bt::ffi::ok();
}
