#include <gtest/gtest.h>

#include <vector>

#include "platform/base/hresult.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_position.h"

namespace haldor::ui::testing {
namespace {

using WindowPositionTest = UiTest;

// Widens every placement to at least 500 wide and asks for at least 100 × 100.
LRESULT LimitingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Journal::Get().Add({hwnd, message, wParam});
    if (message == WM_WINDOWPOSCHANGING) {
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!(position->flags & SWP_NOSIZE)) {
            position->cx = std::max(position->cx, 500);
        }
    } else if (message == WM_GETMINMAXINFO) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {100, 100};
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateLimitingWindow() {
    static const ATOM atom = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = LimitingProcedure;
        windowClass.lpszClassName = u"UiTestLimiting";
        return RegisterClassW(&windowClass);
    }();
    EXPECT_NE(atom, 0);
    return CreateWindowExW(0, u"UiTestLimiting", u"", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr,
                           nullptr, nullptr, nullptr);
}

std::vector<UINT> PlacementMessages() {
    std::vector<UINT> messages;
    for (const Received& entry : Journal::Get().Entries()) {
        switch (entry.message) {
            case WM_WINDOWPOSCHANGING:
            case WM_GETMINMAXINFO:
            case WM_WINDOWPOSCHANGED:
            case WM_MOVE:
            case WM_SIZE:
            case WM_SHOWWINDOW:
                messages.push_back(entry.message);
                break;
            default:
                break;
        }
    }
    return messages;
}

TEST_F(WindowPositionTest, SetWindowPosSendsTheSequenceAndHandlersMayChangeIt) {
    HWND hwnd = CreateLimitingWindow();
    Journal::Get().Clear();
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 30, 40, 200, 50, SWP_NOZORDER));
    EXPECT_EQ(PlacementMessages(), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO,
                                                      WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    // The handler widened it to 500; the minimum height of 100 held.
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.top, 40);
    EXPECT_EQ(rect.right - rect.left, 500);
    EXPECT_EQ(rect.bottom - rect.top, 100);
    DestroyWindow(hwnd);
}

TEST_F(WindowPositionTest, FlagsLeaveOutWhatDoesNotChange) {
    HWND hwnd = CreateRecordingWindow();
    struct Case {
        UINT flags;
        std::vector<UINT> expected;
    };
    const Case cases[] = {
        {SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
        {SWP_NOSIZE | SWP_NOZORDER, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},
        // Without WM_WINDOWPOSCHANGING nobody asks for the limits either.
        {SWP_NOMOVE | SWP_NOZORDER | SWP_NOSENDCHANGING, {WM_WINDOWPOSCHANGED, WM_SIZE}},
    };
    for (const Case& c : cases) {
        Journal::Get().Clear();
        ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 1, 2, 3, 4, c.flags));
        EXPECT_EQ(PlacementMessages(), c.expected) << c.flags;
    }
    DestroyWindow(hwnd);
    EXPECT_FALSE(SetWindowPos(hwnd, nullptr, 0, 0, 1, 1, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowPositionTest, ShowMaximizeMinimizeRestore) {
    HWND hwnd = CreateRecordingWindow(nullptr, WS_OVERLAPPEDWINDOW);
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(Journal::Get().Of(WM_SHOWWINDOW).size(), 1u);
    EXPECT_TRUE(ShowWindow(hwnd, SW_SHOW));
    EXPECT_EQ(Journal::Get().Of(WM_SHOWWINDOW).size(), 1u);  // no change, no message

    Journal::Get().Clear();
    ShowWindow(hwnd, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(hwnd));
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 1920);  // the default monitor's work area
    EXPECT_EQ(rect.bottom - rect.top, 1080);
    auto sizes = Journal::Get().Of(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, SIZE_MAXIMIZED);

    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_FALSE(IsZoomed(hwnd));
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_FALSE(IsIconic(hwnd));
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.right, 310);

    Journal::Get().Clear();
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    auto shows = Journal::Get().Of(WM_SHOWWINDOW);
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].wParam, static_cast<WPARAM>(FALSE));
    DestroyWindow(hwnd);
}

