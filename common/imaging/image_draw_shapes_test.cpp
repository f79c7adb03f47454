#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/imaging/image_drawing.h"
#include "common/imaging/image_test_support.h"

namespace {

constexpr COLORREF kInk = RGB(200, 100, 50);

// The painted pixels of a 24-bit view as text, one line per row: '#' painted, '.' not.
std::string Picture(const CImageDrawing& view) {
    std::string text;
    for (LONG y = 0; y < view.GetHeader().biHeight; ++y) {
        for (LONG x = 0; x < view.GetHeader().biWidth; ++x) {
            text += ColorAt(view, x, y) == kInk ? '#' : '.';
        }
        text += '\n';
    }
    return text;
}

int PaintedCount(const CImageDrawing& view) {
    const std::string picture = Picture(view);
    return static_cast<int>(std::count(picture.begin(), picture.end(), '#'));
}

TEST(ImageDrawShapesTest, FillRectPaintsBothEdgesInclusive) {
    CImageDrawing view;
    AttachOwned(view, 14, 14, 24);
    view.FillRect(0, 0, 10, 10, kInk);
    for (LONG y = 0; y < 14; ++y) {
        for (LONG x = 0; x < 14; ++x) {
            EXPECT_EQ(ColorAt(view, x, y) == kInk, x <= 10 && y <= 10) << x << "," << y;
        }
    }
}

// An apex on row centre 2.5 and a base at 3.75: only the centre 3.5 lies strictly inside, so
// the fill adds nothing to the outline. Filling it would paint (9, 3), which no edge reaches.
TEST(ImageDrawShapesTest, PolygonSpanningOneRowCentreGetsOnlyItsOutline) {
    const POINT triangle[3] = {{5 * 65536, 2 * 65536 + 32768},
                               {10 * 65536, 3 * 65536 + 49152},
                               {1 * 65536, 3 * 65536 + 49152}};
    CImageDrawing view;
    AttachOwned(view, 12, 6, 24);
    view.FillPolygonFixed(triangle, 3, kInk);

    CImageDrawing edges;
    AttachOwned(edges, 12, 6, 24);
    edges.DrawLineFixed(triangle[2].x, triangle[2].y, triangle[0].x, triangle[0].y, kInk);
    edges.DrawLineFixed(triangle[0].x, triangle[0].y, triangle[1].x, triangle[1].y, kInk);
    edges.DrawLineFixed(triangle[1].x, triangle[1].y, triangle[2].x, triangle[2].y, kInk);
    EXPECT_EQ(Picture(view), Picture(edges));
    EXPECT_EQ(Picture(view),
              "............\n"
              "............\n"
              "............\n"
              "..#######...\n"
              ".##########.\n"
              "............\n");
}

// Spans run from column (min x + 1/2) to column (max x + 1/2), so where an edge crosses a scan
// line at a half pixel the span takes the pixel to its right.
TEST(ImageDrawShapesTest, FilledTriangle) {
    CImageDrawing view;
    AttachOwned(view, 9, 6, 24);
    const POINT triangle[3] = {{4, 0}, {8, 4}, {0, 4}};
    view.FillPolygon(triangle, 3, kInk);
    EXPECT_EQ(Picture(view),
              "....##...\n"
              "...####..\n"
              "..######.\n"
              ".########\n"
              "#########\n"
              ".........\n");
}

// Level edges lying exactly on row centres (the top and a ledge at 3.5) are passed over by
// the edge walkers without a slope of their own.
TEST(ImageDrawShapesTest, LevelEdgesOnRowCentres) {
    CImageDrawing view;
    AttachOwned(view, 12, 8, 24);
    const int c = 32768;  // a row centre's fraction
    const POINT shape[6] = {{3 * 65536, 1 * 65536 + c}, {8 * 65536, 1 * 65536 + c},
                            {8 * 65536, 3 * 65536 + c}, {10 * 65536, 3 * 65536 + c},
                            {5 * 65536, 6 * 65536 + c}, {1 * 65536, 3 * 65536 + c}};
    view.FillPolygonFixed(shape, 6, kInk);
    EXPECT_EQ(Picture(view),
              "............\n"
              "............\n"
              "..#######...\n"
              ".########...\n"
              ".##########.\n"
              "...######...\n"
              "....###.....\n"
              ".....#......\n");
}

TEST(ImageDrawShapesTest, ThinLinePlotsEveryStepPixel) {
    CImageDrawing view;
    AttachOwned(view, 12, 3, 24);
    view.DrawLine(0, 0, 10, 0, kInk, 1);
    EXPECT_EQ(Picture(view),
              "###########.\n"
              "............\n"
              "............\n");

    CImageDrawing diagonal;
    AttachOwned(diagonal, 4, 4, 24);
    diagonal.DrawLine(3, 0, 0, 3, kInk, 0);
    EXPECT_EQ(Picture(diagonal),
              "...#\n"
              "..#.\n"
              ".#..\n"
              "#...\n");
}

// Width 4 from (0, 0) to (10, 0): the sides lie 131071/65536 pixels above and below, the
// ends are flat through the end points.
TEST(ImageDrawShapesTest, ThickLineIsCentredAndFlatEnded) {
    CImageDrawing view;
    AttachOwned(view, 13, 5, 24);
    view.DrawLine(0, 0, 10, 0, kInk, 4);
    EXPECT_EQ(Picture(view),
              "###########..\n"
              "###########..\n"
              "###########..\n"
              ".............\n"
              ".............\n");

    CImageDrawing vertical;
    AttachOwned(vertical, 7, 5, 24);
    vertical.DrawLine(3, 0, 3, 4, kInk, 3);
    // The sides lie at x 1.5 and 4.5, in columns 2 and 5 by the pixel rule.
    EXPECT_EQ(Picture(vertical),
              "..####.\n"
              "..####.\n"
              "..####.\n"
              "..####.\n"
              "..####.\n");
}

TEST(ImageDrawShapesTest, RectOutlineWithWidth) {
    CImageDrawing view;
    AttachOwned(view, 7, 6, 24);
    view.DrawRect(1, 1, 5, 4, kInk, 1);
    EXPECT_EQ(Picture(view),
              ".......\n"
              ".#####.\n"
              ".#...#.\n"
              ".#...#.\n"
              ".#####.\n"
              ".......\n");
}

// Lines and polygons far outside, or reaching far beyond, the view draw only what lies inside
// and finish at once.
TEST(ImageDrawShapesTest, FarCoordinatesAreClippedNotWalked) {
    CImageDrawing view;
    AttachOwned(view, 8, 8, 24);
    view.DrawLine(INT_MIN, 3, INT_MAX, 3, kInk, 1);
    EXPECT_EQ(PaintedCount(view), 8);
    view.DrawLine(-5000000, -5000000, -4000000, 9000000, kInk, INT_MAX);
    const POINT huge[3] = {{INT_MIN, INT_MIN}, {INT_MAX, 0}, {0, INT_MAX}};
    view.FillPolygon(huge, 3, kInk);
    EXPECT_EQ(PaintedCount(view), 64);
    view.DrawLineFixed(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kInk);
    const POINT fixedHuge[3] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {0, INT_MAX}};
    view.FillPolygonFixed(fixedHuge, 3, kInk);
}

