#include "app/haldor_event_thread.h"

#include "platform/base/hresult.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"

namespace {

constexpr LONG kEventThreadExitCommand = 1;
constexpr DWORD kIdleWaitMs = 500;
constexpr DWORD kRepeatWaitMs = 50;
constexpr DWORD kMultithreadedApartment = 4;

}  // namespace

CHaldorEventThread::CHaldorEventThread() : CAMThread2(1, kMultithreadedApartment) {}

CHaldorEventThread::~CHaldorEventThread() {
    Stop();
}

void CHaldorEventThread::Stop() {
    // The command finds no thread (E_FAIL) or a thread that answers within one wait; the base's
    // stop then takes the handle, so of two concurrent stops one waits for the end.
    CallCommand(kEventThreadExitCommand);
    CAMThread2::Stop(0);
}

bool CHaldorEventThread::AnswerCommand() {
    LONG code = 0;
    if (!PeekCommand(&code)) {
        return false;
    }
    ReplyCommand(code == kEventThreadExitCommand ? 0 : E_NOTIMPL);
    return code == kEventThreadExitCommand;
}

DWORD CHaldorEventThread::ThreadProc() {
    bool active = false;
    // A watched handle that made a wait fail is no longer looked at, so the thread neither
    // spins on it nor becomes deaf to its exit command.
    bool watching = m_watchedEvent != nullptr;
    for (;;) {
        if (AnswerCommand()) {
            return 0;
        }
        if (!active) {
            const HANDLE handles[2] = {m_commandEvent, m_watchedEvent};
            const DWORD result =
                WaitForMultipleObjects(watching ? 2 : 1, handles, FALSE, kIdleWaitMs);
            if (result == WAIT_OBJECT_0 + 1) {
                PostMessageW(m_window, m_message, m_wParam, m_lParam);
                active = true;
            } else if (result == WAIT_FAILED) {
                watching = false;
            }
            continue;
        }
        if (WaitForSingleObject(m_commandEvent, kRepeatWaitMs) == WAIT_OBJECT_0) {
            // A command first: an exit must not be followed by one more message to an owner
            // that is stopping the thread on its way out.
            continue;
        }
        if (!watching || WaitForSingleObject(m_watchedEvent, 0) != WAIT_OBJECT_0) {
            active = false;
            continue;
        }
        PostMessageW(m_window, m_message, m_wParam, m_lParam);
    }
}
