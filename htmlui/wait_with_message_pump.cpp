#include "htmlui/wait_with_message_pump.h"

#include "platform/clock/clock.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/message_wait.h"

DWORD WaitWithMessagePump(HANDLE handle, DWORD milliseconds) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        const DWORD result =
            MsgWaitForMultipleObjectsEx(1, &handle, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (result != WAIT_OBJECT_0 + 1) {
            return result;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return WAIT_TIMEOUT;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}
