// A parent window for the control tests that notes what its controls tell it: clicks with the
// sending button's check state as the parent's handler reads it, right clicks and scrolls.
#pragma once

#include <vector>

#include "dialogs/button_skin.h"
#include "platform/controls/controls.h"
#include "platform/mfc/cwnd.h"

namespace dialogs_testing {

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