TEST(ImageDrawShapesTest, NothingIsDrawnForBadArguments) {
    CImageDrawing view;
    AttachOwned(view, 4, 4, 24);
    const POINT two[2] = {{0, 0}, {3, 3}};
    view.FillPolygon(nullptr, 3, kInk);
    view.FillPolygon(two, 2, kInk);
    view.FillPolygonFixed(nullptr, 5, kInk);
    EXPECT_EQ(PaintedCount(view), 0);
    CImageDrawing empty;
    empty.DrawLine(0, 0, 5, 5, kInk, 3);
    empty.FillRect(0, 0, 3, 3, kInk);
    EXPECT_EQ(empty.GetPixels(), nullptr);
}

struct FormatCase {
    const char* name;
    WORD bitCount;
    DWORD compression;
    int bytesPerPixel;  // bytes a pixel's colour occupies at column × this
    std::vector<BYTE> expected;
};

// A dot at (1, 1) of a 4 x 2 view in each format's colour encoding.
TEST(ImageDrawShapesTest, PixelsAreWrittenInTheViewsFormat) {
    const COLORREF colour = RGB(0xF8, 0xFC, 0x08);
    const FormatCase cases[] = {
        {"32-bit keeps its fourth byte", 32, BI_RGB, 4, {0x08, 0xFC, 0xF8, 0xEE}},
        {"24-bit", 24, BI_RGB, 3, {0x08, 0xFC, 0xF8}},
        {"16-bit RGB565", 16, BI_RGB, 2, {0xE1, 0xFF}},
        {"bitfields 16-bit", 16, BI_BITFIELDS, 2, {0xE1, 0xFF}},
        {"GRAY takes red", 8, kFourccGray, 1, {0xF8}},
        {"BA81 odd row, odd column", 8, kFourccBa81, 1, {0xF8}},
    };
    for (const FormatCase& c : cases) {
        CImageDrawing view;
        AttachOwned(view, 4, 2, c.bitCount, c.compression);
        FillBytes(view, 0xEE);
        view.DrawLine(1, 1, 1, 1, colour, 1);
        const BYTE* pixel = PixelAt(view, 1, 1, c.bytesPerPixel);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(pixel[i], c.expected[i]) << c.name << " byte " << i;
        }
        EXPECT_EQ(*PixelAt(view, 0, 1, c.bytesPerPixel), 0xEE) << c.name;
        EXPECT_EQ(*PixelAt(view, 1, 0, c.bytesPerPixel), 0xEE) << c.name;
    }
}

