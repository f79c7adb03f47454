// CLowLevelHookThread: the start, stop and message loop that the desktop-wide hook threads
// share. The system calls a low-level hook on the thread that installed it, inside that thread's
// message retrieval, so each hook thread installs its hooks itself and then serves messages
// until it is stopped.
#pragma once

#include <functional>

#include "common/threads/worker_thread.h"
#include "platform/base/types.h"
#include "platform/ui/hooks.h"

// One low-level hook a hook thread sets on itself. A hook that has seen nothing for
// kReinstallAfterMs is set again: the system drops a hook it finds too slow without telling its
// owner, and a hook set again is called first. Used by its hook thread only.
class LowLevelHook {
public:
    static constexpr DWORD kReinstallAfterMs = 5000;

    // `kind` is WH_KEYBOARD_LL or WH_MOUSE_LL; a hook not `enabled` is never set.
    LowLevelHook(int kind, HOOKPROC procedure, INT enabled)
        : m_kind(kind), m_procedure(procedure), m_enabled(enabled != 0) {}
    ~LowLevelHook() { Remove(); }
    LowLevelHook(const LowLevelHook&) = delete;
    LowLevelHook& operator=(const LowLevelHook&) = delete;

    // Sets the hook, system-wide, when enabled; a hook that cannot be set stays null and is tried
    // again when it has been silent long enough. Counts as an event.
    void Install();
    void Remove();
    // An event came through the hook.
    void NoteEvent();
    // Sets the hook again when it has seen nothing for kReinstallAfterMs up to `now` (tick
    // counts; their wrap does not matter).
    void ReinstallIfSilent(DWORD now);
    // The hook handle, for passing events on; null while none is set.
    HHOOK Handle() const { return m_hook; }

private:
    const int m_kind;
    const HOOKPROC m_procedure;
    const bool m_enabled;
    HHOOK m_hook = nullptr;
    DWORD m_lastEventTick = 0;
};

// The modifier keys a hook thread has seen held, in a generic, a left and a right byte (Shift 1,
// Ctrl 2, Alt 4): a generic key sets the generic byte, a left or right key its side's. Used by
// its hook thread only.
class HookModifierKeys {
public:
    static constexpr BYTE kShiftBit = 1;
    static constexpr BYTE kCtrlBit = 2;
    static constexpr BYTE kAltBit = 4;

    // Sets or clears the key's bit; other keys change nothing.
    void Update(DWORD virtualKey, bool down);
    // The bits held, in any of the three bytes.
    BYTE Held() const { return m_generic | m_left | m_right; }
    // Forgets every key held.
    void Clear() { m_generic = m_left = m_right = 0; }

private:
    BYTE m_generic = 0;
    BYTE m_left = 0;
    BYTE m_right = 0;
};

class CLowLevelHookThread : public CAMThread2 {
public:
    CLowLevelHookThread(INT comFlag, DWORD apartmentFlags);
    // A derived class stops the thread in its own destructor: the thread calls its overrides.
    ~CLowLevelHookThread() override;

    // Starts the hook thread and returns once it has installed its hooks (SignalReady), so that
    // input from then on is seen. E_FAIL when a thread runs already (nothing changes) or none
    // could be made.
    HRESULT Start();
    // Ends the thread and waits for it; its hooks are gone when this returns. Nothing happens
    // without a thread. Never from the hook thread itself.
    void Stop();

protected:
    // The hook thread: its hooks are installed (or it gave up); Start may return.
    void SignalReady();
    // The hook thread: serves messages, and so the hook procedures, until WM_QUIT or Stop, waking
    // at least every 100 ms; `afterWake` runs after each wake that did not end the loop.
    void RunMessageLoop(const std::function<void()>& afterWake);

private:
    // Set by the thread once its hooks are installed; Start waits for it.
    HANDLE m_readyEvent;
    // Set by Stop besides its WM_QUIT: ends the loop even when a full queue refuses the quit
    // message.
    HANDLE m_stopEvent;
};
