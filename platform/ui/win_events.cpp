#include "platform/ui/win_events.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/kernel/threads.h"
#include "platform/ui/hook_chain.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/ui_testing.h"

namespace {

// WinEvent hook handles start apart from the other handle kinds and are never reused.
constexpr ULONG_PTR kFirstWinEventHook = 0x50010;

struct WinEventHook {
    HWINEVENTHOOK handle;
    DWORD eventMin;
    DWORD eventMax;
    WINEVENTPROC proc;
    DWORD processId;
    DWORD threadId;
    DWORD flags;
    DWORD ownerThread;
    std::shared_ptr<haldor::ui::ThreadQueue> queue;
};

struct WinEventTable {
    std::mutex mutex;
    std::vector<WinEventHook> hooks;
    ULONG_PTR nextHandle = kFirstWinEventHook;
};

WinEventTable& WinEventHooks() {
    static auto* table = new WinEventTable;
    return *table;
}

bool StillHooked(HWINEVENTHOOK handle) {
    std::lock_guard lock(WinEventHooks().mutex);
    return std::any_of(WinEventHooks().hooks.begin(), WinEventHooks().hooks.end(),
                       [handle](const WinEventHook& hook) { return hook.handle == handle; });
}

}  // namespace

namespace haldor::ui {

// Queues the event for every hook that wants it; each runs later on its own thread.
void RaiseWinEvent(DWORD event, HWND hwnd, DWORD processId, DWORD threadId) {
    std::vector<WinEventHook> wanting;
    {
        std::lock_guard lock(WinEventHooks().mutex);
        for (const WinEventHook& hook : WinEventHooks().hooks) {
            bool ownProcess = processId == GetCurrentProcessId();
            if (event < hook.eventMin || event > hook.eventMax ||
                (hook.processId != 0 && hook.processId != processId) ||
                (hook.threadId != 0 && hook.threadId != threadId) ||
                ((hook.flags & WINEVENT_SKIPOWNPROCESS) && ownProcess) ||
                ((hook.flags & WINEVENT_SKIPOWNTHREAD) && ownProcess &&
                 threadId == hook.ownerThread)) {
                continue;
            }
            wanting.push_back(hook);
        }
    }
    DWORD time = GetTickCount();
    for (const WinEventHook& hook : wanting) {
        auto call = std::make_shared<SentMessage>();
        call->call = [hook, event, hwnd, threadId, time]() -> LRESULT {
            // An unhook that came after the event still stops its delivery.
            if (StillHooked(hook.handle)) {
                hook.proc(hook.handle, event, hwnd, OBJID_WINDOW, CHILDID_SELF, threadId, time);
            }
            return 0;
        };
        hook.queue->PushSent(std::move(call));
    }
}

void ForgetWinEventHooksOfThread(DWORD threadId) {
    std::lock_guard lock(WinEventHooks().mutex);
    std::erase_if(WinEventHooks().hooks,
                  [threadId](const WinEventHook& hook) { return hook.ownerThread == threadId; });
}

namespace testing {

void RaiseForeignWinEvent(DWORD event, HWND hwnd, DWORD processId, DWORD threadId) {
    RaiseWinEvent(event, hwnd, processId, threadId);
}

std::vector<std::pair<DWORD, DWORD>> WinEventHookRanges(DWORD threadId) {
    std::vector<std::pair<DWORD, DWORD>> ranges;
    std::lock_guard lock(WinEventHooks().mutex);
    for (const WinEventHook& hook : WinEventHooks().hooks) {
        if (hook.ownerThread == threadId) {
            ranges.emplace_back(hook.eventMin, hook.eventMax);
        }
    }
    return ranges;
}

}  // namespace testing
}  // namespace haldor::ui

HWINEVENTHOOK SetWinEventHook(DWORD eventMin, DWORD eventMax, HMODULE, WINEVENTPROC proc,
                              DWORD processId, DWORD threadId, DWORD flags) {
    if (!proc || eventMin > eventMax || (flags & WINEVENT_INCONTEXT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto queue = haldor::ui::CurrentQueueShared();
    std::lock_guard lock(WinEventHooks().mutex);
    auto handle = reinterpret_cast<HWINEVENTHOOK>(WinEventHooks().nextHandle);
    WinEventHooks().nextHandle += 2;
    WinEventHooks().hooks.push_back(WinEventHook{handle, eventMin, eventMax, proc, processId,
                                                 threadId, flags, queue->ThreadId(),
                                                 std::move(queue)});
    return handle;
}

BOOL UnhookWinEvent(HWINEVENTHOOK hook) {
    std::lock_guard lock(WinEventHooks().mutex);
    if (std::erase_if(WinEventHooks().hooks,
                      [hook](const WinEventHook& entry) { return entry.handle == hook; }) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
