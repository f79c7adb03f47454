#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_test_canvas.h"

namespace {

constexpr std::uint32_t kFillGround = 0xFF123456;  // opaque, so written alpha bytes show

// Checks every pixel of the canvas against the colour the predicate expects there.
void ExpectPixels(const TestCanvas& canvas,
                  const std::function<std::uint32_t(int, int)>& expected) {
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            ASSERT_EQ(canvas.Pixel(x, y), expected(x, y)) << "at " << x << "," << y;
        }
    }
}

bool Inside(int x, int y, LONG left, LONG top, LONG right, LONG bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

TEST(FillTest, FillRectCoversExactlyTheClippedRectangleWithAlphaZero) {
    const RECT cases[] = {
        {1, 1, 4, 3}, {-5, -5, 2, 2}, {4, 3, 50, 50},   {0, 0, 6, 5},
        {3, 3, 3, 5}, {4, 2, 2, 4},   {10, 10, 12, 12}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}};
    HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
    for (const RECT& r : cases) {
        SCOPED_TRACE(testing::Message()
                     << r.left << "," << r.top << "," << r.right << "," << r.bottom);
        TestCanvas canvas(6, 5);
        canvas.FillPixels(kFillGround);
        EXPECT_EQ(FillRect(canvas.Dc(), &r, brush), 1);
        ExpectPixels(canvas, [&](int x, int y) {
            return Inside(x, y, r.left, r.top, r.right, r.bottom) ? 0x00112233u : kFillGround;
        });
    }
    DeleteObject(brush);
}

TEST(FillTest, NullBrushAndNullRectangle) {
    TestCanvas canvas(3, 3);
    canvas.FillPixels(kFillGround);
    const RECT all{0, 0, 3, 3};
    EXPECT_EQ(FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
    EXPECT_EQ(FillRect(canvas.Dc(), nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    ExpectPixels(canvas, [](int, int) { return kFillGround; });
}

TEST(FillTest, FrameRectDrawsAOnePixelBorderInside) {
    TestCanvas canvas(7, 6);
    canvas.FillPixels(kFillGround);
    HBRUSH brush = CreateSolidBrush(RGB(0xFF, 0, 0));
    const RECT r{1, 1, 6, 5};
    EXPECT_EQ(FrameRect(canvas.Dc(), &r, brush), 1);
    ExpectPixels(canvas, [&](int x, int y) {
        const bool inRect = Inside(x, y, 1, 1, 6, 5);
        const bool inInterior = Inside(x, y, 2, 2, 5, 4);
        return inRect && !inInterior ? 0x00FF0000u : kFillGround;
    });
    DeleteObject(brush);
}

TEST(FillTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    TestCanvas canvas(8, 8);
    canvas.FillPixels(kFillGround);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0xFF));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0xFF, 0));
    HGDIOBJ oldPen = SelectObject(canvas.Dc(), pen);
    HGDIOBJ oldBrush = SelectObject(canvas.Dc(), brush);
    EXPECT_TRUE(Rectangle(canvas.Dc(), 7, 7, 1, 1));  // corners in either order
    ExpectPixels(canvas, [&](int x, int y) {
        if (Inside(x, y, 3, 3, 5, 5)) {
            return 0x0000FF00u;
        }
        return Inside(x, y, 1, 1, 7, 7) ? 0x000000FFu : kFillGround;
    });
    SelectObject(canvas.Dc(), oldPen);
    SelectObject(canvas.Dc(), oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(FillTest, RectangleWithTheNullPenEndsOnePixelShort) {
    TestCanvas canvas(6, 6);
    canvas.FillPixels(kFillGround);
    HGDIOBJ oldPen = SelectObject(canvas.Dc(), GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(canvas.Dc(), GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Rectangle(canvas.Dc(), 1, 1, 5, 5));
    ExpectPixels(canvas, [&](int x, int y) { return Inside(x, y, 1, 1, 4, 4) ? 0u : kFillGround; });
    SelectObject(canvas.Dc(), oldPen);
    SelectObject(canvas.Dc(), oldBrush);
}

TEST(FillTest, RectangleWithTheNullBrushLeavesTheInside) {
    TestCanvas canvas(5, 5);
    canvas.FillPixels(kFillGround);
    HGDIOBJ oldBrush = SelectObject(canvas.Dc(), GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(Rectangle(canvas.Dc(), 0, 0, 5, 5));
    ExpectPixels(canvas, [&](int x, int y) {
        return Inside(x, y, 1, 1, 4, 4) ? kFillGround : 0u;  // the default pen is black
    });
    SelectObject(canvas.Dc(), oldBrush);
}

// A 5 x 5 corner ellipse cuts one pixel off each corner of the outline; the rows between keep
// their full width, outlined at both ends.
TEST(FillTest, RoundRectCutsTheCornersOfTheOutline) {
    TestCanvas canvas(9, 8);
    canvas.FillPixels(kFillGround);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0xFF));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0xFF, 0));
    HGDIOBJ oldPen = SelectObject(canvas.Dc(), pen);
    HGDIOBJ oldBrush = SelectObject(canvas.Dc(), brush);
    EXPECT_TRUE(RoundRect(canvas.Dc(), 1, 1, 8, 7, 5, 5));
    ExpectPixels(canvas, [&](int x, int y) {
        const bool corner = (x == 1 || x == 7) && (y == 1 || y == 6);
        if (!Inside(x, y, 1, 1, 8, 7) || corner) {
            return kFillGround;
        }
        return Inside(x, y, 2, 2, 7, 6) ? 0x0000FF00u : 0x000000FFu;
    });
    // Without an ellipse it is a rectangle.
    canvas.FillPixels(kFillGround);
    EXPECT_TRUE(RoundRect(canvas.Dc(), 1, 1, 8, 7, 0, 0));
    EXPECT_EQ(canvas.Pixel(1, 1), 0x000000FFu);
    // A shape far larger than the picture draws only what lies inside it.
    EXPECT_TRUE(RoundRect(canvas.Dc(), -1000000, -1000000, 1000000, 1000000, 5, 5));
    EXPECT_EQ(canvas.Pixel(4, 4), 0x0000FF00u);
    SelectObject(canvas.Dc(), oldPen);
    SelectObject(canvas.Dc(), oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(FillTest, SystemColoursAreTheFreshInstallationsOnes) {
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(160, 160, 160));
    EXPECT_EQ(GetSysColor(-1), 0u);
}

TEST(FillTest, TwentyFourBitPixelsTakeThreeBytes) {
    TestCanvas canvas(3, 2, 24, false);
    canvas.FillBytes(0x77);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    const RECT r{1, 0, 2, 1};
    FillRect(canvas.Dc(), &r, brush);
    const BYTE* row = canvas.Row(0);
    const BYTE expected[] = {0x77, 0x77, 0x77, 3, 2, 1, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77};
    EXPECT_EQ(std::vector<BYTE>(row, row + 12), std::vector<BYTE>(expected, expected + 12));
    EXPECT_EQ(canvas.Row(1)[3], 0x77);
    DeleteObject(brush);
}

}  // namespace
