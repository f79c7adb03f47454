#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "common/imaging/image_drawing.h"
#include "common/imaging/image_test_support.h"

namespace {

// A "GRAY" mask from rows of bytes.
void MakeMask(CImageDrawing& mask, const std::vector<std::vector<BYTE>>& rows) {
    AttachOwned(mask, static_cast<LONG>(rows[0].size()), static_cast<LONG>(rows.size()), 8,
                kFourccGray);
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            *PixelAt(mask, x, y, 1) = rows[y][x];
        }
    }
}

std::vector<BYTE> RowBytes(const CImageDrawing& view, LONG y, size_t count) {
    const BYTE* row = PixelAt(view, 0, y, 1);
    return std::vector<BYTE>(row, row + count);
}

TEST(ImageBlendMaskTest, PaintsWhereTheMaskIsZeroAtItsPlace) {
    CImageDrawing mask;
    MakeMask(mask, {{0, 9, 0}, {9, 0, 0}});
    CImageDrawing view;
    AttachOwned(view, 3, 3, 8, kFourccGray);
    FillBytes(view, 1);
    // At (-1, 0): mask column 1 lands on view column 0, mask column 0 falls outside.
    view.BlendMask(&mask, -1, 0, RGB(7, 200, 200));
    EXPECT_EQ(RowBytes(view, 0, 3), (std::vector<BYTE>{1, 7, 1}));
    EXPECT_EQ(RowBytes(view, 1, 3), (std::vector<BYTE>{7, 7, 1}));
    EXPECT_EQ(RowBytes(view, 2, 3), (std::vector<BYTE>{1, 1, 1}));

    view.BlendMask(&mask, 2, 2, RGB(5, 0, 0));
    EXPECT_EQ(RowBytes(view, 2, 3), (std::vector<BYTE>{1, 1, 5}));
    view.BlendMask(&mask, INT_MAX, INT_MIN, RGB(3, 0, 0));
    EXPECT_EQ(RowBytes(view, 2, 3), (std::vector<BYTE>{1, 1, 5}));
}

TEST(ImageBlendMaskTest, ColourInEachFormat) {
    struct Case {
        const char* name;
        WORD bitCount;
        DWORD compression;
        int bytesPerPixel;
        std::vector<BYTE> expected;  // the painted pixel (1, 1)
    };
    const COLORREF colour = RGB(0xF8, 0xFC, 0x08);
    const Case cases[] = {
        {"32-bit keeps its fourth byte", 32, BI_RGB, 4, {0x08, 0xFC, 0xF8, 0xEE}},
        {"bitfields 32-bit", 32, BI_BITFIELDS, 4, {0x08, 0xFC, 0xF8, 0xEE}},
        {"24-bit", 24, BI_RGB, 3, {0x08, 0xFC, 0xF8}},
        {"16-bit", 16, BI_RGB, 2, {0xE1, 0xFF}},
        {"GRAY", 8, kFourccGray, 1, {0xF8}},
        {"BA81 odd row and column: red", 8, kFourccBa81, 1, {0xF8}},
    };
    CImageDrawing mask;
    MakeMask(mask, {{0}});
    for (const Case& c : cases) {
        CImageDrawing view;
        AttachOwned(view, 3, 3, c.bitCount, c.compression);
        FillBytes(view, 0xEE);
        view.BlendMask(&mask, 1, 1, colour);
        const BYTE* pixel = PixelAt(view, 1, 1, c.bytesPerPixel);
        EXPECT_EQ(std::vector<BYTE>(pixel, pixel + c.expected.size()), c.expected) << c.name;
        EXPECT_EQ(*PixelAt(view, 0, 1, c.bytesPerPixel), 0xEE) << c.name;
    }
}

// In packed YUV a masked pixel takes its own half of the pair: column 5 changes only Y1 and V.
TEST(ImageBlendMaskTest, PackedYuvPaintsOnlyThePixelsHalfPair) {
    CImageDrawing mask;
    MakeMask(mask, {{0}});
    CImageDrawing yuy2;
    AttachOwned(yuy2, 8, 1, 16, kFourccYuy2);
    FillBytes(yuy2, 0xEE);
    yuy2.BlendMask(&mask, 5, 0, RGB(255, 0, 0));  // Y 81, U 91, V 239
    EXPECT_EQ(RowBytes(yuy2, 0, 16),
              (std::vector<BYTE>{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 81,
                                 239, 0xEE, 0xEE, 0xEE, 0xEE}));
    yuy2.BlendMask(&mask, 4, 0, RGB(255, 0, 0));
    EXPECT_EQ(RowBytes(yuy2, 0, 12)[8], 81);
    EXPECT_EQ(RowBytes(yuy2, 0, 12)[9], 91);

    CImageDrawing uyvy;
    AttachOwned(uyvy, 4, 1, 16, kFourccUyvy);
    FillBytes(uyvy, 0xEE);
    uyvy.BlendMask(&mask, 1, 0, RGB(255, 0, 0));
    EXPECT_EQ(RowBytes(uyvy, 0, 8),
              (std::vector<BYTE>{0xEE, 0xEE, 239, 81, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(ImageBlendMaskTest, UnusableMasksAndFormatsPaintNothing) {
    CImageDrawing rgbMask;
    AttachOwned(rgbMask, 2, 2, 8);
    CImageDrawing wideGrey;
    AttachOwned(wideGrey, 2, 2, 16, kFourccGray);
    CImageDrawing grey;
    MakeMask(grey, {{0, 0}, {0, 0}});
    CImageDrawing view;
    AttachOwned(view, 2, 2, 24);
    FillBytes(view, 0xEE);
    view.BlendMask(nullptr, 0, 0, 0);
    view.BlendMask(&rgbMask, 0, 0, 0);
    view.BlendMask(&wideGrey, 0, 0, 0);
    EXPECT_EQ(RowBytes(view, 0, 6), std::vector<BYTE>(6, 0xEE));

    CImageDrawing nv12;
    AttachOwned(nv12, 2, 2, 12, kFourccNv12);
    FillBytes(nv12, 0xEE);
    nv12.BlendMask(&grey, 0, 0, 0);
    EXPECT_EQ(RowBytes(nv12, 0, 2), std::vector<BYTE>(2, 0xEE));
}

}  // namespace
