#include "platform/ui/session_end.h"

#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_table.h"

namespace haldor::ui {

bool EndSessionOfTopLevelWindows(LPARAM reason) {
    std::vector<HWND> windows;
    {
        auto lock = LockWindows();
        for (HWND hwnd : TopLevelWindowsLocked()) {
            if (Window* window = FindWindowLocked(hwnd); window && window->processId == 0) {
                windows.push_back(hwnd);
            }
        }
    }
    BOOL allAgreed = TRUE;
    for (HWND hwnd : windows) {
        if (IsWindow(hwnd) && !SendMessageW(hwnd, WM_QUERYENDSESSION, 0, reason)) {
            allAgreed = FALSE;
        }
    }
    for (HWND hwnd : windows) {
        if (IsWindow(hwnd)) {
            SendMessageW(hwnd, WM_ENDSESSION, static_cast<WPARAM>(allAgreed), reason);
        }
    }
    return allAgreed;
}

namespace testing {

bool InjectLogOff() {
    return EndSessionOfTopLevelWindows(ENDSESSION_LOGOFF);
}

}  // namespace testing
}  // namespace haldor::ui
