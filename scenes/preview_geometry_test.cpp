#include "scenes/preview_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>

#include "items/video_item.h"

namespace {

using haldor::scenes::GesturePoint;
using haldor::scenes::HitTestHandleRect;
using haldor::scenes::ItemHitPoint;
using haldor::scenes::RectContains;
using haldor::scenes::SaturatingTrunc;

TEST(PreviewGeometryTest, HandlesResolveByTheirPrecedenceWithInclusiveEdges) {
    const RectF item{0.2f, 0.2f, 0.6f, 0.8f};
    struct Case {
        float u;
        float v;
        INT handle;
    };
    const Case cases[] = {
        {0.6f, 0.8f, 6},   {0.2f, 0.2f, 2},   {0.2f, 0.8f, 4}, {0.6f, 0.2f, 0},
        {0.2f, 0.5f, 3},   {0.6f, 0.5f, 7},   {0.4f, 0.2f, 1}, {0.4f, 0.8f, 5},
        {0.25f, 0.5f, 3},  {0.4f, 0.5f, -1},   // within the margin; inside
        {0.19f, 0.5f, -1}, {0.4f, 0.81f, -1},  // just outside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitTestHandleRect(item, c.u, c.v, 0.05f, 0.05f), c.handle) << c.u << "," << c.v;
    }
    // On an item narrower than both margins the bottom-right corner wins over the left corners.
    const RectF narrow{0.5f, 0.5f, 0.51f, 0.52f};
    EXPECT_EQ(HitTestHandleRect(narrow, 0.5f, 0.52f, 0.05f, 0.05f), 6);
    EXPECT_EQ(HitTestHandleRect(narrow, 0.5f, 0.5f, 0.05f, 0.05f), 6);
}

TEST(PreviewGeometryTest, WindowsTooSmallForTheirConversionGiveNoPoint) {
    EXPECT_FALSE(ItemHitPoint(POINT{0, 0}, SIZE{1, 100}));
    EXPECT_FALSE(ItemHitPoint(POINT{0, 0}, SIZE{100, 1}));
    EXPECT_FALSE(ItemHitPoint(POINT{0, 0}, SIZE{0, 0}));
    EXPECT_FALSE(GesturePoint(POINT{0, 0}, SIZE{0, 10}));
    const std::optional<PointF> corner = ItemHitPoint(POINT{99, 49}, SIZE{100, 50});
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->x, 1.0f);
    EXPECT_EQ(corner->y, 1.0f);
    const std::optional<PointF> half = GesturePoint(POINT{1, 1}, SIZE{2, 4});
    ASSERT_TRUE(half);
    EXPECT_EQ(half->x, 0.5f);
    EXPECT_EQ(half->y, 0.25f);
}

TEST(PreviewGeometryTest, ARectangleWithoutWidthOrHeightHoldsNoPoint) {
    EXPECT_TRUE(RectContains(RectF{0.1f, 0.1f, 0.3f, 0.3f}, 0.3f, 0.1f));
    EXPECT_FALSE(RectContains(RectF{0.1f, 0.1f, 0.1f, 0.3f}, 0.1f, 0.2f));
    EXPECT_FALSE(RectContains(RectF{0.1f, 0.2f, 0.3f, 0.2f}, 0.2f, 0.2f));
    EXPECT_FALSE(RectContains(RectF{0.3f, 0.3f, 0.1f, 0.1f}, 0.2f, 0.2f));
}

TEST(PreviewGeometryTest, RoundingGoesHalfAwayFromZeroAndLeavesWhatCannotBeRounded) {
    struct Case {
        double value;
        INT decimals;
        double rounded;
    };
    const Case cases[] = {
        {-0.1234567, 6, -0.123457},
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {1.005, 2, 1.0},
        {0.125, 2, 0.13},
        {123.456789, 3, 123.457},
        {7.0, 6, 7.0},
        {0.55, -1, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RoundToDecimals(c.value, c.decimals), c.rounded, 1e-12)
            << c.value << " to " << c.decimals;
    }
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(RoundToDecimals(infinity, 6), infinity);
    EXPECT_TRUE(std::isnan(RoundToDecimals(std::nan(""), 6)));
    EXPECT_EQ(RoundToDecimals(1e300, 6), 1e300);
    EXPECT_EQ(RoundToDecimals(0.5, 400), 0.5);
    EXPECT_EQ(RoundToDecimals(0.5, -400), 0.5);
}

TEST(PreviewGeometryTest, TruncationSaturatesAndTakesNanAsZero) {
    EXPECT_EQ(SaturatingTrunc(-2.9), -2);
    EXPECT_EQ(SaturatingTrunc(1e20), std::numeric_limits<INT>::max());
    EXPECT_EQ(SaturatingTrunc(-std::numeric_limits<double>::infinity()),
              std::numeric_limits<INT>::min());
    EXPECT_EQ(SaturatingTrunc(std::nan("")), 0);
}

TEST(PreviewGeometryTest, TheSelectionSortsByStackingOrderKeepingTies) {
    std::list<ComPtr<CVideoItem>> items;
    for (INT zorder : {3, 1, 3, -2}) {
        ComPtr<CVideoItem> item;
        ASSERT_EQ(CreateVideoItem(item), S_OK);
        item->zorder = zorder;
        items.push_back(item);
    }
    std::list<ComPtr<CVideoItem>> sorted = items;
    sorted.sort([](const ComPtr<CVideoItem>& a, const ComPtr<CVideoItem>& b) {
        return CompareItemZOrder(a.Get(), b.Get());
    });
    const std::vector<CVideoItem*> expected{
        std::next(items.begin(), 3)->Get(), std::next(items.begin(), 1)->Get(),
        items.begin()->Get(), std::next(items.begin(), 2)->Get()};
    std::vector<CVideoItem*> got;
    for (const ComPtr<CVideoItem>& item : sorted) {
        got.push_back(item.Get());
    }
    EXPECT_EQ(got, expected);
}

}  // namespace
