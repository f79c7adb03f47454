#include "platform/ui/window_placement.h"

#include <gtest/gtest.h>

#include "platform/ui/system_commands.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override { window = haldor::ui::testing::CreateRecordingWindow(); }
    void TearDown() override { DestroyWindow(window); }
    WINDOWPLACEMENT Read() const {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        EXPECT_TRUE(GetWindowPlacement(window, &placement));
        return placement;
    }
    HWND window = nullptr;
};

// A maximized window reports, and is given, the rectangle it goes back to, not the one it has.
TEST_F(WindowPlacementTest, TheNormalRectangleIsWhereTheWindowGoesBack) {
    SetWindowPos(window, nullptr, 40, 50, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOWMAXIMIZED);
    WINDOWPLACEMENT placement = Read();
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_TRUE(SameRect(placement.rcNormalPosition, RECT{40, 50, 340, 250}));

    placement.rcNormalPosition = {100, 120, 500, 420};
    placement.showCmd = SW_SHOWNORMAL;
    ASSERT_TRUE(SetWindowPlacement(window, &placement));
    RECT now{};
    GetWindowRect(window, &now);
    EXPECT_TRUE(SameRect(now, placement.rcNormalPosition));
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_EQ(Read().showCmd, static_cast<UINT>(SW_SHOWNORMAL));

    placement.showCmd = SW_SHOWMAXIMIZED;
    placement.rcNormalPosition = {10, 10, 210, 110};
    ASSERT_TRUE(SetWindowPlacement(window, &placement));
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_TRUE(SameRect(Read().rcNormalPosition, RECT{10, 10, 210, 110}));
}

TEST_F(WindowPlacementTest, AWrongLengthOrAStaleWindowIsRefused) {
    WINDOWPLACEMENT placement{};
    placement.length = 40;
    EXPECT_FALSE(GetWindowPlacement(window, &placement));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetWindowPlacement(window, &placement));
    EXPECT_FALSE(GetWindowPlacement(window, nullptr));
    placement.length = sizeof(placement);
    const HWND stale = haldor::ui::testing::CreateRecordingWindow();
    DestroyWindow(stale);
    EXPECT_FALSE(GetWindowPlacement(stale, &placement));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(SetWindowPlacement(stale, &placement));
}

// The window menu's commands reach the default procedure, which maximizes, minimizes and
// restores as ShowWindow does; the system's own low bits do not matter, other commands do
// nothing.
TEST_F(WindowPlacementTest, TheWindowMenusCommandsChangeTheShowState) {
    SetWindowPos(window, nullptr, 40, 50, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(window));
    SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE | 0x2, 0);
    EXPECT_TRUE(IsIconic(window));
    SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_FALSE(IsZoomed(window));
    RECT now{};
    GetWindowRect(window, &now);
    EXPECT_TRUE(SameRect(now, RECT{40, 50, 340, 250}));
    SendMessageW(window, WM_SYSCOMMAND, 0xF060, 0);  // close: not carried out here
    EXPECT_TRUE(IsWindow(window));
}

}  // namespace
