#include "engines/engine_support/engine_windows.h"

#include "platform/kernel/threads.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_functions.h"

namespace haldor::engines {

void DestroyWindowFromAnyThread(HWND window) {
    if (window == nullptr || !IsWindow(window)) {
        return;
    }
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        DestroyWindow(window);
    } else {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
}

}  // namespace haldor::engines
