#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_test_canvas.h"

namespace {

BITMAPINFO Info(LONG width, LONG height, WORD bits, DWORD compression = BI_RGB) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = compression;
    return info;
}

struct GeometryCase {
    LONG width;
    LONG height;
    WORD bits;
    LONG stride;
    DWORD imageSize;
};

class DibGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(DibGeometryTest, StrideAndSizeFollowTheDwordRule) {
    const GeometryCase& c = GetParam();
    // 1-bit bitmaps read two colour-table entries; 8-bit ones all 256 unless told otherwise.
    std::vector<BYTE> storage(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    const BITMAPINFO info = Info(c.width, c.height, c.bits);
    std::memcpy(storage.data(), &info.bmiHeader, sizeof(BITMAPINFOHEADER));
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(storage.data()),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);

    DIBSECTION ds{};
    ASSERT_EQ(GetObject(bitmap, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(ds.dsBm.bmWidth, c.width);
    EXPECT_EQ(ds.dsBm.bmHeight, c.height < 0 ? -c.height : c.height);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, c.stride);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, c.bits);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biHeight, c.height);
    EXPECT_EQ(ds.dsBmih.biSizeImage, c.imageSize);

    // The memory is zeroed and every byte of it can be written.
    const auto* bytes = static_cast<BYTE*>(bits);
    for (DWORD i = 0; i < c.imageSize; ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
    std::memset(bits, 0xAB, c.imageSize);
    EXPECT_TRUE(DeleteObject(bitmap));
}

INSTANTIATE_TEST_SUITE_P(
    Depths, DibGeometryTest,
    ::testing::Values(GeometryCase{1, 1, 32, 4, 4}, GeometryCase{3, 2, 32, 12, 24},
                      GeometryCase{3, 2, 24, 12, 24}, GeometryCase{5, -3, 24, 16, 48},
                      GeometryCase{4, 1, 24, 12, 12}, GeometryCase{7, 2, 8, 8, 16},
                      GeometryCase{17, -1, 8, 20, 20}, GeometryCase{9, 4, 1, 4, 16},
                      GeometryCase{33, 1, 1, 8, 8}, GeometryCase{32, -2, 1, 4, 8},
                      GeometryCase{16384, 1, 32, 65536, 65536},
                      GeometryCase{1, -16384, 8, 4, 65536}));

TEST(DibSectionTest, PositiveHeightKeepsTheTopRowLastInMemory) {
    for (const bool topDown : {false, true}) {
        SCOPED_TRACE(topDown);
        const BITMAPINFO info = Info(2, topDown ? -3 : 3, 32);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        const RECT topRow{0, 0, 2, 1};
        ASSERT_EQ(FillRect(dc, &topRow, white), 1);

        const auto* memory = static_cast<const std::uint32_t*>(bits);
        const int topIndex = topDown ? 0 : 4;  // row 0 or row 2 in memory, two pixels a row
        const int otherIndex = topDown ? 4 : 0;
        EXPECT_EQ(memory[topIndex], 0x00FFFFFFu);
        EXPECT_EQ(memory[topIndex + 1], 0x00FFFFFFu);
        EXPECT_EQ(memory[otherIndex], 0u);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

struct RefusedCase {
    const char* name;
    BITMAPINFO info;
    UINT usage;
    bool withSection;
};

TEST(DibSectionTest, RefusesBadOrAbsurdDescriptions) {
    BITMAPINFO smallHeader = Info(4, 4, 32);
    smallHeader.bmiHeader.biSize = 12;
    int section = 0;
    const RefusedCase cases[] = {
        {"zero width", Info(0, 4, 32), DIB_RGB_COLORS, false},
        {"negative width", Info(-4, 4, 32), DIB_RGB_COLORS, false},
        {"zero height", Info(4, 0, 32), DIB_RGB_COLORS, false},
        {"too wide", Info(16385, 1, 32), DIB_RGB_COLORS, false},
        {"too tall bottom-up", Info(1, 16385, 8), DIB_RGB_COLORS, false},
        {"too tall top-down", Info(1, -16385, 8), DIB_RGB_COLORS, false},
        {"extreme sizes", Info(INT_MAX, INT_MIN, 32), DIB_RGB_COLORS, false},
        {"16 bits", Info(4, 4, 16), DIB_RGB_COLORS, false},
        {"4 bits", Info(4, 4, 4), DIB_RGB_COLORS, false},
        {"bit fields at 24 bits", Info(4, 4, 24, BI_BITFIELDS), DIB_RGB_COLORS, false},
        {"four-character code", Info(4, 4, 8, MAKEFOURCC('G', 'R', 'A', 'Y')), DIB_RGB_COLORS,
         false},
        {"core header", smallHeader, DIB_RGB_COLORS, false},
        {"palette indices", Info(4, 4, 32), DIB_PAL_COLORS, false},
        {"file section", Info(4, 4, 32), DIB_RGB_COLORS, true},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        void* bits = reinterpret_cast<void*>(1);
        SetLastError(0);
        HBITMAP bitmap = CreateDIBSection(nullptr, &c.info, c.usage, &bits,
                                          c.withSection ? &section : nullptr, 0);
        EXPECT_EQ(bitmap, nullptr);
        EXPECT_EQ(bits, nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(DibSectionTest, BitFieldsAt32BitsReportTheStandardMasks) {
    const BITMAPINFO info = Info(2, 2, 32, BI_BITFIELDS);
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(bitmap, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
    EXPECT_EQ(ds.dsBitfields[0], 0x00FF0000u);
    EXPECT_EQ(ds.dsBitfields[1], 0x0000FF00u);
    EXPECT_EQ(ds.dsBitfields[2], 0x000000FFu);
    DeleteObject(bitmap);
}

TEST(DibSectionTest, GetObjectGivesABitmapForASmallerBuffer) {
    TestCanvas canvas(3, 2, 24, false);
    BITMAP bm{};
    EXPECT_EQ(GetObject(canvas.Bitmap(), 0, nullptr), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(GetObject(canvas.Bitmap(), sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmWidthBytes, 12);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    EXPECT_EQ(GetObject(canvas.Bitmap(), sizeof(bm) - 1, &bm), 0);
}

TEST(DibSectionTest, PalettedBitmapsDrawTheNearestEntry) {
    const std::vector<RGBQUAD> palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{0, 0, 200, 0},
                                          RGBQUAD{255, 255, 255, 0}};
    TestCanvas canvas(4, 1, 8, true, palette);
    HBRUSH reddish = CreateSolidBrush(RGB(180, 20, 10));
    HBRUSH light = CreateSolidBrush(RGB(220, 220, 220));
    const RECT left{0, 0, 2, 1};
    const RECT right{2, 0, 4, 1};
    FillRect(canvas.Dc(), &left, reddish);
    FillRect(canvas.Dc(), &right, light);
    EXPECT_EQ(canvas.Index(0, 0), 1);
    EXPECT_EQ(canvas.Index(1, 0), 1);
    EXPECT_EQ(canvas.Index(2, 0), 2);
    EXPECT_EQ(canvas.Index(3, 0), 2);
    DeleteObject(reddish);
    DeleteObject(light);
}

TEST(DibSectionTest, MonochromeBitmapsSetBitsFromTheLeft) {
    TestCanvas canvas(10, 1, 1, true, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}});
    const RECT r{1, 0, 9, 1};
    FillRect(canvas.Dc(), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(canvas.Row(0)[0], 0x7F);
    EXPECT_EQ(canvas.Row(0)[1], 0x80);
}

}  // namespace
