#include "common/util/window_dpi.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi_testing.h"
#include "platform/module/modules_testing.h"
#include "platform/ui/monitors.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

// A 96-DPI primary monitor, a 144-DPI one to its right and a 120-DPI screen device context, so
// each way of finding the DPI gives its own answer. The window lies right of both monitors:
// the nearest monitor is the second, the primary the first.
class WindowDpiTest : public ::testing::Test {
protected:
    void SetUp() override {
        haldor::ui::testing::SetMonitors(
            {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, u"\\\\.\\DISPLAY1", 96, true},
             {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}, u"\\\\.\\DISPLAY2", 144, false}});
        gdi_testing::SetDisplayMetrics(1920, 1080, 120);
        window = haldor::ui::testing::CreateRecordingWindow();
        ASSERT_NE(window, nullptr);
        SetWindowPos(window, nullptr, 5000, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void TearDown() override {
        DestroyWindow(window);
        module_testing::RestoreSystemLibraries();
        gdi_testing::ResetDisplayMetrics();
        haldor::ui::testing::SetMonitors({});
    }
    HWND window = nullptr;
};

TEST_F(WindowDpiTest, EachQueryIsUsedOnlyWhenTheOnesBeforeItAreMissing) {
    const struct {
        const char* name;
        bool windowQuery;
        bool monitorQuery;
        DWORD flags;
        bool found;
        UINT dpi;
    } cases[] = {
        {"per window, whatever the flags", true, true, MONITOR_DEFAULTTOPRIMARY, true, 144},
        {"per monitor, nearest", false, true, MONITOR_DEFAULTTONEAREST, true, 144},
        {"per monitor, primary", false, true, MONITOR_DEFAULTTOPRIMARY, true, 96},
        {"per monitor, no monitor", false, true, MONITOR_DEFAULTTONULL, false, 0},
        {"screen", false, false, MONITOR_DEFAULTTONEAREST, true, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(module_testing::SetSystemFunctionAbsent(u"User32.dll", "GetDpiForWindow",
                                                            !c.windowQuery));
        ASSERT_TRUE(module_testing::SetSystemFunctionAbsent(u"Shcore.dll", "GetDpiForMonitor",
                                                            !c.monitorQuery));
        UINT x = 0;
        UINT y = 0;
        EXPECT_EQ(GetWindowDpi(window, &x, &y, c.flags), c.found);
        EXPECT_EQ(x, c.dpi);
        EXPECT_EQ(y, c.dpi);
    }
}

// A per-window answer of 0 is the answer: the other queries are not asked.
TEST_F(WindowDpiTest, AFailedPerWindowQueryFindsNothing) {
    DestroyWindow(window);
    UINT x = 7;
    UINT y = 7;
    EXPECT_FALSE(GetWindowDpi(window, &x, &y, MONITOR_DEFAULTTOPRIMARY));
    EXPECT_EQ(x, 7u);
    EXPECT_FALSE(GetWindowDpi(nullptr, &x, &y, MONITOR_DEFAULTTONEAREST));
    EXPECT_EQ(x, 7u);
    window = haldor::ui::testing::CreateRecordingWindow();
    EXPECT_FALSE(GetWindowDpi(window, nullptr, &y, MONITOR_DEFAULTTONEAREST));
    EXPECT_FALSE(GetWindowDpi(window, &x, nullptr, MONITOR_DEFAULTTONEAREST));
    EXPECT_EQ(y, 7u);
}

}  // namespace
