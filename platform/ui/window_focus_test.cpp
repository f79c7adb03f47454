#include <gtest/gtest.h>

#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_focus.h"

namespace haldor::ui::testing {
namespace {

using WindowFocusTest = UiTest;

std::vector<Received> FocusMessages() {
    std::vector<Received> messages;
    for (const Received& entry : Journal::Get().Entries()) {
        if (entry.message == WM_ACTIVATE || entry.message == WM_SETFOCUS ||
            entry.message == WM_KILLFOCUS || entry.message == WM_CAPTURECHANGED ||
            entry.message == WM_ENABLE) {
            messages.push_back({entry.hwnd, entry.message, 0});
        }
    }
    return messages;
}

TEST_F(WindowFocusTest, FocusActivatesTheTopLevelWindowFirst) {
    HWND top = CreateRecordingWindow();
    HWND child = CreateRecordingWindow(top, WS_CHILD);
    HWND other = CreateRecordingWindow();
    Journal::Get().Clear();
    SetFocus(child);
    EXPECT_EQ(FocusMessages(), (std::vector<Received>{{top, WM_ACTIVATE, 0},
                                                      {top, WM_SETFOCUS, 0},
                                                      {top, WM_KILLFOCUS, 0},
                                                      {child, WM_SETFOCUS, 0}}));
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(GetActiveWindow(), top);

    Journal::Get().Clear();
    EXPECT_TRUE(SetForegroundWindow(other));
    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(FocusMessages(), (std::vector<Received>{{top, WM_ACTIVATE, 0},
                                                      {other, WM_ACTIVATE, 0},
                                                      {child, WM_KILLFOCUS, 0},
                                                      {other, WM_SETFOCUS, 0}}));
    auto activations = Journal::Get().Of(WM_ACTIVATE);
    EXPECT_EQ(activations[0].wParam, WA_INACTIVE);
    EXPECT_EQ(activations[1].wParam, WA_ACTIVE);

    DestroyWindow(other);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    DestroyWindow(top);
}

TEST_F(WindowFocusTest, CaptureChangesAreReported) {
    HWND a = CreateRecordingWindow();
    HWND b = CreateRecordingWindow();
    Journal::Get().Clear();
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(GetCapture(), b);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(FocusMessages(),
              (std::vector<Received>{{a, WM_CAPTURECHANGED, 0}, {b, WM_CAPTURECHANGED, 0}}));
    SetCapture(a);
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(b);
}

TEST_F(WindowFocusTest, DisablingTheFocusWindowTakesTheFocus) {
    HWND top = CreateRecordingWindow();
    HWND child = CreateRecordingWindow(top, WS_CHILD);
    SetFocus(child);
    Journal::Get().Clear();
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(FocusMessages(),
              (std::vector<Received>{{child, WM_KILLFOCUS, 0}, {child, WM_ENABLE, 0}}));
    EXPECT_TRUE(EnableWindow(child, FALSE));  // already disabled: no message
    EXPECT_EQ(Journal::Get().Of(WM_ENABLE).size(), 1u);
    EXPECT_TRUE(EnableWindow(child, TRUE));
    EXPECT_TRUE(IsWindowEnabled(child));
    DestroyWindow(top);
}

}  // namespace
}  // namespace haldor::ui::testing
