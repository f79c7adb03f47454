// A parent window for the control tests that notes what its controls tell it: clicks with the
// sending button's check state as the parent's handler reads it, right clicks and scrolls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dialogs/button_skin.h"
#include "dialogs/native_dialog_templates.h"
#include "platform/controls/controls.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/mfc_test_support.h"
#include "platform/ui/ui_testing.h"

namespace dialogs_testing {

// The tests of the native dialogs: their templates registered, and nothing left behind.
class NativeDialogTest : public haldor::mfc::testing::MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        RegisterNativeDialogTemplates();
    }
};

// The pointer doing `action` at `screen`, and the messages that causes handled as the message
// loop would handle them.
inline void UsePointer(haldor::ui::testing::PointerAction action, POINT screen) {
    haldor::ui::testing::InjectPointer(action, screen);
    haldor::ui::testing::PumpUntilIdle();
}

// What a window shows, read from its surface after its paints ran: pixels as COLORREF values
// (0x00BBGGRR) at window coordinates.
class Shown {
public:
    explicit Shown(HWND window) {
        haldor::ui::testing::PumpUntilIdle();
        EXPECT_TRUE(haldor::ui::testing::ReadWindowSurface(window, surface_));
    }
    int Width() const { return surface_.width; }
    int Height() const { return surface_.height; }
    COLORREF At(int x, int y) const {
        if (x < 0 || y < 0 || x >= surface_.width || y >= surface_.height) {
            return CLR_INVALID;
        }
        const std::uint32_t pixel =
            surface_.pixels[static_cast<std::size_t>(y) * surface_.width + x];
        return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8),
                   static_cast<BYTE>(pixel));
    }
    // How many pixels of the rectangle [left, right) x [top, bottom) show `colour`.
    int Count(COLORREF colour, int left, int top, int right, int bottom) const {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                count += At(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }

private:
    haldor::ui::testing::WindowSurfaceSnapshot surface_;
};

struct Heard {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int checkState = -1;  // WM_COMMAND from a skinned button: its state as the handler sees it
};

class RecordingParent : public CWnd {
public:
    // Made once the test's window state is fresh.
    BOOL Make() {
        return RegisterControlClasses() &&
               CreateEx(0, nullptr, u"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                        nullptr, nullptr);
    }

    std::vector<Heard> Of(UINT message) const {
        std::vector<Heard> matching;
        for (const Heard& entry : heard) {
            if (entry.message == message) {
                matching.push_back(entry);
            }
        }
        return matching;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_RBUTTONDOWN || message == WM_HSCROLL) {
            heard.push_back({message, wParam, lParam});
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    // After the control's own handling of its notification, as a handler of the parent runs.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const BOOL handled = CWnd::OnCommand(wParam, lParam);
        auto* button =
            dynamic_cast<CButtonSkin*>(FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
        heard.push_back(
            {WM_COMMAND, wParam, lParam, button != nullptr ? button->m_checkState : -1});
        return handled;
    }

    std::vector<Heard> heard;
};

}  // namespace dialogs_testing
