#include "app/keyboard_hook.h"

#include <algorithm>
#include <vector>

#include "app/main_dialog.h"
#include "platform/ui/message_queue.h"

namespace {

thread_local HHOOK t_hook = nullptr;
// One entry per acquisition, so a window acquired twice needs two releases.
thread_local std::vector<HWND> t_targets;

LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        for (const HWND target : t_targets) {
            PostMessageW(target, main_dialog_message::kKeyboardHook, wParam, lParam);
        }
    }
    return CallNextHookEx(t_hook, code, wParam, lParam);
}

}  // namespace

HHOOK AcquireKeyboardHook(HWND dialogWindow) {
    if (t_hook == nullptr) {
        t_hook = SetWindowsHookExW(WH_KEYBOARD, KeyboardHookProc, nullptr, 0);
        if (t_hook == nullptr) {
            return nullptr;
        }
    }
    t_targets.push_back(dialogWindow);
    return t_hook;
}

void ReleaseKeyboardHook(HHOOK hook, HWND dialogWindow) noexcept {
    if (hook == nullptr || hook != t_hook) {
        return;
    }
    const auto target = std::find(t_targets.begin(), t_targets.end(), dialogWindow);
    if (target == t_targets.end()) {
        return;
    }
    t_targets.erase(target);
    if (t_targets.empty()) {
        UnhookWindowsHookEx(t_hook);
        t_hook = nullptr;
    }
}
