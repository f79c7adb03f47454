#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/monitors.h"
#include "platform/ui/ui_test_support.h"

namespace haldor::ui::testing {
namespace {

class MonitorsTest : public UiTest {
protected:
    void TearDown() override { SetMonitors({}); }
};

BOOL CollectMonitor(HMONITOR monitor, HDC, RECT* part, LPARAM data) {
    reinterpret_cast<std::vector<std::pair<HMONITOR, RECT>>*>(data)->push_back({monitor, *part});
    return TRUE;
}

TEST_F(MonitorsTest, DefaultIsOneFullHdMonitor) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    HMONITOR monitor = MonitorFromPoint(POINT{5, 5}, MONITOR_DEFAULTTONULL);
    ASSERT_NE(monitor, nullptr);
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetMonitorInfoW(monitor, &info));
    EXPECT_EQ(info.rcMonitor.right, 1920);
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_EQ(std::u16string(info.szDevice), u"\\\\.\\DISPLAY1");
    HWND hwnd = CreateRecordingWindow();
    EXPECT_EQ(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONULL), monitor);
    EXPECT_EQ(GetDpiForWindow(hwnd), 96u);
    DestroyWindow(hwnd);
    MONITORINFO wrongSize{};
    wrongSize.cbSize = 3;
    EXPECT_FALSE(GetMonitorInfoW(monitor, &wrongSize));
    info.cbSize = sizeof(MONITORINFO);
    EXPECT_FALSE(GetMonitorInfoW(reinterpret_cast<HMONITOR>(0x12345), &info));
}

TEST_F(MonitorsTest, TwoMonitorsChooseByAreaAndDistance) {
    RECT left{0, 0, 1920, 1080};
    RECT right{1920, 0, 3840, 1440};
    SetMonitors({{left, left, u"\\\\.\\DISPLAY1", 96, true},
                 {right, right, u"\\\\.\\DISPLAY2", 144, false}});
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3840);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1440);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);

    std::vector<std::pair<HMONITOR, RECT>> found;
    RECT clip{1800, 100, 2000, 200};
    EnumDisplayMonitors(nullptr, &clip, CollectMonitor, reinterpret_cast<LPARAM>(&found));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].second.right, 1920);
    EXPECT_EQ(found[1].second.left, 1920);
    HMONITOR first = found[0].first;
    HMONITOR second = found[1].first;

    struct Case {
        RECT rect;
        DWORD flags;
        HMONITOR expected;
    };
    const Case cases[] = {
        {{1900, 0, 2100, 10}, MONITOR_DEFAULTTONULL, second},  // most of it on the right
        {{5000, 1200, 5010, 1210}, MONITOR_DEFAULTTONULL, nullptr},
        {{5000, 1200, 5010, 1210}, MONITOR_DEFAULTTONEAREST, second},
        {{5000, 1200, 5010, 1210}, MONITOR_DEFAULTTOPRIMARY, first},
        {{-500, 1300, -400, 1310}, MONITOR_DEFAULTTONEAREST, first},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MonitorFromRect(&c.rect, c.flags), c.expected) << c.rect.left;
    }
    HWND hwnd = CreateWindowExW(0, RecordingClass(), u"", WS_POPUP, 2000, 100, 200, 200, nullptr,
                                nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDpiForWindow(hwnd), 144u);
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace haldor::ui::testing
