#include "platform/module/optional_system_functions.h"

#include <gtest/gtest.h>

#include "platform/kernel/handles.h"
#include "platform/kernel/process_table_testing.h"
#include "platform/kernel/processes.h"
#include "platform/module/modules.h"
#include "platform/module/modules_testing.h"
#include "platform/ui/monitors.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

class OptionalSystemFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLastError(ERROR_SUCCESS);
        module_testing::ResetMediaFoundationCalls();
    }
    void TearDown() override { module_testing::RestoreSystemLibraries(); }
};

template <class Function>
Function Find(const WCHAR* library, const char* name) {
    return reinterpret_cast<Function>(GetProcAddress(GetModuleHandleW(library), name));
}

// Two monitors of different DPI, side by side.
void SetTwoMonitors() {
    haldor::ui::testing::SetMonitors(
        {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, u"\\\\.\\DISPLAY1", 96, true},
         {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}, u"\\\\.\\DISPLAY2", 144, false}});
}

// The queries report what the window layer's monitors are set to.
TEST_F(OptionalSystemFunctionsTest, DpiForMonitorAnswersTheMonitorsDpi) {
    auto getDpi = Find<GetDpiForMonitorFunction>(u"Shcore.dll", "GetDpiForMonitor");
    ASSERT_NE(getDpi, nullptr);
    SetTwoMonitors();
    const HMONITOR second = MonitorFromPoint(POINT{2000, 10}, MONITOR_DEFAULTTONULL);
    for (MONITOR_DPI_TYPE type : {MDT_EFFECTIVE_DPI, MDT_ANGULAR_DPI, MDT_RAW_DPI}) {
        UINT x = 0;
        UINT y = 0;
        EXPECT_EQ(getDpi(second, type, &x, &y), S_OK);
        EXPECT_EQ(x, 144u);
        EXPECT_EQ(y, 144u);
    }
    haldor::ui::testing::SetMonitors({});
}

TEST_F(OptionalSystemFunctionsTest, DpiForMonitorRefusesBadArguments) {
    auto getDpi = Find<GetDpiForMonitorFunction>(u"Shcore.dll", "GetDpiForMonitor");
    ASSERT_NE(getDpi, nullptr);
    const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    static int notAMonitor;
    UINT x = 7;
    UINT y = 7;
    EXPECT_EQ(getDpi(nullptr, MDT_DEFAULT, &x, &y), E_INVALIDARG);
    EXPECT_EQ(getDpi(reinterpret_cast<HMONITOR>(&notAMonitor), MDT_DEFAULT, &x, &y), E_INVALIDARG);
    EXPECT_EQ(getDpi(primary, static_cast<MONITOR_DPI_TYPE>(3), &x, &y), E_INVALIDARG);
    EXPECT_EQ(getDpi(primary, MDT_DEFAULT, nullptr, &y), E_INVALIDARG);
    EXPECT_EQ(getDpi(primary, MDT_DEFAULT, &x, nullptr), E_INVALIDARG);
    EXPECT_EQ(x, 7u);
    EXPECT_EQ(y, 7u);
}

TEST_F(OptionalSystemFunctionsTest, WindowDpiAndImmersiveTest) {
    auto getDpi = Find<GetDpiForWindowFunction>(u"User32.dll", "GetDpiForWindow");
    auto isImmersive = Find<IsImmersiveProcessFunction>(u"User32.dll", "IsImmersiveProcess");
    ASSERT_NE(getDpi, nullptr);
    ASSERT_NE(isImmersive, nullptr);
    SetTwoMonitors();
    const HWND window = haldor::ui::testing::CreateRecordingWindow();
    ASSERT_NE(window, nullptr);
    SetWindowPos(window, nullptr, 2000, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(getDpi(window), 144u);
    DestroyWindow(window);
    EXPECT_EQ(getDpi(window), 0u);
    EXPECT_EQ(getDpi(nullptr), 0u);
    haldor::ui::testing::SetMonitors({});

    // Only a fake process can be a store app here; any opened for queries is asked.
    process_testing::SetFakeProcesses(
        {{.id = 41}, {.id = 42, .limitedQueryOnly = true, .immersive = true}});
    const HANDLE desktopApp = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 41);
    const HANDLE storeApp = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 42);
    const HANDLE waitOnly = OpenProcess(SYNCHRONIZE, FALSE, 42);
    EXPECT_EQ(isImmersive(desktopApp), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(isImmersive(storeApp), TRUE);
    EXPECT_EQ(isImmersive(waitOnly), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(isImmersive(nullptr), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    for (HANDLE process : {desktopApp, storeApp, waitOnly}) {
        CloseHandle(process);
    }
    process_testing::ResetProcesses();
}

TEST_F(OptionalSystemFunctionsTest, MediaFoundationIsAbsentByDefault) {
    EXPECT_EQ(GetModuleHandleW(u"mfplat.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST_F(OptionalSystemFunctionsTest, MediaFoundationWhenPresentCountsItsCalls) {
    ASSERT_TRUE(module_testing::SetSystemLibraryAbsent(u"mfplat.dll", false));
    auto startup = Find<MFStartupFunction>(u"mfplat.dll", "MFStartup");
    auto shutdown = Find<MFShutdownFunction>(u"mfplat.dll", "MFShutdown");
    ASSERT_NE(startup, nullptr);
    ASSERT_NE(shutdown, nullptr);

    EXPECT_EQ(startup(MF_VERSION - 1, MFSTARTUP_FULL), MF_E_BAD_STARTUP_VERSION);
    EXPECT_EQ(startup(MF_VERSION, MFSTARTUP_FULL), S_OK);
    EXPECT_EQ(shutdown(), S_OK);
    const module_testing::MediaFoundationCalls calls = module_testing::GetMediaFoundationCalls();
    EXPECT_EQ(calls.startups, 1);
    EXPECT_EQ(calls.shutdowns, 1);
}

}  // namespace
