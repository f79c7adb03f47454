#include "platform/ui/window_surface.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_position.h"

namespace haldor::ui::testing {
namespace {

using WindowSurfaceTest = UiTest;

HWND CreateLayeredWindow() {
    return CreateWindowExW(WS_EX_LAYERED, RecordingClass(), u"", WS_POPUP, 0, 0, 4, 3, nullptr,
                           nullptr, nullptr, nullptr);
}

TEST_F(WindowSurfaceTest, PresentCopiesRowsAndSkipsStridePadding) {
    HWND hwnd = CreateRecordingWindow();
    // Two rows of three pixels, each row padded by one unused pixel.
    std::vector<uint32_t> picture = {1, 2, 3, 0xDEAD, 4, 5, 6, 0xBEEF};
    ASSERT_TRUE(PresentToWindowSurface(hwnd, picture.data(), 3, 2, 16));
    WindowSurfaceSnapshot snapshot;
    ASSERT_TRUE(ReadWindowSurface(hwnd, snapshot));
    EXPECT_EQ(snapshot.width, 3);
    EXPECT_EQ(snapshot.height, 2);
    EXPECT_EQ(snapshot.pixels, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(snapshot.presents, 1u);

    // A new size replaces the old picture.
    std::vector<uint32_t> single = {7};
    ASSERT_TRUE(PresentToWindowSurface(hwnd, single.data(), 1, 1, 4));
    ASSERT_TRUE(ReadWindowSurface(hwnd, snapshot));
    EXPECT_EQ(snapshot.pixels, single);
    EXPECT_EQ(snapshot.presents, 2u);
    DestroyWindow(hwnd);
}

TEST_F(WindowSurfaceTest, CopyWindowSurfaceGivesThePresentedPictureAndFailsForAGoneWindow) {
    HWND hwnd = CreateRecordingWindow();
    int width = -1;
    int height = -1;
    std::vector<uint32_t> pixels = {9};
    ASSERT_TRUE(CopyWindowSurface(hwnd, &width, &height, &pixels));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_TRUE(pixels.empty());

    std::vector<uint32_t> picture = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(PresentToWindowSurface(hwnd, picture.data(), 3, 2, 12));
    ASSERT_TRUE(CopyWindowSurface(hwnd, &width, &height, &pixels));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(pixels, picture);
    // The size alone, without a copy of the pixels.
    ASSERT_TRUE(CopyWindowSurface(hwnd, &width, &height, nullptr));
    EXPECT_EQ(width, 3);

    DestroyWindow(hwnd);
    EXPECT_FALSE(CopyWindowSurface(hwnd, &width, &height, &pixels));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowSurfaceTest, AWindowWithoutPresentsHasAnEmptySurface) {
    HWND hwnd = CreateRecordingWindow();
    WindowSurfaceSnapshot snapshot;
    snapshot.width = 9;
    ASSERT_TRUE(ReadWindowSurface(hwnd, snapshot));
    EXPECT_EQ(snapshot.width, 0);
    EXPECT_TRUE(snapshot.pixels.empty());
    DestroyWindow(hwnd);
    EXPECT_FALSE(ReadWindowSurface(hwnd, snapshot));
}

TEST_F(WindowSurfaceTest, BadPresentsFailWithTheirReason) {
    HWND hwnd = CreateRecordingWindow();
    HWND gone = CreateRecordingWindow();
    DestroyWindow(gone);
    uint32_t pixel = 0;
    struct Case {
        HWND window;
        const void* pixels;
        int width;
        int height;
        int stride;
        DWORD error;
    } cases[] = {
        {gone, &pixel, 1, 1, 4, ERROR_INVALID_WINDOW_HANDLE},
        {gone, nullptr, 1, 1, 4, ERROR_INVALID_WINDOW_HANDLE},
        {hwnd, nullptr, 1, 1, 4, ERROR_INVALID_PARAMETER},
        {hwnd, &pixel, 0, 1, 4, ERROR_INVALID_PARAMETER},
        {hwnd, &pixel, 1, -1, 4, ERROR_INVALID_PARAMETER},
        {hwnd, &pixel, 2, 1, 4, ERROR_INVALID_PARAMETER},
        {hwnd, &pixel, 1, 1, -4, ERROR_INVALID_PARAMETER},
        {hwnd, &pixel, 100000, 1, 400000, ERROR_INVALID_PARAMETER},
        {hwnd, &pixel, 16385, 1, 4 * 16385, ERROR_INVALID_PARAMETER},
        {hwnd, &pixel, 1, 16385, 4, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(PresentToWindowSurface(c.window, c.pixels, c.width, c.height, c.stride));
        EXPECT_EQ(GetLastError(), c.error);
    }
    WindowSurfaceSnapshot snapshot;
    ASSERT_TRUE(ReadWindowSurface(hwnd, snapshot));
    EXPECT_EQ(snapshot.presents, 0u);
    DestroyWindow(hwnd);
}

TEST_F(WindowSurfaceTest, APictureAsWideOrAsTallAsTheLimitIsPresented) {
    HWND hwnd = CreateRecordingWindow();
    const std::vector<uint32_t> pixels(16384, 0xFF102030);
    for (const auto& [width, height] : {std::pair{16384, 1}, std::pair{1, 16384}}) {
        EXPECT_TRUE(PresentToWindowSurface(hwnd, pixels.data(), width, height, 4 * width))
            << width << "x" << height;
        WindowSurfaceSnapshot snapshot;
        ASSERT_TRUE(ReadWindowSurface(hwnd, snapshot));
        EXPECT_EQ(snapshot.width, width);
        EXPECT_EQ(snapshot.height, height);
        EXPECT_EQ(snapshot.pixels, pixels);
    }
    DestroyWindow(hwnd);
}

TEST_F(WindowSurfaceTest, LayeredAttributesNeedALayeredWindow) {
    HWND plain = CreateRecordingWindow();
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    HWND layered = CreateLayeredWindow();
    ASSERT_TRUE(SetLayeredWindowAttributes(layered, RGB(1, 2, 3), 128, LWA_ALPHA));
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF key = 1;
    ASSERT_TRUE(GetLayeredWindowAttributes(layered, &key, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags, LWA_ALPHA);
    EXPECT_EQ(key, 0u);  // no LWA_COLORKEY: the key is not kept
    DestroyWindow(plain);
    DestroyWindow(layered);
}

// A 32-bit DIB selected into a memory DC, pixel (x, y) holding y * 16 + x.
struct SourceBitmap {
    explicit SourceBitmap(bool bottomUp) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 5;
        info.bmiHeader.biHeight = bottomUp ? 4 : -4;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* pixels = static_cast<uint32_t*>(bits);
        for (int y = 0; y < 4; ++y) {
            int row = bottomUp ? 3 - y : y;
            for (int x = 0; x < 5; ++x) {
                pixels[row * 5 + x] = static_cast<uint32_t>(y * 16 + x);
            }
        }
        dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, bitmap);
    }
    ~SourceBitmap() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ previous;
};

TEST_F(WindowSurfaceTest, UpdateLayeredWindowKeepsTheBitmapPartTopRowFirst) {
    for (bool bottomUp : {true, false}) {
        SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
        SourceBitmap source(bottomUp);
        HWND layered = CreateLayeredWindow();
        POINT position{100, 50};
        SIZE size{2, 2};
        POINT from{3, 1};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
        ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &position, &size, source.dc, &from, 0,
                                        &blend, ULW_ALPHA));
        WindowSurfaceSnapshot snapshot;
        ASSERT_TRUE(ReadWindowSurface(layered, snapshot));
        EXPECT_EQ(snapshot.width, 2);
        EXPECT_EQ(snapshot.pixels, (std::vector<uint32_t>{0x13, 0x14, 0x23, 0x24}));
        RECT rect{};
        GetWindowRect(layered, &rect);
        EXPECT_EQ(rect.left, 100);
        EXPECT_EQ(rect.top, 50);
        EXPECT_EQ(rect.right, 102);
        BYTE alpha = 0;
        GetLayeredWindowAttributes(layered, nullptr, &alpha, nullptr);
        EXPECT_EQ(alpha, 200);

        // A part reaching outside the bitmap is refused and changes nothing.
        POINT outside{4, 3};
        EXPECT_FALSE(UpdateLayeredWindow(layered, nullptr, nullptr, &size, source.dc, &outside, 0,
                                         &blend, ULW_ALPHA));
        ASSERT_TRUE(ReadWindowSurface(layered, snapshot));
        EXPECT_EQ(snapshot.presents, 1u);
        DestroyWindow(layered);
    }
}

}  // namespace
}  // namespace haldor::ui::testing
