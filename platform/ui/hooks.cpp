#include "platform/ui/hooks.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/kernel/threads.h"
#include "platform/ui/hook_chain.h"
#include "platform/ui/message_pump.h"
#include "platform/ui/thread_queue.h"

namespace haldor::ui {
namespace {

// How long an injected event waits for a low-level hook on another thread before it goes on
// without the hook's answer, on the platform clock.
constexpr DWORD kLowLevelHookTimeoutMs = 1000;
// Hook handles start apart from window handles and are never reused.
constexpr ULONG_PTR kFirstHookHandle = 0x20010;

struct Hook {
    HHOOK handle;
    int id;
    HOOKPROC proc;
    DWORD threadId;
    std::shared_ptr<ThreadQueue> queue;
};

struct HookTable {
    std::mutex mutex;
    std::vector<Hook> hooks;  // newest first: the order each chain runs in
    ULONG_PTR nextHandle = kFirstHookHandle;
};

HookTable& InstalledHooks() {
    static auto* table = new HookTable;  // never destroyed: threads may unhook during exit
    return *table;
}

bool IsThreadHook(int id) {
    return id == WH_KEYBOARD || id == WH_CBT;
}

bool SameChain(const Hook& hook, int id, DWORD threadId) {
    return hook.id == id && (!IsThreadHook(id) || hook.threadId == threadId);
}

std::optional<Hook> FirstHook(int id, DWORD threadId) {
    HookTable& table = InstalledHooks();
    std::lock_guard lock(table.mutex);
    for (const Hook& hook : table.hooks) {
        if (SameChain(hook, id, threadId)) {
            return hook;
        }
    }
    return std::nullopt;
}

std::optional<Hook> HookAfter(HHOOK handle) {
    HookTable& table = InstalledHooks();
    std::lock_guard lock(table.mutex);
    auto self = std::find_if(table.hooks.begin(), table.hooks.end(),
                             [handle](const Hook& hook) { return hook.handle == handle; });
    if (self == table.hooks.end()) {
        return std::nullopt;
    }
    for (auto it = self + 1; it != table.hooks.end(); ++it) {
        if (SameChain(*it, self->id, self->threadId)) {
            return *it;
        }
    }
    return std::nullopt;
}

LRESULT Invoke(const Hook& hook, int code, WPARAM wParam, LPARAM lParam) {
    try {
        return hook.proc(code, wParam, lParam);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hook %d threw (%s); unhooked\n", hook.id, error.what());
    } catch (...) {
        std::fprintf(stderr, "hook %d threw; unhooked\n", hook.id);
    }
    UnhookWindowsHookEx(hook.handle);
    return 0;
}

using LowLevelEvent = std::variant<std::monostate, KBDLLHOOKSTRUCT, MSLLHOOKSTRUCT>;

LowLevelEvent CopyEvent(int id, LPARAM lParam) {
    if (lParam == 0) {
        return std::monostate{};
    }
    if (id == WH_KEYBOARD_LL) {
        return *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    }
    if (id == WH_MOUSE_LL) {
        return *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    }
    return std::monostate{};
}

LPARAM EventPointer(LowLevelEvent& event) {
    return std::visit(
        [](auto& held) -> LPARAM {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>) {
                return 0;
            } else {
                return reinterpret_cast<LPARAM>(&held);
            }
        },
        event);
}

// Calls a hook on the thread that installed it. Across threads the event is copied into the
// call, so a call that outlives its wait never reads the injector's memory.
LRESULT CallOnHookThread(const Hook& hook, int code, WPARAM wParam, LPARAM lParam) {
    if (hook.threadId == GetCurrentThreadId()) {
        return Invoke(hook, code, wParam, lParam);
    }
    auto sent = std::make_shared<SentMessage>();
    sent->call = [hook, code, wParam, event = CopyEvent(hook.id, lParam)]() mutable {
        return Invoke(hook, code, wParam, EventPointer(event));
    };
    if (SendToQueue(*hook.queue, sent, true, DeadlineAfter(kLowLevelHookTimeoutMs)) !=
        SendOutcome::kAnswered) {
        return 0;
    }
    return sent->result;
}

}  // namespace

LRESULT CallThreadHooks(int idHook, int code, WPARAM wParam, LPARAM lParam) {
    std::optional<Hook> first = FirstHook(idHook, GetCurrentThreadId());
    return first ? Invoke(*first, code, wParam, lParam) : 0;
}

bool CallLowLevelHooks(int idHook, WPARAM message, const KBDLLHOOKSTRUCT* key,
                       const MSLLHOOKSTRUCT* pointer) {
    std::optional<Hook> first = FirstHook(idHook, 0);
    if (!first) {
        return false;
    }
    LPARAM event = idHook == WH_KEYBOARD_LL ? reinterpret_cast<LPARAM>(key)
                                            : reinterpret_cast<LPARAM>(pointer);
    return CallOnHookThread(*first, HC_ACTION, message, event) != 0;
}

void ForgetHooksOfThread(DWORD threadId) {
    HookTable& table = InstalledHooks();
    std::lock_guard lock(table.mutex);
    std::erase_if(table.hooks, [threadId](const Hook& hook) { return hook.threadId == threadId; });
}

}  // namespace haldor::ui

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    const bool lowLevel = idHook == WH_KEYBOARD_LL || idHook == WH_MOUSE_LL;
    if (!proc || (!haldor::ui::IsThreadHook(idHook) && !lowLevel) || (lowLevel && threadId != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Low-level hooks belong to the installing thread, whose loop calls them.
    DWORD owner = (lowLevel || threadId == 0) ? GetCurrentThreadId() : threadId;
    auto queue = haldor::ui::QueueOfThread(owner);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return nullptr;
    }
    auto& table = haldor::ui::InstalledHooks();
    std::lock_guard lock(table.mutex);
    HHOOK handle = reinterpret_cast<HHOOK>(table.nextHandle);
    table.nextHandle += 2;
    table.hooks.insert(table.hooks.begin(),
                       haldor::ui::Hook{handle, idHook, proc, owner, std::move(queue)});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto& table = haldor::ui::InstalledHooks();
    std::lock_guard lock(table.mutex);
    if (std::erase_if(table.hooks, [hook](const auto& entry) { return entry.handle == hook; }) ==
        0) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    std::optional<haldor::ui::Hook> next = haldor::ui::HookAfter(hook);
    if (!next) {
        return 0;
    }
    return haldor::ui::IsThreadHook(next->id)
               ? haldor::ui::Invoke(*next, code, wParam, lParam)
               : haldor::ui::CallOnHookThread(*next, code, wParam, lParam);
}
