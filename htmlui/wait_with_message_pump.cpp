#include "htmlui/wait_with_message_pump.h"

#include <optional>

#include "platform/clock/clock.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/message_wait.h"

namespace {

// What is left of `milliseconds` since `start`; 0 once they have passed.
DWORD Remaining(ULONGLONG start, DWORD milliseconds) {
    if (milliseconds == INFINITE) {
        return INFINITE;
    }
    const ULONGLONG elapsed = GetTickCount64() - start;
    return elapsed >= milliseconds ? 0 : static_cast<DWORD>(milliseconds - elapsed);
}

// Re-posts a quit message taken out during a wait when the wait ends, whichever way it ends.
class HeldQuit {
public:
    HeldQuit() = default;
    ~HeldQuit() {
        if (m_exitCode) {
            PostQuitMessage(*m_exitCode);
        }
    }
    HeldQuit(const HeldQuit&) = delete;
    HeldQuit& operator=(const HeldQuit&) = delete;
    void Hold(const MSG& quit) { m_exitCode = static_cast<int>(quit.wParam); }

private:
    std::optional<int> m_exitCode;
};

}  // namespace

DWORD WaitWithMessagePump(HANDLE handle, DWORD milliseconds) {
    return WaitWithMessagePumpMulti(1, &handle, FALSE, milliseconds);
}

DWORD WaitWithMessagePumpMulti(DWORD count, const HANDLE* handles, BOOL waitAll,
                               DWORD milliseconds) {
    const ULONGLONG start = GetTickCount64();
    const DWORD flags = MWMO_INPUTAVAILABLE | (waitAll ? MWMO_WAITALL : 0);
    HeldQuit heldQuit;
    for (;;) {
        const DWORD woken = MsgWaitForMultipleObjectsEx(
            count, handles, Remaining(start, milliseconds), kMessagePumpWakeMask, flags);
        if (woken != WAIT_OBJECT_0 + count) {
            return woken;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                heldQuit.Hold(msg);
            } else {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            const DWORD now = WaitForMultipleObjects(count, handles, waitAll, 0);
            if (now != WAIT_TIMEOUT) {
                return now;
            }
            if (Remaining(start, milliseconds) == 0) {
                return WAIT_TIMEOUT;
            }
        }
    }
}