// In packed YUV a line writes whole pixel pairs: a dot at column 5 changes columns 4 and 5.
TEST(ImageDrawShapesTest, PackedYuvLinesWriteWholePairs) {
    CImageDrawing view;
    AttachOwned(view, 8, 1, 16, kFourccYuy2);
    FillBytes(view, 0xEE);
    view.DrawLine(5, 0, 5, 0, RGB(255, 255, 255), 1);
    const std::vector<BYTE> row(view.GetPixels(), view.GetPixels() + 16);
    EXPECT_EQ(row, (std::vector<BYTE>{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 233, 128, 233,
                                      128, 0xEE, 0xEE, 0xEE, 0xEE}));

    // Spans round both ends down to even columns: columns 3..4 paint the pairs 2-3 and 4-5.
    CImageDrawing uyvy;
    AttachOwned(uyvy, 8, 3, 16, kFourccUyvy);
    FillBytes(uyvy, 0xEE);
    uyvy.FillRect(3, 0, 4, 2, RGB(0, 0, 0));
    const BYTE* middle = PixelAt(uyvy, 0, 1, 2);
    EXPECT_EQ(std::vector<BYTE>(middle, middle + 16),
              (std::vector<BYTE>{0xEE, 0xEE, 0xEE, 0xEE, 128, 16, 128, 16, 128, 16, 128, 16, 0xEE,
                                 0xEE, 0xEE, 0xEE}));
}

TEST(ImageDrawShapesTest, FormatsWithoutDrawingAreLeftUnchanged) {
    for (DWORD compression : {kFourccNv12, static_cast<DWORD>(BI_RGB)}) {
        CImageDrawing view;
        AttachOwned(view, 4, 4, 8, compression);  // NV12, or 8-bit paletted RGB
        FillBytes(view, 0xEE);
        view.FillRect(0, 0, 3, 3, kInk);
        view.DrawLine(0, 0, 3, 3, kInk, 1);
        for (LONG y = 0; y < 4; ++y) {
            EXPECT_EQ(*PixelAt(view, 0, y, 1), 0xEE) << compression;
        }
    }
}

}  // namespace
