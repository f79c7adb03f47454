#include "platform/ui/desktop_picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_surface.h"

namespace haldor::ui::testing {
namespace {

class DesktopPictureTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Two 4 x 2 monitors side by side.
        SetMonitors({{RECT{0, 0, 4, 2}, RECT{0, 0, 4, 2}, u"\\\\.\\DISPLAY1", 96, true},
                     {RECT{4, 0, 8, 2}, RECT{4, 0, 8, 2}, u"\\\\.\\DISPLAY2", 96, false}});
    }
    void TearDown() override {
        SetDesktopPicture(0, {});
        SetDesktopPicture(1, {});
        SetMonitors({});
    }
};

TEST_F(DesktopPictureTest, EachMonitorShowsItsPictureAndNothingIsOutside) {
    ASSERT_TRUE(SetDesktopPicture(1, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(SetDesktopPicture(1, {1, 2, 3}));  // not the monitor's size
    EXPECT_FALSE(SetDesktopPicture(2, {1}));        // no such monitor
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(GrabScreen(RECT{3, 1, 9, 3}, &pixels));
    const uint32_t d = kDesktopColour;
    EXPECT_EQ(pixels, (std::vector<uint32_t>{d, 5, 6, 7, 8, 0,  //
                                             0, 0, 0, 0, 0, 0}));
}

TEST_F(DesktopPictureTest, VisibleWindowSurfacesCoverTheDesktopInZOrder) {
    HWND below = CreateRecordingWindow(nullptr, WS_POPUP | WS_VISIBLE);
    SetWindowPos(below, nullptr, 1, 0, 3, 2, SWP_NOZORDER);
    std::vector<uint32_t> blue(6, 0xB);
    PresentToWindowSurface(below, blue.data(), 3, 2, 12);
    HWND above = CreateRecordingWindow(nullptr, WS_POPUP | WS_VISIBLE);
    SetWindowPos(above, HWND_TOP, 2, 1, 5, 5, 0);
    std::vector<uint32_t> red(1, 0xA);
    PresentToWindowSurface(above, red.data(), 1, 1, 4);  // smaller than the window
    HWND hidden = CreateRecordingWindow(nullptr, WS_POPUP);
    SetWindowPos(hidden, HWND_TOP, 0, 0, 4, 2, 0);
    PresentToWindowSurface(hidden, blue.data(), 3, 2, 12);

    std::vector<uint32_t> pixels;
    ASSERT_TRUE(GrabScreen(RECT{0, 0, 4, 2}, &pixels));
    const uint32_t d = kDesktopColour;
    EXPECT_EQ(pixels, (std::vector<uint32_t>{d, 0xB, 0xB, 0xB,  //
                                             d, 0xB, 0xA, 0xB}));
    DestroyWindow(hidden);
    DestroyWindow(above);
    DestroyWindow(below);
}

TEST_F(DesktopPictureTest, BadAreasAreRefused) {
    std::vector<uint32_t> pixels;
    EXPECT_FALSE(GrabScreen(RECT{0, 0, 0, 5}, &pixels));
    EXPECT_FALSE(GrabScreen(RECT{5, 0, 0, 5}, &pixels));
    EXPECT_FALSE(GrabScreen(RECT{0, 0, 20000, 1}, &pixels));
    EXPECT_FALSE(GrabScreen(RECT{0, 0, 1, 1}, nullptr));
}

TEST_F(DesktopPictureTest, AnAreaIsGrabbedUpToItsLimitEitherWayAndRefusedOnePast) {
    const struct {
        RECT area;
        bool grabbed;
    } cases[] = {
        {{0, 0, 16384, 1}, true},
        {{0, 0, 1, 16384}, true},
        {{0, 0, 16385, 1}, false},
        {{0, 0, 1, 16385}, false},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> pixels;
        EXPECT_EQ(GrabScreen(c.area, &pixels), c.grabbed) << c.area.right << "x" << c.area.bottom;
        EXPECT_EQ(pixels.size(), c.grabbed ? 16384u : 0u);
    }
}

}  // namespace
}  // namespace haldor::ui::testing
