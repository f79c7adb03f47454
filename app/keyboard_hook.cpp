#include "app/keyboard_hook.h"

#include "app/main_dialog.h"
#include "platform/mfc/win_app.h"
#include "platform/ui/message_queue.h"

namespace {

thread_local HHOOK t_hook = nullptr;
thread_local int t_users = 0;

LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        if (CWnd* mainWindow = AfxGetMainWnd(); mainWindow != nullptr) {
            PostMessageW(mainWindow->m_hWnd, CHaldorDlg::kKeyboardHookMessage, wParam, lParam);
        }
    }
    return CallNextHookEx(t_hook, code, wParam, lParam);
}

}  // namespace

HHOOK AcquireKeyboardHook() {
    if (t_hook == nullptr) {
        t_hook = SetWindowsHookExW(WH_KEYBOARD, KeyboardHookProc, nullptr, 0);
        if (t_hook == nullptr) {
            return nullptr;
        }
    }
    ++t_users;
    return t_hook;
}

void ReleaseKeyboardHook(HHOOK hook) noexcept {
    if (hook == nullptr || hook != t_hook) {
        return;
    }
    if (--t_users == 0) {
        UnhookWindowsHookEx(t_hook);
        t_hook = nullptr;
    }
}
