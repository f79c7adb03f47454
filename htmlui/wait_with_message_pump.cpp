#include "htmlui/wait_with_message_pump.h"

#include "platform/clock/clock.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/message_wait.h"

namespace {

constexpr DWORD kWakeMask = QS_ALLINPUT | QS_POINTER | QS_TOUCH;

DWORD Remaining(ULONGLONG start, DWORD milliseconds) {
    if (milliseconds == INFINITE) {
        return INFINITE;
    }
    const ULONGLONG elapsed = GetTickCount64() - start;
    return elapsed >= milliseconds ? 0 : static_cast<DWORD>(milliseconds - elapsed);
}

}  // namespace

DWORD WaitWithMessagePump(HANDLE handle, DWORD milliseconds) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        const DWORD woken = MsgWaitForMultipleObjectsEx(1, &handle, Remaining(start, milliseconds),
                                                        kWakeMask, MWMO_INPUTAVAILABLE);
        if (woken != WAIT_OBJECT_0 + 1) {
            return woken;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return WAIT_TIMEOUT;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            const DWORD now = WaitForSingleObject(handle, 0);
            if (now != WAIT_TIMEOUT) {
                return now;
            }
        }
    }
}
