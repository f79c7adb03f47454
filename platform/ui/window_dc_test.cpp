#include "platform/ui/window_dc.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_surface.h"

namespace haldor::ui::testing {
namespace {

constexpr uint32_t kPage = 0xFF336699;
constexpr COLORREF kPaint = RGB(0x10, 0x20, 0x30);
constexpr uint32_t kPainted = 0x00102030;  // FillRect leaves alpha 0

// A 300 x 200 window at (10, 20) with a frame of 4 at the sides, 24 at the top and 6 at the
// bottom, its whole surface showing the page colour.
class WindowDcTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        hwnd = CreateRecordingWindow();
        ASSERT_TRUE(SetNonClientFrame(hwnd, RECT{4, 24, 4, 6}));
        const std::vector<uint32_t> page(300 * 200, kPage);
        ASSERT_TRUE(PresentToWindowSurface(hwnd, page.data(), 300, 200, 300 * 4));
        brush = CreateSolidBrush(kPaint);
    }
    void TearDown() override {
        DeleteObject(brush);
        DestroyWindow(hwnd);
    }

    uint32_t Pixel(int x, int y) const {
        WindowSurfaceSnapshot surface;
        EXPECT_TRUE(ReadWindowSurface(hwnd, surface));
        return surface.pixels[static_cast<std::size_t>(y) * surface.width + x];
    }
    void Fill(HDC dc, const RECT& rect) const { EXPECT_EQ(FillRect(dc, &rect, brush), 1); }

    HWND hwnd = nullptr;
    HBRUSH brush = nullptr;
};

TEST_F(WindowDcTest, TheFrameMovesTheClientAreaIn) {
    RECT client{};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 292);
    EXPECT_EQ(client.bottom, 170);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(origin.x, 14);
    EXPECT_EQ(origin.y, 44);
    RECT window{};
    GetWindowRect(hwnd, &window);
    EXPECT_EQ(window.left, 10);
    EXPECT_EQ(window.right, 310);
    // The window heard of its smaller client area.
    ASSERT_FALSE(Journal::Get().Of(WM_SIZE).empty());
}

// The frame alone, as a window paints it: the window rectangle xor the client rectangle, both
// on the screen.
TEST_F(WindowDcTest, AWindowDcClippedToTheFramePaintsOnlyTheFrame) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    HRGN frame = CreateRectRgnIndirect(&window);
    HRGN client = CreateRectRgn(14, 44, 14 + 292, 44 + 170);
    ASSERT_EQ(CombineRgn(frame, frame, client, RGN_XOR), COMPLEXREGION);
    HDC dc = GetDCEx(hwnd, frame, DCX_WINDOW | DCX_CACHE | DCX_INTERSECTRGN);
    ASSERT_NE(dc, nullptr);
    EXPECT_FALSE(DeleteRgn(frame));  // the DC took it
    Fill(dc, RECT{0, 0, 300, 200});
    EXPECT_EQ(Pixel(0, 0), kPage);  // nothing reaches the window before the release
    EXPECT_EQ(ReleaseDC(hwnd, dc), 1);

    struct Case {
        int x, y;
        uint32_t expected;
    } cases[] = {
        {0, 0, kPainted},    {3, 100, kPainted},   {296, 100, kPainted},
        {150, 23, kPainted}, {150, 194, kPainted}, {299, 199, kPainted},
        {4, 24, kPage},      {295, 193, kPage},    {150, 100, kPage},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pixel(c.x, c.y), c.expected) << c.x << "," << c.y;
    }
    DeleteRgn(client);
}

TEST_F(WindowDcTest, AClientDcStartsAtTheClientOriginAndStaysInside) {
    HDC dc = GetDCEx(hwnd, nullptr, 0);
    ASSERT_NE(dc, nullptr);
    Fill(dc, RECT{-10, -10, 1, 1});  // reaches out over the frame, which it may not paint
    ReleaseDC(hwnd, dc);
    EXPECT_EQ(Pixel(4, 24), kPainted);
    EXPECT_EQ(Pixel(5, 24), kPage);
    EXPECT_EQ(Pixel(3, 24), kPage);
    EXPECT_EQ(Pixel(4, 23), kPage);
}

TEST_F(WindowDcTest, AWholeWindowDcGrowsASmallerSurface) {
    const uint32_t one = 7;
    ASSERT_TRUE(PresentToWindowSurface(hwnd, &one, 1, 1, 4));
    HDC dc = GetWindowDC(hwnd);
    ASSERT_NE(dc, nullptr);
    Fill(dc, RECT{299, 199, 300, 200});
    ReleaseDC(hwnd, dc);
    WindowSurfaceSnapshot surface;
    ASSERT_TRUE(ReadWindowSurface(hwnd, surface));
    EXPECT_EQ(surface.width, 300);
    EXPECT_EQ(surface.height, 200);
    EXPECT_EQ(surface.pixels.front(), 7u);  // kept where it was
    EXPECT_EQ(surface.pixels.back(), kPainted);
}

TEST_F(WindowDcTest, ARegionThatIsNotThereLeavesNothingToPaint) {
    HRGN gone = CreateRectRgn(0, 0, 1000, 1000);
    DeleteRgn(gone);
    for (HRGN clip : {static_cast<HRGN>(nullptr), gone}) {
        HDC dc = GetDCEx(hwnd, clip, DCX_WINDOW | DCX_INTERSECTRGN);
        ASSERT_NE(dc, nullptr);
        Fill(dc, RECT{0, 0, 300, 200});
        ReleaseDC(hwnd, dc);
        EXPECT_EQ(Pixel(0, 0), kPage);
        EXPECT_EQ(Pixel(150, 100), kPage);
    }
}

TEST_F(WindowDcTest, AStaleWindowGetsNoDcAndTheRegionStaysTheCallers) {
    HWND gone = CreateRecordingWindow();
    DestroyWindow(gone);
    HRGN region = CreateRectRgn(0, 0, 10, 10);
    EXPECT_EQ(GetDCEx(gone, region, DCX_WINDOW | DCX_INTERSECTRGN), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_TRUE(DeleteRgn(region));
}

// A child may be larger than any picture a DC can hold: it gets no DC, and nothing of its size
// is read first.
TEST_F(WindowDcTest, AWindowLargerThanAnyDcGetsNone) {
    HWND huge = CreateWindowExW(0, RecordingClass(), u"", WS_CHILD, 0, 0, 30000, 30000, hwnd,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(huge, nullptr);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(huge, &rect));
    ASSERT_EQ(rect.right - rect.left, 30000);
    EXPECT_EQ(GetDCEx(huge, nullptr, DCX_WINDOW), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetWindowDC(huge), nullptr);
    DestroyWindow(huge);
}

TEST_F(WindowDcTest, TheSystemPaintsTheFrameUnlessActivationSaysNotTo) {
    EXPECT_EQ(SendMessageW(hwnd, WM_NCPAINT, 1, 0), 0);
    EXPECT_EQ(CountSystemFramePaints(hwnd), 1);
    EXPECT_EQ(SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0), TRUE);
    EXPECT_EQ(CountSystemFramePaints(hwnd), 2);
    EXPECT_EQ(SendMessageW(hwnd, WM_NCACTIVATE, FALSE, -1), TRUE);
    EXPECT_EQ(CountSystemFramePaints(hwnd), 2);
    EXPECT_EQ(CountSystemFramePaints(nullptr), -1);
}

}  // namespace
}  // namespace haldor::ui::testing
