// The pictures a dialog's page reads: the crop of the last frame it asked for, and screen colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "htmlui/control_html_dlg.h"
#include "platform/clock/clock_testing.h"
#include "platform/gdi/bitmap_layout.h"
#include "platform/picture/gdiplus.h"
#include "platform/ui/desktop_picture.h"
#include "platform/ui/ui_test_support.h"

namespace {

using haldor::ManualClock;

// A 4 × 2 bottom-up 32-bit frame: black, with one white pixel in the middle of the top row.
std::vector<BYTE> SmallFrame() {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 4;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biSizeImage = 4 * 2 * 4;
    std::vector<BYTE> frame(sizeof header + header.biSizeImage, 0);
    std::memcpy(frame.data(), &header, sizeof header);
    // The top row lies last in memory.
    BYTE* white = frame.data() + sizeof header + 4 * 4 + 1 * 4;
    white[0] = white[1] = white[2] = 255;
    return frame;
}

class DialogPicturesTest : public ::testing::Test {
protected:
    DialogPicturesTest() {
        Gdiplus::GdiplusStartupInput input;
        EXPECT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    }
    ~DialogPicturesTest() override { Gdiplus::GdiplusShutdown(token); }

    ULONG_PTR token = 0;
    CControlHtmlDlg dialog;
};

TEST_F(DialogPicturesTest, TheCropIsOfTheFrameKeptLastEvenWhenItFailedToEncode) {
    RECT crop{};
    EXPECT_EQ(dialog.ComputeAutoCrop(&crop, 0), E_FAIL);  // no frame yet

    const std::vector<BYTE> frame = SmallFrame();
    CString text(u"unchanged");
    EXPECT_TRUE(FAILED(dialog.KeepFrameAndEncode(text, frame.data(), u"JPEG", 70)));
    EXPECT_EQ(text, CString(u"unchanged"));
    ASSERT_EQ(dialog.ComputeAutoCrop(&crop, 0), S_OK);
    EXPECT_EQ(crop.left, 1);
    EXPECT_EQ(crop.top, 0);
    EXPECT_EQ(crop.right, 2);
    EXPECT_EQ(crop.bottom, 1);

    EXPECT_EQ(dialog.KeepFrameAndEncode(text, frame.data(), u"png", 70), S_OK);
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_NE(text, CString(u"unchanged"));
}

class ScreenPixelTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Two 2 × 2 monitors side by side.
        haldor::ui::testing::SetMonitors(
            {{RECT{0, 0, 2, 2}, RECT{0, 0, 2, 2}, u"\\\\.\\DISPLAY1", 96, true},
             {RECT{2, 0, 4, 2}, RECT{2, 0, 4, 2}, u"\\\\.\\DISPLAY2", 96, false}});
        Show(0xFF102030, 0xFF405060);
    }
    void TearDown() override {
        haldor::ui::testing::SetDesktopPicture(0, {});
        haldor::ui::testing::SetDesktopPicture(1, {});
        haldor::ui::testing::SetMonitors({});
    }
    // The first monitor all `first`, the second all `second` (BGRA).
    static void Show(uint32_t first, uint32_t second) {
        ASSERT_TRUE(haldor::ui::testing::SetDesktopPicture(0, std::vector<uint32_t>(4, first)));
        ASSERT_TRUE(haldor::ui::testing::SetDesktopPicture(1, std::vector<uint32_t>(4, second)));
    }
    COLORREF Sample(POINT point) {
        COLORREF colour = 0xFFFFFFFF;
        EXPECT_EQ(dialog.GetScreenPixel(point, &colour), S_OK);
        return colour;
    }

    ManualClock clock{1000};
    CControlHtmlDlg dialog;
};

// One grab serves the points of its monitor for a second; then, or on another monitor, the
// screen is grabbed again.
TEST_F(ScreenPixelTest, AGrabIsReusedForASecondOnItsMonitor) {
    EXPECT_EQ(Sample(POINT{1, 1}), 0x00302010u);  // 00, blue, green, red
    Show(0xFFAABBCC, 0xFF405060);
    EXPECT_EQ(Sample(POINT{0, 0}), 0x00302010u);  // still the first grab
    ManualClock::Advance(1000);
    EXPECT_EQ(Sample(POINT{0, 1}), 0x00302010u);
    ManualClock::Advance(1);
    EXPECT_EQ(Sample(POINT{0, 1}), 0x00CCBBAAu);

    Show(0xFF000000, 0xFF405060);
    EXPECT_EQ(Sample(POINT{3, 0}), 0x00605040u);  // the other monitor: a new grab
    EXPECT_EQ(Sample(POINT{0, 0}), 0x00000000u);  // and back: another
}

TEST_F(ScreenPixelTest, APointOnNoMonitorFailsAndLeavesTheColour) {
    COLORREF colour = 0x12345678;
    EXPECT_EQ(dialog.GetScreenPixel(POINT{4, 0}, &colour), E_FAIL);  // just right of the last
    EXPECT_EQ(dialog.GetScreenPixel(POINT{0, -1}, &colour), E_FAIL);
    EXPECT_EQ(colour, 0x12345678u);
    EXPECT_EQ(dialog.CaptureScreenRect(RECT{1, 1, 1, 5}), E_INVALIDARG);
}

}  // namespace
