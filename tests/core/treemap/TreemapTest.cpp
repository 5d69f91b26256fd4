/*
 * Checks bt_layout_treemap, which divides a parent rectangle among a list of weights. layout()
 * calls it and copies the result into a vector, which the tests compare either with rectangles
 * worked out by hand or with rules that hold for any tiling: areas in proportion to the weights, a
 * sum equal to the parent's area and no edge outside it. Results come largest first, so a
 * rectangle is matched to its weight through index, not through its position.
 */
#include "bt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<BtTreemapRect> layout(const std::vector<uint64_t>& weights, double x = 0, double y = 0, double w = 1,
                                  double h = 1)
{
    BtArray array{};
    // ASSERT_EQ needs a function that returns void, so a failed call is only recorded here and the
    // test goes on.
    EXPECT_EQ(bt_layout_treemap(weights.data(), weights.size(), &array, x, y, w, h).rawValue, BT_OK);
    const auto* items = static_cast<const BtTreemapRect*>(array.items);
    // The items are copied before bt_free_array releases them, so callers have nothing to free.
    std::vector<BtTreemapRect> out(items, items + array.count);
    bt_free_array(&array);
    return out;
}

struct Expected {
    uint64_t index;
    double x, y, w, h;
};

void expectRects(const std::vector<BtTreemapRect>& got, const std::vector<Expected>& expected)
{
    // The loop indexes both vectors by the same i, so their sizes must agree first. A mismatch
    // leaves only this function; the calling test carries on.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].index, expected[i].index) << i;
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-12) << i;
        EXPECT_NEAR(got[i].width, expected[i].w, 1e-12) << i;
        EXPECT_NEAR(got[i].height, expected[i].h, 1e-12) << i;
    }
}

} // namespace

TEST(Treemap, KnownLayouts)
{
    const double third = 1.0 / 3, twoThirds = 2.0 / 3;
    expectRects(layout({}), {});
    expectRects(layout({7}, 2, 3, 4, 5), {{0, 2, 3, 4, 5}});
    expectRects(layout({2, 1}), {{0, 0, 0, 1, twoThirds}, {1, 0, twoThirds, 1, third}});
    expectRects(layout({1, 1, 1}), {{0, 0, 0, twoThirds, 0.5}, {1, 0, 0.5, twoThirds, 0.5}, {2, twoThirds, 0, third, 1}});
    expectRects(layout({1, 1, 1, 1}),
                {{0, 0, 0, 0.5, 0.5}, {1, 0, 0.5, 0.5, 0.5}, {2, 0.5, 0, 0.5, 0.5}, {3, 0.5, 0.5, 0.5, 0.5}});
    // Of a total of 6, weights 3 and 2 share a column 5/6 wide, split 0.6 to 0.4, and weight 1
    // takes the remaining 1/6 at full height.
    expectRects(layout({1, 2, 3}), {{2, 0, 0, 5.0 / 6, 0.6}, {1, 0, 0.6, 5.0 / 6, 0.4}, {0, 5.0 / 6, 0, 1.0 / 6, 1}});
    // Largest first; equal weights keep their input order.
    const auto order = layout({5, 10, 5});
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].index, 1u);
    EXPECT_EQ(order[1].index, 0u);
    EXPECT_EQ(order[2].index, 2u);
}

TEST(Treemap, ZeroWeightsShareEqually)
{
    for (const std::vector<uint64_t>& weights :
         {std::vector<uint64_t>{0}, std::vector<uint64_t>{0, 0}, std::vector<uint64_t>{0, 0, 0, 0, 0},
          std::vector<uint64_t>{9, 0, 0, 0}}) {
        const auto rects = layout(weights, 0, 0, 10, 4);
        ASSERT_EQ(rects.size(), weights.size());
        double area = 0;
        for (const auto& r : rects) {
            EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height));
            area += r.width * r.height;
        }
        EXPECT_NEAR(area, 40, 1e-9);
    }
    for (const auto& r : layout({0, 0, 0, 0}, 0, 0, 2, 2))
        EXPECT_NEAR(r.width * r.height, 1, 1e-12);
}

TEST(Treemap, TilesTheParentInProportion)
{
    // The fixed seed makes every run use the same weights, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<uint64_t> weights(1 + random() % 40);
        uint64_t total = 0;
        // Each weight is at least 1, which keeps total above zero for the division below.
        for (auto& w : weights)
            total += w = 1 + random() % 1000;
        const double x = 3, y = -2, w = 100 + double(random() % 500), h = 50 + double(random() % 500);
        const auto rects = layout(weights, x, y, w, h);
        double area = 0;
        for (const auto& r : rects) {
            EXPECT_NEAR(r.width * r.height, w * h * double(weights[r.index]) / double(total), 1e-6);
            EXPECT_GE(r.x, x - 1e-9);
            EXPECT_GE(r.y, y - 1e-9);
            EXPECT_LE(r.x + r.width, x + w + 1e-9);
            EXPECT_LE(r.y + r.height, y + h + 1e-9);
            area += r.width * r.height;
        }
        EXPECT_NEAR(area, w * h, 1e-6);
    }
}
