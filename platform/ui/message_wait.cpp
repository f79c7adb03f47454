#include "platform/ui/message_wait.h"

#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_pump.h"

using haldor::ui::ThreadQueue;

namespace {

bool InputWaits(ThreadQueue& queue, DWORD wakeMask, DWORD flags) {
    DWORD status = queue.Status();
    DWORD kinds = (flags & MWMO_INPUTAVAILABLE) ? (status >> 16) : (status & 0xFFFF);
    return (kinds & wakeMask) != 0;
}

}  // namespace

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds,
                                  DWORD wakeMask, DWORD flags) {
    if (count >= MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    ThreadQueue& queue = haldor::ui::CurrentQueue();
    const bool waitAll = (flags & MWMO_WAITALL) != 0;
    const ULONGLONG deadline = haldor::ui::DeadlineAfter(milliseconds);
    const DWORD inputIndex = WAIT_OBJECT_0 + count;
    for (;;) {
        haldor::ui::ServeIncoming(queue);
        bool input = InputWaits(queue, wakeMask, flags);
        DWORD result;
        if (waitAll) {
            if (input && count == 0) {
                return WAIT_OBJECT_0;
            }
            if (queue.PrepareToBlock()) {
                continue;
            }
            // The objects are awaited only while input waits, so none is taken without it.
            result = input ? haldor::ui::BlockOnQueue(queue, count, handles, TRUE, deadline)
                           : haldor::ui::BlockOnQueue(queue, 0, nullptr, FALSE, deadline);
            if (input && result == WAIT_OBJECT_0 && count > 0) {
                return WAIT_OBJECT_0;
            }
        } else {
            if (count > 0) {
                // An object already signalled comes before input.
                DWORD ready = WaitForMultipleObjects(count, handles, FALSE, 0);
                if (ready != WAIT_TIMEOUT) {
                    return ready;
                }
            }
            if (input) {
                return inputIndex;
            }
            if (queue.PrepareToBlock()) {
                continue;
            }
            result = haldor::ui::BlockOnQueue(queue, count, handles, FALSE, deadline);
            if (result < inputIndex ||
                (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + count)) {
                return result;
            }
        }
        if (result == WAIT_FAILED) {
            return WAIT_FAILED;
        }
        if (result == WAIT_TIMEOUT && GetTickCount64() >= deadline) {
            return WAIT_TIMEOUT;
        }
    }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask) {
    return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask,
                                       waitAll ? MWMO_WAITALL : 0);
}

BOOL WaitMessage() {
    return MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, 0) == WAIT_OBJECT_0
               ? TRUE
               : FALSE;
}
