#include "platform/controls/icons.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi_test_canvas.h"
#include "platform/ui/cursors.h"

namespace {

constexpr std::uint32_t kCanvasGround = 0x00FFFFFF;
constexpr std::uint32_t kRedPixel = 0xFFFF0000;

// An icon of `width` x `height` red pixels whose right half is transparent.
HICON MakeHalfRedIcon(int width, int height) {
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = -height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[y * width + x] = x < width / 2 ? kRedPixel : 0u;
        }
    }
    ICONINFO info{TRUE, 0, 0, nullptr, color};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(color);
    return icon;
}

TEST(IconInfoTest, AnIconGivesBitmapsOfItsSizeAndItsCentreAsHotSpot) {
    HICON icon = MakeHalfRedIcon(6, 4);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 2u);
    BITMAP color{};
    ASSERT_EQ(GetObjectW(info.hbmColor, sizeof(color), &color), static_cast<int>(sizeof(color)));
    EXPECT_EQ(color.bmWidth, 6);
    EXPECT_EQ(color.bmBitsPixel, 32);
    // The bitmaps make the same icon again.
    HICON again = CreateIconIndirect(&info);
    TestCanvas canvas(6, 4);
    canvas.FillPixels(kCanvasGround);
    ASSERT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, again, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.Pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(5, 3), kCanvasGround);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(again);
    DestroyIcon(icon);
}

TEST(IconDrawingTest, DrawIconExScalesAndDrawStateEmbossesADisabledIcon) {
    HICON icon = MakeHalfRedIcon(4, 4);
    TestCanvas canvas(10, 10);
    canvas.FillPixels(kCanvasGround);
    ASSERT_TRUE(DrawIconEx(canvas.Dc(), 1, 1, icon, 8, 8, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.Pixel(4, 8) & 0xFFFFFF, 0xFF0000u);  // the red half is 4 wide now
    EXPECT_EQ(canvas.Pixel(5, 8), kCanvasGround);

    canvas.FillPixels(0x00000000);
    ASSERT_TRUE(DrawState(canvas.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 2, 2, 0,
                          0, DST_ICON));
    EXPECT_EQ(canvas.Pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
    canvas.FillPixels(0x00000000);
    ASSERT_TRUE(DrawState(canvas.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 2, 2, 0,
                          0, DST_ICON | DSS_DISABLED));
    EXPECT_EQ(canvas.Pixel(2, 2) & 0xFFFFFF, 0xA0A0A0u);  // the shadow over the shape
    EXPECT_EQ(canvas.Pixel(4, 3) & 0xFFFFFF, 0xFFFFFFu);  // the highlight just right of it
    EXPECT_EQ(canvas.Pixel(6, 3), 0u);

    EXPECT_FALSE(DrawState(canvas.Dc(), nullptr, nullptr, 0x1234, 0, 0, 0, 0, 0, DST_ICON));
    EXPECT_FALSE(DrawState(canvas.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0,
                           0, 0, 0x0001));
    DestroyIcon(icon);
}

TEST(IconInfoTest, SystemCursorsGiveTheirHotSpotsAndPictures) {
    struct Case {
        LPCWSTR id;
        DWORD x;
        DWORD y;
    };
    const Case cases[] = {{IDC_ARROW, 0, 0}, {IDC_HAND, 5, 0}, {IDC_IBEAM, 16, 16}};
    for (const Case& c : cases) {
        const HCURSOR cursor = LoadCursorW(nullptr, c.id);
        ICONINFO info{TRUE, 99, 99, nullptr, nullptr};
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, c.x);
        EXPECT_EQ(info.yHotspot, c.y);
        BITMAP color{};
        ASSERT_EQ(GetObjectW(info.hbmColor, sizeof(color), &color),
                  static_cast<int>(sizeof(color)));
        EXPECT_EQ(color.bmWidth, 32);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);

        // The hot spot lies on the picture: the arrow's and the hand's tips, the cross's middle.
        TestCanvas canvas(32, 32);
        canvas.FillPixels(kCanvasGround);
        ASSERT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, cursor, 0, 0, 0, nullptr, DI_NORMAL));
        EXPECT_NE(canvas.Pixel(static_cast<int>(c.x), static_cast<int>(c.y)), kCanvasGround);
        EXPECT_EQ(canvas.Pixel(31, 31), kCanvasGround);
    }
}

TEST(IconInfoTest, OtherHandlesAndAMissingStructureAreRefused) {
    ICONINFO info{};
    SetLastError(0);
    EXPECT_FALSE(GetIconInfo(nullptr, &info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_CURSOR_HANDLE);
    EXPECT_FALSE(GetIconInfo(reinterpret_cast<HICON>(0x1234), &info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_CURSOR_HANDLE);
    EXPECT_FALSE(GetIconInfo(LoadCursorW(nullptr, IDC_ARROW), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
