#include <gtest/gtest.h>

#include "platform/ui/keyboard_input.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_focus.h"

namespace haldor::ui::testing {
namespace {

using InputInjectionTest = UiTest;

TEST_F(InputInjectionTest, KeysUpdateTheStateAndTypeThroughTranslate) {
    HWND hwnd = CreateRecordingWindow();
    SetFocus(hwnd);
    Journal::Get().Clear();
    EXPECT_EQ(InjectKey(VK_LSHIFT, true), Delivery::kQueued);
    // Down now, but not for the handlers until the key's message is retrieved.
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetAsyncKeyState(VK_LSHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    InjectKey('A', true);
    InjectKey('A', false);
    InjectKey(VK_LSHIFT, false);
    InjectKey('2', true);
    PumpUntilIdle();
    std::vector<WPARAM> typed;
    for (const Received& entry : Journal::Get().Of(WM_CHAR)) {
        typed.push_back(entry.wParam);
    }
    EXPECT_EQ(typed, (std::vector<WPARAM>{'A', '2'}));
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    BYTE keys[256] = {};
    ASSERT_TRUE(GetKeyboardState(keys));
    EXPECT_EQ(keys[static_cast<BYTE>('2')] & 0x80, 0x80);
    EXPECT_EQ(keys[static_cast<BYTE>('A')] & 0x80, 0);

    // Caps Lock toggles on each press.
    InjectKey(VK_CAPITAL, true);
    InjectKey(VK_CAPITAL, false);
    PumpUntilIdle();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    InjectKey(VK_CAPITAL, true);
    InjectKey(VK_CAPITAL, false);
    PumpUntilIdle();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
    DestroyWindow(hwnd);
}

TEST_F(InputInjectionTest, PointerGoesToCaptureOrTheWindowUnderIt) {
    HWND left = CreateWindowExW(0, RecordingClass(), u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
    HWND right = CreateWindowExW(0, RecordingClass(), u"", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    Journal::Get().Clear();
    struct Case {
        PointerAction action;
        POINT at;
        HWND capture;
        Delivery expected;
        HWND target;
        UINT message;
    };
    const Case cases[] = {
        {PointerAction::kMove, {50, 50}, nullptr, Delivery::kQueued, left, WM_MOUSEMOVE},
        {PointerAction::kLeftDown, {250, 10}, nullptr, Delivery::kQueued, right, WM_LBUTTONDOWN},
        {PointerAction::kMove, {150, 150}, nullptr, Delivery::kNoTarget, nullptr, 0},
        {PointerAction::kLeftUp, {250, 10}, left, Delivery::kQueued, left, WM_LBUTTONUP},
    };
    for (const Case& c : cases) {
        if (c.capture) {
            SetCapture(c.capture);
        }
        Journal::Get().Clear();
        EXPECT_EQ(InjectPointer(c.action, c.at), c.expected);
        PumpUntilIdle();
        auto entries = Journal::Get().Entries();
        if (c.target) {
            ASSERT_FALSE(entries.empty());
            EXPECT_EQ(entries.back().hwnd, c.target);
            EXPECT_EQ(entries.back().message, c.message);
        }
    }
    ReleaseCapture();
    DestroyWindow(left);
    DestroyWindow(right);
}

// Records the last pointer message's packed coordinates and flags.
LPARAM lastPointerLParam = 0;
WPARAM lastPointerWParam = 0;
LRESULT PointerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        lastPointerLParam = lParam;
        lastPointerWParam = wParam;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(InputInjectionTest, PointerMessagesCarrySignedClientCoordinatesAndFlags) {
    static const ATOM atom = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = PointerProcedure;
        windowClass.lpszClassName = u"UiTestPointer";
        return RegisterClassW(&windowClass);
    }();
    ASSERT_NE(atom, 0);
    HWND hwnd = CreateWindowExW(0, u"UiTestPointer", u"", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50,
                                nullptr, nullptr, nullptr, nullptr);
    SetCapture(hwnd);
    InjectKey(VK_CONTROL, true);
    InjectPointer(PointerAction::kLeftDown, POINT{90, 95});  // left of and above the window
    PumpUntilIdle();
    EXPECT_EQ(static_cast<SHORT>(LOWORD(lastPointerLParam)), -10);
    EXPECT_EQ(static_cast<SHORT>(HIWORD(lastPointerLParam)), -5);
    EXPECT_EQ(lastPointerWParam, MK_LBUTTON | MK_CONTROL);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 90);

    SetFocus(hwnd);
    InjectWheel(-WHEEL_DELTA);
    PumpUntilIdle();
    EXPECT_EQ(static_cast<SHORT>(HIWORD(lastPointerWParam)), -WHEEL_DELTA);
    EXPECT_EQ(LOWORD(lastPointerLParam), 90);  // the wheel carries screen coordinates
    ReleaseCapture();

    // A disabled window takes no pointer input.
    EnableWindow(hwnd, FALSE);
    EXPECT_EQ(InjectPointer(PointerAction::kMove, POINT{110, 110}), Delivery::kNoTarget);
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace haldor::ui::testing
