// Capturing and restoring a window's placement: sizes are kept in 96-DPI units, and a restored
// window is at least its minimum, no larger than its monitor and on it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/monitors.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/window_position.h"
#include "records/tracked_window_list.h"

namespace tracked_window_placement_test {
namespace {

std::vector<LONG> Corners(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

class TrackedPlacementTest : public ::testing::Test {
protected:
    void SetUp() override { SetMonitorDpi(96); }
    void TearDown() override {
        for (HWND window : windows) {
            DestroyWindow(window);
        }
        haldor::ui::testing::SetMonitors({});
    }
    // One 1920 × 1080 monitor at `dpi`.
    static void SetMonitorDpi(UINT dpi) {
        haldor::ui::testing::SetMonitors(
            {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, u"\\\\.\\DISPLAY1", dpi, true}});
    }
    HWND NewWindow(const RECT& rect) {
        const HWND window = haldor::ui::testing::CreateRecordingWindow();
        EXPECT_NE(window, nullptr);
        SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
        windows.push_back(window);
        return window;
    }
    static RECT WindowRect(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }

    std::vector<HWND> windows;
    CTrackHtmlWindowList list;
};

// 900 × 600 pixels at 144 DPI are kept as 600 × 400; shown again they are as many pixels as the
// DPI of the monitor then asks for.
TEST_F(TrackedPlacementTest, SizesAreKeptAt96DpiAndShownAtTheMonitorsDpi) {
    SetMonitorDpi(144);
    list.Capture(u"props", NewWindow({100, 50, 1000, 650}));
    ASSERT_EQ(list.windows.count(u"props"), 1u);
    const WINDOWPLACEMENT& kept = list.windows[u"props"].placement;
    EXPECT_EQ(Corners(kept.rcNormalPosition), (std::vector<LONG>{100, 50, 700, 450}));
    EXPECT_EQ(kept.showCmd, static_cast<UINT>(SW_SHOWNORMAL));

    const struct {
        UINT dpi;
        std::vector<LONG> shown;
    } cases[] = {{96, {100, 50, 700, 450}}, {192, {100, 50, 1300, 850}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        SetMonitorDpi(c.dpi);
        const HWND window = NewWindow({0, 0, 10, 10});
        list.Restore(u"props", window, SIZE{0, 0});
        EXPECT_EQ(Corners(WindowRect(window)), c.shown);
    }
}

// What the restored window may be: at least the minimum (both sides set), no larger than the
// monitor, moved onto it when it overlaps it and centred on it when it does not.
TEST_F(TrackedPlacementTest, ARestoredWindowFitsItsMinimumAndItsMonitor) {
    const struct {
        const char* name;
        RECT kept;
        SIZE minimum;
        std::vector<LONG> shown;
    } cases[] = {
        {"fits", {100, 100, 500, 400}, {0, 0}, {100, 100, 500, 400}},
        {"over the right edge", {1120, 100, 2020, 700}, {0, 0}, {1020, 100, 1920, 700}},
        {"larger than the monitor", {100, 100, 2500, 1500}, {0, 0}, {0, 0, 1920, 1080}},
        {"off the monitor", {3000, 2000, 3400, 2300}, {0, 0}, {760, 390, 1160, 690}},
        {"below the minimum", {100, 100, 400, 300}, {640, 360}, {100, 100, 740, 460}},
        {"a minimum of one side", {100, 100, 400, 300}, {0, 360}, {100, 100, 400, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.windows[u"w"].placement.showCmd = SW_SHOWNORMAL;
        list.windows[u"w"].placement.rcNormalPosition = c.kept;
        const HWND window = NewWindow({5, 5, 50, 50});
        list.Restore(u"w", window, c.minimum);
        EXPECT_EQ(Corners(WindowRect(window)), c.shown);
    }
}

// Names are exact; a window gone, or a name never kept, changes nothing.
TEST_F(TrackedPlacementTest, OnlyAKeptNameAndALiveWindowAreUsed) {
    list.windows[u"Props"].placement.showCmd = SW_SHOWNORMAL;
    list.windows[u"Props"].placement.rcNormalPosition = {100, 100, 500, 400};
    const HWND window = NewWindow({5, 5, 50, 50});
    list.Restore(u"props", window, SIZE{0, 0});
    EXPECT_EQ(Corners(WindowRect(window)), (std::vector<LONG>{5, 5, 50, 50}));

    const HWND gone = haldor::ui::testing::CreateRecordingWindow();
    DestroyWindow(gone);
    list.Capture(u"gone", gone);
    EXPECT_EQ(list.windows.count(u"gone"), 0u);
    list.Restore(u"Props", gone, SIZE{0, 0});
    EXPECT_EQ(list.windows.size(), 1u);
}

// A maximized window keeps where it goes back to and that it was maximized.
TEST_F(TrackedPlacementTest, AMaximizedWindowKeepsItsNormalRectangle) {
    const HWND window = NewWindow({200, 100, 800, 500});
    ShowWindow(window, SW_SHOWMAXIMIZED);
    list.Capture(u"index", window);
    const WINDOWPLACEMENT& kept = list.windows[u"index"].placement;
    EXPECT_EQ(kept.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(Corners(kept.rcNormalPosition), (std::vector<LONG>{200, 100, 800, 500}));

    const HWND again = NewWindow({0, 0, 10, 10});
    list.Restore(u"index", again, SIZE{0, 0});
    EXPECT_TRUE(IsZoomed(again));
    ShowWindow(again, SW_RESTORE);
    EXPECT_EQ(Corners(WindowRect(again)), (std::vector<LONG>{200, 100, 800, 500}));
}

}  // namespace
}  // namespace tracked_window_placement_test
