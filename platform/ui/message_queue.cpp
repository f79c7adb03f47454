#include "platform/ui/message_queue.h"

#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"
#include "platform/ui/hook_chain.h"
#include "platform/ui/input_state.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_pump.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_table.h"

using haldor::ui::CurrentQueue;
using haldor::ui::SentMessage;
using haldor::ui::ThreadQueue;

namespace {

const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

struct WindowTarget {
    std::shared_ptr<ThreadQueue> queue;
    DWORD threadId = 0;
    // Another program's window (test data): messages to it are taken and go nowhere.
    bool foreign = false;
};

WindowTarget TargetOf(HWND hwnd) {
    auto lock = haldor::ui::LockWindows();
    haldor::ui::Window* window = haldor::ui::FindWindowLocked(hwnd);
    if (!window) {
        return {};
    }
    return {window->queue, window->threadId, window->processId != 0};
}

BOOL PostTo(ThreadQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{hwnd, message, wParam, lParam, GetTickCount(), {}};
    GetCursorPos(&msg.pt);
    DWORD error = queue.Post(msg);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP;
}

// Looks at the queue once: handles sends, then takes the next message that passes the filter.
bool LookForMessage(ThreadQueue& queue, MSG* msg, const haldor::ui::MessageFilter& filter,
                    bool remove) {
    haldor::ui::ServeIncoming(queue);
    queue.MarkLookedAt();
    for (;;) {
        if (!queue.Retrieve(msg, filter, remove)) {
            return false;
        }
        if (!IsKeyMessage(msg->message) ||
            haldor::ui::CallThreadHooks(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, msg->wParam,
                                        msg->lParam) == 0) {
            break;
        }
        // The keyboard hook discarded the key.
        if (!remove) {
            queue.Discard(*msg);
        }
    }
    if (remove) {
        haldor::ui::NoteRetrievedInput(*msg);
    }
    queue.lastMessage = *msg;
    return true;
}

bool FilterWindowIsValid(HWND hwnd) {
    if (hwnd == nullptr || hwnd == kThreadMessagesOnly || IsWindow(hwnd)) {
        return true;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

}  // namespace

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == nullptr) {
        return PostTo(CurrentQueue(), nullptr, message, wParam, lParam);
    }
    WindowTarget target = TargetOf(hwnd);
    if (target.foreign) {
        return TRUE;
    }
    if (!target.queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return PostTo(*target.queue, hwnd, message, wParam, lParam);
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    auto queue = haldor::ui::QueueOfThread(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return PostTo(*queue, nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    CurrentQueue().PostQuit(exitCode);
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_NORMAL, INFINITE, &result);
    return static_cast<LRESULT>(result);
}

LRESULT SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                            UINT timeoutMs, DWORD_PTR* result) {
    if (result) {
        *result = 0;
    }
    WindowTarget target = TargetOf(hwnd);
    if (target.foreign) {
        return TRUE;
    }
    if (!target.queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (target.threadId == GetCurrentThreadId()) {
        LRESULT answer = haldor::ui::CallWindowProcedure(hwnd, message, wParam, lParam);
        if (result) {
            *result = static_cast<DWORD_PTR>(answer);
        }
        return TRUE;
    }
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    switch (haldor::ui::SendToQueue(*target.queue, sent, (flags & SMTO_BLOCK) == 0,
                                    haldor::ui::DeadlineAfter(timeoutMs))) {
        case haldor::ui::SendOutcome::kAnswered:
            break;
        case haldor::ui::SendOutcome::kReceiverGone:
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        case haldor::ui::SendOutcome::kTimedOut:
            SetLastError(ERROR_TIMEOUT);
            return 0;
    }
    if (result) {
        *result = static_cast<DWORD_PTR>(sent->result);
    }
    return TRUE;
}

BOOL SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowTarget target = TargetOf(hwnd);
    if (target.foreign) {
        return TRUE;
    }
    if (!target.queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (target.threadId == GetCurrentThreadId()) {
        haldor::ui::CallWindowProcedure(hwnd, message, wParam, lParam);
        return TRUE;
    }
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    if (!target.queue->PushSent(std::move(sent))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL InSendMessage() {
    return CurrentQueue().sendDepth > 0;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg || !FilterWindowIsValid(hwnd)) {
        if (!msg) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return -1;
    }
    ThreadQueue& queue = CurrentQueue();
    haldor::ui::MessageFilter filter{hwnd, filterMin, filterMax};
    for (;;) {
        if (LookForMessage(queue, msg, filter, true)) {
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        haldor::ui::SpinUntil(queue, [] { return false; });
        if (queue.PrepareToBlock()) {
            continue;
        }
        if (haldor::ui::BlockOnQueue(queue, 0, nullptr, FALSE, ~0ULL) == WAIT_FAILED) {
            return -1;
        }
    }
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!FilterWindowIsValid(hwnd)) {
        return FALSE;
    }
    haldor::ui::MessageFilter filter{hwnd, filterMin, filterMax};
    return LookForMessage(CurrentQueue(), msg, filter, (removeFlags & PM_REMOVE) != 0) ? TRUE
                                                                                       : FALSE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) {
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        // Only a procedure this thread registered with SetTimer is called: an lParam posted by
        // anyone else is not an address to jump to.
        if (!CurrentQueue().IsTimerProc(msg->hwnd, msg->wParam, msg->lParam)) {
            return 0;
        }
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    return haldor::ui::CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LONG GetMessageTime() {
    return static_cast<LONG>(CurrentQueue().lastMessage.time);
}

DWORD GetMessagePos() {
    const POINT& pt = CurrentQueue().lastMessage.pt;
    return MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}

DWORD GetQueueStatus(UINT flags) {
    return CurrentQueue().Status() & (flags | (flags << 16));
}
