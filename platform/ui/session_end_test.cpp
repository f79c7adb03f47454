#include "platform/ui/session_end.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/ui_test_support.h"

namespace haldor::ui::testing {
namespace {

using SessionEndTest = UiTest;

LRESULT Objecting(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Journal::Get().Add({hwnd, message, wParam});
    return message == WM_QUERYENDSESSION ? FALSE : DefWindowProcW(hwnd, message, wParam, lParam);
}

LPCWSTR ObjectingClass() {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Objecting;
        windowClass.lpszClassName = u"UiTestObjecting";
        return RegisterClassW(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    return u"UiTestObjecting";
}

TEST_F(SessionEndTest, LogOffAsksEveryOwnTopLevelWindowThenTellsThemTheOutcome) {
    HWND first = CreateRecordingWindow();
    HWND child = CreateRecordingWindow(first, WS_CHILD);
    ForeignWindow other;
    other.className = u"Other";
    other.processId = 0x7FFF0202;
    HWND foreign = CreateForeignWindow(other);
    WindowThread second;
    Journal::Get().Clear();

    EXPECT_TRUE(InjectLogOff());
    auto asked = Journal::Get().Of(WM_QUERYENDSESSION);
    EXPECT_EQ(asked.size(), 2u);  // first and second; not the child, not the other program's
    for (const Received& entry : asked) {
        EXPECT_TRUE(entry.hwnd == first || entry.hwnd == second.hwnd());
    }
    EXPECT_EQ(Journal::Get().Of(WM_ENDSESSION).size(), 2u);
    for (const Received& entry : Journal::Get().Of(WM_ENDSESSION)) {
        EXPECT_EQ(entry.wParam, static_cast<WPARAM>(TRUE));
        EXPECT_NE(entry.hwnd, child);
    }

    HWND objecting = CreateWindowExW(0, ObjectingClass(), u"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                     nullptr, nullptr, nullptr);
    Journal::Get().Clear();
    EXPECT_FALSE(InjectLogOff());
    auto told = Journal::Get().Of(WM_ENDSESSION);
    EXPECT_EQ(told.size(), 3u);
    for (const Received& entry : told) {
        EXPECT_EQ(entry.wParam, static_cast<WPARAM>(FALSE));
    }
    DestroyWindow(objecting);
    DestroyForeignWindow(foreign);
    DestroyWindow(first);
}

}  // namespace
}  // namespace haldor::ui::testing
