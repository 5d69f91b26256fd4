/*
 * Lays out one level by cutting rows off a rectangle: squarify grows a row until its largest item
 * would become less square, passes the strip to place_in_strip and goes on with the items and
 * space that remain. It takes the first item of each row as the largest, so sort_treemap_items has
 * to run beforehand.
 */
#include "treemap.h"

#include <algorithm>

namespace bt {

namespace {

// Every item's weight within one level; all-zero levels count each item as 1 so that shares
// stay finite.
struct Weights {
    explicit Weights(std::span<const TreemapItem> items)
    {
        for (const TreemapItem& item : items)
            total += item.value;
        equal = total <= 0;
        if (equal)
            total = double(items.size());
    }
    double of(const TreemapItem& item) const { return equal ? 1.0 : item.value; }

    double total = 0;
    bool equal = false;
};

void place_in_strip(std::span<TreemapItem> items, TreemapRect rect)
{
    const Weights weights(items);
    double before = 0;
    for (TreemapItem& item : items) {
        const double share = weights.of(item) / weights.total;
        if (rect.width > rect.height)
            item.rect = {rect.x + rect.width * before, rect.y, rect.width * share, rect.height};
        else
            item.rect = {rect.x, rect.y + rect.height * before, rect.width, rect.height * share};
        before += share;
    }
}

// Long side over short side, at least 1, of a row's largest item when the row lies along the
// rectangle's shorter side. With values 6, 6, 4, 3, 2, 2, 1 in a 6 by 4 rectangle, one item gives
// 2.67, two give 1.5 and three give 2.67 again, so the row closes at two.
double aspect(double share, double largest, TreemapRect rect)
{
    const double ratio = rect.width < rect.height ? share * share * rect.height / (rect.width * largest)
                                                  : share * share * rect.width / (rect.height * largest);
    return ratio < 1 ? 1 / ratio : ratio;
}

} // namespace

void sort_treemap_items(std::span<TreemapItem> items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const TreemapItem& a, const TreemapItem& b) { return a.value > b.value; });
}

void squarify(std::span<TreemapItem> items, TreemapRect rect)
{
    while (!items.empty()) {
        if (items.size() <= 2) {
            place_in_strip(items, rect);
            return;
        }
        // Taken anew for each row, because shares are fractions of the space still free and not of
        // the whole.
        const Weights weights(items);
        const double largest = weights.of(items[0]) / weights.total;
        double share = largest;
        size_t rowLength = 1;
        for (; rowLength < items.size(); ++rowLength) {
            const double grown = share + weights.of(items[rowLength]) / weights.total;
            if (aspect(grown, largest, rect) > aspect(share, largest, rect))
                break;
            share = grown;
        }
        TreemapRect strip = rect;
        if (rect.width < rect.height) {
            strip.height = share * rect.height;
            rect = {rect.x, rect.y + strip.height, rect.width, rect.height * (1 - share)};
        } else {
            strip.width = share * rect.width;
            rect = {rect.x + strip.width, rect.y, rect.width * (1 - share), rect.height};
        }
        place_in_strip(items.first(rowLength), strip);
        items = items.subspan(rowLength);
    }
}

} // namespace bt
