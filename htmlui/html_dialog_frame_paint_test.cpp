#include "htmlui/html_dialog_frame_paint.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engines/browser/browser_component_test_support.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_template.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_surface.h"

namespace {

using haldor::ui::testing::CountSystemFramePaints;

constexpr COLORREF kBackground = RGB(0x20, 0x40, 0x60);
constexpr uint32_t kBackgroundPixel = 0x00204060;  // B, G, R in the surface; FillRect's alpha 0
constexpr uint32_t kPagePixel = 0xFF0000FF;
// The window: 200 x 150 at (100, 50), with a frame of 3 at the sides and the bottom and a
// caption of 20 at the top.
constexpr RECT kFramedWindowRect{100, 50, 300, 200};
constexpr RECT kFrameWidths{3, 20, 3, 3};

class HtmlDialogFramePaintTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        RegisterHtmlDialogTemplate();
    }
    void TearDown() override {
        dialog.reset();
        BrowserComponentTest::TearDown();
    }

    // A dialog window with the flag word `mode`, the page's colour all over its surface.
    HWND MakeDialog(DWORD mode) {
        dialog = std::make_unique<CControlHtmlDlg>();
        dialog->m_mode = mode;
        dialog->m_backgroundColour = kBackground;
        EXPECT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
        const HWND hwnd = dialog->GetSafeHwnd();
        SetWindowPos(hwnd, nullptr, kFramedWindowRect.left, kFramedWindowRect.top,
                     kFramedWindowRect.right - kFramedWindowRect.left,
                     kFramedWindowRect.bottom - kFramedWindowRect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_TRUE(haldor::ui::testing::SetNonClientFrame(hwnd, kFrameWidths));
        const std::vector<uint32_t> page(200 * 150, kPagePixel);
        EXPECT_TRUE(PresentToWindowSurface(hwnd, page.data(), 200, 150, 200 * 4));
        return hwnd;
    }

    // What the surface shows at (x, y) of the window.
    uint32_t Pixel(int x, int y) const {
        haldor::ui::testing::WindowSurfaceSnapshot surface;
        EXPECT_TRUE(haldor::ui::testing::ReadWindowSurface(dialog->GetSafeHwnd(), surface));
        return surface.pixels.at(static_cast<std::size_t>(y) * surface.width + x);
    }

    // Whether every pixel of the frame has the background colour and every pixel of the client
    // area the page's.
    void ExpectFramePainted(bool painted) const {
        haldor::ui::testing::WindowSurfaceSnapshot surface;
        ASSERT_TRUE(haldor::ui::testing::ReadWindowSurface(dialog->GetSafeHwnd(), surface));
        ASSERT_EQ(surface.width, 200);
        ASSERT_EQ(surface.height, 150);
        for (int y = 0; y < 150; ++y) {
            for (int x = 0; x < 200; ++x) {
                const bool inFrame = x < kFrameWidths.left || x >= 200 - kFrameWidths.right ||
                                     y < kFrameWidths.top || y >= 150 - kFrameWidths.bottom;
                const uint32_t expected = inFrame && painted ? kBackgroundPixel : kPagePixel;
                ASSERT_EQ(surface.pixels[static_cast<std::size_t>(y) * 200 + x], expected)
                    << "at " << x << "," << y;
            }
        }
    }

    std::unique_ptr<CControlHtmlDlg> dialog;
};

// With the flag the dialog answers both messages itself, painting the frame unless activation
// says not to; without it the system does what it always does.
TEST_F(HtmlDialogFramePaintTest, TheFlagDecidesWhoPaintsTheFrame) {
    const auto whole = static_cast<LPARAM>(1);
    struct Case {
        const char* name;
        DWORD mode;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
        bool painted;
        int systemPaints;
    } cases[] = {
        {"paint", kHtmlDialogPaintsFrame, WM_NCPAINT, 1, 0, 0, true, 0},
        {"activate", kHtmlDialogPaintsFrame, WM_NCACTIVATE, TRUE, whole, 0, true, 0},
        {"activate without repaint", kHtmlDialogPaintsFrame, WM_NCACTIVATE, FALSE, -1, 0, false, 0},
        {"system paint", 0, WM_NCPAINT, 1, 0, 0, false, 1},
        {"system activate", 0, WM_NCACTIVATE, TRUE, whole, TRUE, false, 1},
        {"other flags", 0x10000 | 0x40000, WM_NCPAINT, 1, 0, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND hwnd = MakeDialog(c.mode);
        EXPECT_EQ(dialog->SendMessage(c.message, c.wParam, c.lParam), c.answer);
        ExpectFramePainted(c.painted);
        EXPECT_EQ(CountSystemFramePaints(hwnd), c.systemPaints);
    }
}

// A region the system names is painted through as given (screen coordinates), and stays the
// system's: the dialog paints through a copy.
TEST_F(HtmlDialogFramePaintTest, AGivenRegionLimitsThePaintingAndStaysTheCallers) {
    MakeDialog(kHtmlDialogPaintsFrame);
    // The caption's left half and the left side down to 40 pixels from the top.
    HRGN region = CreateRectRgn(kFramedWindowRect.left, kFramedWindowRect.top,
                                kFramedWindowRect.left + 100, kFramedWindowRect.top + 20);
    HRGN side = CreateRectRgn(kFramedWindowRect.left, kFramedWindowRect.top,
                              kFramedWindowRect.left + 3, kFramedWindowRect.top + 40);
    ASSERT_NE(CombineRgn(region, region, side, RGN_OR), RGN_ERROR);
    DeleteRgn(side);
    EXPECT_EQ(dialog->SendMessage(WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0), 0);
    EXPECT_EQ(Pixel(0, 0), kBackgroundPixel);
    EXPECT_EQ(Pixel(99, 19), kBackgroundPixel);
    EXPECT_EQ(Pixel(2, 39), kBackgroundPixel);
    EXPECT_EQ(Pixel(100, 0), kPagePixel);  // the caption's other half
    EXPECT_EQ(Pixel(2, 40), kPagePixel);
    EXPECT_EQ(Pixel(50, 30), kPagePixel);  // the client area
    EXPECT_TRUE(DeleteRgn(region));

    // A region that is no longer there paints nothing.
    EXPECT_EQ(dialog->SendMessage(WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(region)), 0);
    EXPECT_EQ(Pixel(150, 0), kPagePixel);
}

TEST_F(HtmlDialogFramePaintTest, AWindowWithoutAFramePaintsNothing) {
    const HWND hwnd = MakeDialog(kHtmlDialogPaintsFrame);
    ASSERT_TRUE(haldor::ui::testing::SetNonClientFrame(hwnd, RECT{}));
    dialog->PaintFrame(WholeFrameRegion());
    haldor::ui::testing::WindowSurfaceSnapshot surface;
    ASSERT_TRUE(haldor::ui::testing::ReadWindowSurface(hwnd, surface));
    for (uint32_t pixel : surface.pixels) {
        ASSERT_EQ(pixel, kPagePixel);
    }
}

}  // namespace