TEST_F(WindowPositionTest, CoordinatesFollowTheParent) {
    HWND parent = CreateRecordingWindow(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);  // at 10, 20
    HWND child = CreateWindowExW(0, RecordingClass(), u"", WS_CHILD | WS_VISIBLE, 5, 7, 50, 50,
                                 parent, nullptr, nullptr, nullptr);
    POINT point{1, 1};
    ASSERT_TRUE(ClientToScreen(child, &point));
    EXPECT_EQ(point.x, 16);
    EXPECT_EQ(point.y, 28);
    ASSERT_TRUE(ScreenToClient(parent, &point));
    EXPECT_EQ(point.x, 6);
    EXPECT_EQ(point.y, 8);
    POINT points[2] = {{0, 0}, {10, 10}};
    int offset = MapWindowPoints(child, parent, points, 2);
    EXPECT_EQ(LOWORD(offset), 5);
    EXPECT_EQ(HIWORD(offset), 7);
    EXPECT_EQ(points[1].x, 15);

    MoveWindow(parent, 100, 200, 300, 200, TRUE);
    RECT rect{};
    GetWindowRect(child, &rect);
    EXPECT_EQ(rect.left, 105);
    EXPECT_EQ(rect.top, 207);
    EXPECT_FALSE(ClientToScreen(reinterpret_cast<HWND>(0x12340), &point));
    DestroyWindow(parent);
}

TEST_F(WindowPositionTest, WindowFromPointTakesTheTopmostDeepestVisibleWindow) {
    HWND back = CreateWindowExW(0, RecordingClass(), u"back", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400,
                                nullptr, nullptr, nullptr, nullptr);
    HWND front = CreateWindowExW(0, RecordingClass(), u"front", WS_POPUP | WS_VISIBLE, 100, 100,
                                 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, RecordingClass(), u"", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20,
                                 front, nullptr, nullptr, nullptr);
    HWND hidden = CreateWindowExW(0, RecordingClass(), u"", WS_POPUP, 0, 0, 1000, 1000, nullptr,
                                  nullptr, nullptr, nullptr);
    struct Case {
        POINT point;
        HWND expected;
    };
    const Case cases[] = {
        {{50, 50}, back},      {{150, 150}, front}, {{115, 115}, child},
        {{500, 500}, nullptr}, {{-1, 0}, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowFromPoint(c.point), c.expected) << c.point.x << "," << c.point.y;
    }
    // Sent to the bottom, the front window no longer covers the back one.
    SetWindowPos(front, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), back);
    for (HWND hwnd : {back, front, hidden}) {
        DestroyWindow(hwnd);
    }
}

std::vector<HWND> enumerated;
BOOL CollectUpTo3(HWND hwnd, LPARAM) {
    enumerated.push_back(hwnd);
    return enumerated.size() < 3;
}

TEST_F(WindowPositionTest, EnumerationFindingAndAncestors) {
    HWND first = CreateRecordingWindow(nullptr, WS_POPUP, u"First");
    HWND second = CreateRecordingWindow(nullptr, WS_POPUP, u"Second");
    HWND child = CreateRecordingWindow(second, WS_CHILD, u"Child");
    HWND grandchild = CreateRecordingWindow(child, WS_CHILD, u"Grand");
    HWND sibling = CreateRecordingWindow(second, WS_CHILD, u"Child");
    HWND owned = CreateRecordingWindow(grandchild, WS_POPUP, u"Owned");

    enumerated.clear();
    EXPECT_TRUE(EnumChildWindows(second, CollectUpTo3, 0));
    EXPECT_EQ(enumerated, (std::vector<HWND>{child, grandchild, sibling}));
    enumerated.clear();
    EnumWindows(CollectUpTo3, 0);
    // Newest top-level windows are in front; the callback stopped after three.
    EXPECT_EQ(enumerated, (std::vector<HWND>{owned, second, first}));

    EXPECT_EQ(FindWindowW(u"uitestrecorder", u"SECOND"), second);
    EXPECT_EQ(FindWindowW(nullptr, u"First"), first);
    EXPECT_EQ(FindWindowW(nullptr, u"Child"), nullptr);  // not top-level
    EXPECT_EQ(FindWindowExW(second, nullptr, nullptr, u"Child"), child);
    EXPECT_EQ(FindWindowExW(second, child, nullptr, u"Child"), sibling);
    EXPECT_EQ(FindWindowExW(second, sibling, nullptr, u"Child"), nullptr);
    EXPECT_EQ(FindWindowW(u"NoSuchClass", nullptr), nullptr);

    EXPECT_EQ(GetAncestor(grandchild, GA_PARENT), child);
    EXPECT_EQ(GetAncestor(grandchild, GA_ROOT), second);
    EXPECT_EQ(GetAncestor(owned, GA_ROOTOWNER), second);
    EXPECT_EQ(GetAncestor(second, GA_PARENT), nullptr);
    for (HWND hwnd : {first, second}) {
        DestroyWindow(hwnd);
    }
    EXPECT_FALSE(IsWindow(owned));
}

}  // namespace
}  // namespace haldor::ui::testing
