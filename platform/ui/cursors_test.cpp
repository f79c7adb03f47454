#include "platform/ui/cursors.h"

#include <gtest/gtest.h>

#include "platform/base/hresult.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_position.h"

namespace haldor::ui::testing {
namespace {

using CursorsTest = UiTest;

TEST_F(CursorsTest, SystemCursorsAreStableHandlesAndSetCursorSwapsThem) {
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(arrow, hand);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(LoadCursorW(nullptr, u"arrow"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SetCursor(hand), arrow);
    EXPECT_EQ(GetCursor(), hand);
    ASSERT_TRUE(SetCursorPos(40, 50));
    POINT at{};
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(at.x, 40);
    EXPECT_EQ(at.y, 50);
}

// The program's own cursors are its compiled-in resources of type RT_CURSOR (this test carries
// cursor 7); they keep their handle, and no system cursor shares it.
TEST_F(CursorsTest, ProgramCursorsAreItsResources) {
    HCURSOR own = LoadCursorW(nullptr, MAKEINTRESOURCEW(7));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(7)), own);
    EXPECT_NE(own, LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(SetCursor(own), nullptr);
    EXPECT_EQ(GetCursor(), own);
    SetCursor(nullptr);

    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(8)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // Only the program's own module has resources.
    EXPECT_EQ(LoadCursorW(reinterpret_cast<HINSTANCE>(0x1000), MAKEINTRESOURCEW(7)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
}

// A visible window at (10, 20), 300 x 200, and a child of it at its (0, 0), 50 x 50.
struct Layout {
    HWND parent = CreateRecordingWindow(nullptr, WS_POPUP | WS_VISIBLE);
    HWND child = CreateWindowExW(0, RecordingClass(), u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                                 parent, nullptr, nullptr, nullptr);
    ~Layout() { DestroyWindow(parent); }
};

TEST_F(CursorsTest, LeavingATrackedWindowPostsMouseLeaveOnce) {
    Layout layout;
    InjectPointer(PointerAction::kMove, POINT{200, 100});
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, layout.parent, 0};
    ASSERT_TRUE(TrackMouseEvent(&track));
    TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.hwndTrack, layout.parent);
    EXPECT_EQ(query.dwFlags, TME_LEAVE);

    InjectPointer(PointerAction::kMove, POINT{210, 110});  // still over it
    PumpUntilIdle();
    EXPECT_TRUE(Journal::Get().Of(WM_MOUSELEAVE).empty());

    InjectPointer(PointerAction::kMove, POINT{900, 900});
    InjectPointer(PointerAction::kMove, POINT{901, 900});
    PumpUntilIdle();
    EXPECT_EQ(Journal::Get().Of(WM_MOUSELEAVE),
              (std::vector<Received>{{layout.parent, WM_MOUSELEAVE, 0}}));
    query = TRACKMOUSEEVENT{sizeof query, TME_QUERY, nullptr, 0};
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.hwndTrack, nullptr);
}

TEST_F(CursorsTest, TrackingAWindowNotUnderTheCursorLeavesAtOnceAndAChildCountsAsLeaving) {
    Layout layout;
    InjectPointer(PointerAction::kMove, POINT{900, 900});
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, layout.parent, 0};
    ASSERT_TRUE(TrackMouseEvent(&track));
    PumpUntilIdle();
    EXPECT_EQ(Journal::Get().Of(WM_MOUSELEAVE).size(), 1u);

    Journal::Get().Clear();
    InjectPointer(PointerAction::kMove, POINT{200, 100});
    ASSERT_TRUE(TrackMouseEvent(&track));
    InjectPointer(PointerAction::kMove, POINT{15, 25});  // over the child
    PumpUntilIdle();
    EXPECT_EQ(Journal::Get().Of(WM_MOUSELEAVE),
              (std::vector<Received>{{layout.parent, WM_MOUSELEAVE, 0}}));

    // A cancelled tracking posts nothing.
    Journal::Get().Clear();
    InjectPointer(PointerAction::kMove, POINT{200, 100});
    ASSERT_TRUE(TrackMouseEvent(&track));
    TRACKMOUSEEVENT cancel{sizeof cancel, TME_LEAVE | TME_CANCEL, layout.parent, 0};
    ASSERT_TRUE(TrackMouseEvent(&cancel));
    InjectPointer(PointerAction::kMove, POINT{900, 900});
    PumpUntilIdle();
    EXPECT_TRUE(Journal::Get().Of(WM_MOUSELEAVE).empty());
}

TEST_F(CursorsTest, BadTrackingRequestsAreRefused) {
    HWND gone = CreateRecordingWindow();
    DestroyWindow(gone);
    TRACKMOUSEEVENT stale{sizeof stale, TME_LEAVE, gone, 0};
    EXPECT_FALSE(TrackMouseEvent(&stale));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    TRACKMOUSEEVENT shortRecord{4, TME_LEAVE, nullptr, 0};
    EXPECT_FALSE(TrackMouseEvent(&shortRecord));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    TRACKMOUSEEVENT hover{sizeof hover, 0x1, nullptr, 0};
    EXPECT_FALSE(TrackMouseEvent(&hover));
    EXPECT_FALSE(TrackMouseEvent(nullptr));
}

TEST_F(CursorsTest, GuiThreadInfoReportsTheThreadsOwnWindows) {
    HWND hwnd = CreateRecordingWindow(nullptr, WS_POPUP | WS_VISIBLE);
    SetForegroundWindow(hwnd);
    SetCapture(hwnd);
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetGUIThreadInfo(0, &info));
    EXPECT_EQ(info.hwndActive, hwnd);
    EXPECT_EQ(info.hwndFocus, hwnd);
    EXPECT_EQ(info.hwndCapture, hwnd);
    ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
    EXPECT_EQ(info.hwndFocus, hwnd);
    ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId() + 1, &info));
    EXPECT_EQ(info.hwndFocus, nullptr);
    info.cbSize = 4;
    EXPECT_FALSE(GetGUIThreadInfo(0, &info));
    ReleaseCapture();
    DestroyWindow(hwnd);
}

TEST_F(CursorsTest, AdjustWindowRectKeepsTheFramelessRectangle) {
    RECT rect{10, 20, 110, 220};
    ASSERT_TRUE(AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0));
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 220);
    EXPECT_FALSE(AdjustWindowRectEx(nullptr, 0, FALSE, 0));
}

}  // namespace
}  // namespace haldor::ui::testing
