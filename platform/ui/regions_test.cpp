#include "platform/ui/regions.h"

#include <gtest/gtest.h>

#include "platform/base/hresult.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_position.h"

namespace haldor::ui::testing {
namespace {

using RegionsTest = UiTest;

TEST_F(RegionsTest, RectanglesAndEllipsesContainWhatTheyCover) {
    HRGN rect = CreateRectRgn(30, 40, 10, 20);  // corners put in order
    RECT box{};
    EXPECT_EQ(GetRgnBox(rect, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, 40);
    HRGN ellipse = CreateEllipticRgn(0, 0, 100, 50);
    EXPECT_EQ(GetRgnBox(ellipse, &box), COMPLEXREGION);
    struct Case {
        HRGN region;
        int x, y;
        BOOL inside;
    } cases[] = {
        {rect, 10, 20, TRUE},     {rect, 29, 39, TRUE},    {rect, 30, 39, FALSE},
        {rect, 9, 25, FALSE},     {ellipse, 50, 25, TRUE}, {ellipse, 1, 1, FALSE},
        {ellipse, 98, 48, FALSE}, {ellipse, 0, 25, TRUE},  {ellipse, 50, 0, TRUE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PtInRegion(c.region, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    HRGN empty = CreateRectRgn(5, 5, 5, 9);
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    EXPECT_FALSE(PtInRegion(empty, 5, 5));
    EXPECT_TRUE(DeleteRgn(rect));
    EXPECT_FALSE(DeleteRgn(rect));
    EXPECT_EQ(GetRgnBox(rect, &box), RGN_ERROR);
    DeleteRgn(ellipse);
    DeleteRgn(empty);
}

TEST_F(RegionsTest, CuttingRectanglesOutLeavesHoles) {
    HRGN region = CreateRectRgn(0, 0, 100, 100);
    HRGN cut = CreateRectRgn(10, 10, 20, 20);
    HRGN other = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(CombineRgn(other, region, cut, RGN_DIFF), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(other, 15, 15));
    EXPECT_TRUE(PtInRegion(other, 20, 15));
    EXPECT_TRUE(PtInRegion(region, 15, 15));  // the first region is untouched

    EXPECT_EQ(CombineRgn(region, region, cut, 6), RGN_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // A page may cut many rectangles; cutting into the region itself stays linear.
    for (int i = 0; i < 100000; ++i) {
        HRGN piece = CreateRectRgn(i % 100, 50, i % 100 + 1, 51);
        CombineRgn(region, region, piece, RGN_DIFF);
        DeleteRgn(piece);
    }
    EXPECT_FALSE(PtInRegion(region, 99, 50));
    EXPECT_TRUE(PtInRegion(region, 99, 51));
    for (HRGN r : {region, cut, other}) {
        DeleteRgn(r);
    }
}

// Each mode on two overlapping squares, (0,0)-(20,20) and (10,10)-(30,30): a point only in
// the first, one in both, one only in the second and one in neither.
TEST_F(RegionsTest, CombiningOverlappingRectanglesFollowsTheSetOperation) {
    struct Case {
        int mode;
        int kind;
        BOOL onlyFirst, both, onlySecond, neither;
        RECT box;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, FALSE, TRUE, FALSE, FALSE, {10, 10, 20, 20}},
        {RGN_OR, COMPLEXREGION, TRUE, TRUE, TRUE, FALSE, {0, 0, 30, 30}},
        {RGN_XOR, COMPLEXREGION, TRUE, FALSE, TRUE, FALSE, {0, 0, 30, 30}},
        {RGN_DIFF, COMPLEXREGION, TRUE, FALSE, FALSE, FALSE, {0, 0, 20, 20}},
        {RGN_COPY, SIMPLEREGION, TRUE, TRUE, FALSE, FALSE, {0, 0, 20, 20}},
    };
    HRGN first = CreateRectRgn(0, 0, 20, 20);
    HRGN second = CreateRectRgn(10, 10, 30, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        HRGN result = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(result, first, second, c.mode), c.kind);
        EXPECT_EQ(PtInRegion(result, 5, 5), c.onlyFirst);
        EXPECT_EQ(PtInRegion(result, 15, 15), c.both);
        EXPECT_EQ(PtInRegion(result, 25, 25), c.onlySecond);
        EXPECT_EQ(PtInRegion(result, 25, 5), c.neither);
        RECT box{};
        EXPECT_EQ(GetRgnBox(result, &box), c.kind);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
        DeleteRgn(result);
    }
    // The operands are left as they were.
    EXPECT_TRUE(PtInRegion(first, 15, 15));
    EXPECT_FALSE(PtInRegion(first, 25, 25));
    DeleteRgn(first);
    DeleteRgn(second);
}

TEST_F(RegionsTest, ARectangleXorItsInsideIsAFrameAndCombiningAgainReadsItWhole) {
    HRGN frame = CreateRectRgn(0, 0, 100, 80);
    HRGN inside = CreateRectRgn(4, 4, 96, 76);
    ASSERT_EQ(CombineRgn(frame, frame, inside, RGN_XOR), COMPLEXREGION);
    for (auto [x, y] : {std::pair{0, 0}, {3, 40}, {96, 40}, {50, 79}, {99, 3}}) {
        EXPECT_TRUE(PtInRegion(frame, x, y)) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{4, 4}, {50, 40}, {95, 75}, {100, 40}}) {
        EXPECT_FALSE(PtInRegion(frame, x, y)) << x << "," << y;
    }
    // Xor with the inside again fills the hole: the whole rectangle, one part.
    EXPECT_EQ(CombineRgn(frame, frame, inside, RGN_XOR), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(frame, 50, 40));

    // Cuts kept apart are read whole by the next combination: the result is the exact set.
    HRGN cut = CreateRectRgn(0, 0, 50, 80);
    CombineRgn(frame, frame, cut, RGN_DIFF);
    HRGN all = CreateRectRgn(0, 0, 100, 80);
    EXPECT_EQ(CombineRgn(all, all, frame, RGN_AND), SIMPLEREGION);
    RECT box{};
    GetRgnBox(all, &box);
    EXPECT_EQ(box.left, 50);
    EXPECT_EQ(box.right, 100);
    // An empty intersection is an empty region.
    HRGN apart = CreateRectRgn(200, 200, 210, 210);
    EXPECT_EQ(CombineRgn(apart, apart, frame, RGN_AND), NULLREGION);
    for (HRGN r : {frame, inside, cut, all, apart}) {
        DeleteRgn(r);
    }
}

TEST_F(RegionsTest, AnEllipseCombinesRowByRow) {
    HRGN ellipse = CreateEllipticRgn(0, 0, 100, 50);
    HRGN box = CreateRectRgn(0, 0, 100, 50);
    // The corners of the box are all that is left: the ellipse's pixels are gone exactly.
    ASSERT_EQ(CombineRgn(box, box, ellipse, RGN_DIFF), COMPLEXREGION);
    for (int y = 0; y < 50; y += 7) {
        for (int x = 0; x < 100; x += 3) {
            EXPECT_NE(PtInRegion(box, x, y), PtInRegion(ellipse, x, y)) << x << "," << y;
        }
    }
    DeleteRgn(ellipse);
    DeleteRgn(box);
}

TEST_F(RegionsTest, WindowFromPointSeesThroughARegionHole) {
    HWND below = CreateRecordingWindow(nullptr, WS_POPUP | WS_VISIBLE);
    SetWindowPos(below, nullptr, 0, 0, 400, 400, SWP_NOZORDER);
    HWND above = CreateRecordingWindow(nullptr, WS_POPUP | WS_VISIBLE);
    SetWindowPos(above, HWND_TOP, 100, 100, 200, 200, 0);
    EXPECT_EQ(WindowFromPoint(POINT{110, 110}), above);

    // Only a 50 x 50 square at the window's (50, 50) is left of it.
    ASSERT_NE(SetWindowRgn(above, CreateRectRgn(50, 50, 100, 100), FALSE), 0);
    EXPECT_EQ(WindowFromPoint(POINT{110, 110}), below);
    EXPECT_EQ(WindowFromPoint(POINT{160, 160}), above);
    EXPECT_EQ(WindowFromPoint(POINT{200, 160}), below);

    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(above, copy), SIMPLEREGION);
    RECT box{};
    GetRgnBox(copy, &box);
    EXPECT_EQ(box.left, 50);
    EXPECT_EQ(box.right, 100);

    // Without a region the whole rectangle is there again.
    ASSERT_NE(SetWindowRgn(above, nullptr, FALSE), 0);
    EXPECT_EQ(WindowFromPoint(POINT{110, 110}), above);
    EXPECT_EQ(GetWindowRgn(above, copy), RGN_ERROR);
    DeleteRgn(copy);
    DestroyWindow(above);
    DestroyWindow(below);
}

TEST_F(RegionsTest, TheWindowOwnsTheRegionItWasGiven) {
    HWND hwnd = CreateRecordingWindow();
    HRGN region = CreateEllipticRgn(0, 0, 10, 10);
    ASSERT_NE(SetWindowRgn(hwnd, region, FALSE), 0);
    EXPECT_FALSE(DeleteRgn(region));  // no longer the caller's
    EXPECT_EQ(SetWindowRgn(hwnd, region, FALSE), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    HWND gone = CreateRecordingWindow();
    DestroyWindow(gone);
    HRGN kept = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(SetWindowRgn(gone, kept, FALSE), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_TRUE(DeleteRgn(kept));  // a refused region stays the caller's
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace haldor::ui::testing
