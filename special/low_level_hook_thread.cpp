#include "special/low_level_hook_thread.h"

#include "htmlui/wait_with_message_pump.h"
#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/message_wait.h"

namespace {

// The loop wakes at least this often, even when no input comes.
constexpr DWORD kLowLevelHookIdleWakeMs = 100;

}  // namespace

CLowLevelHookThread::CLowLevelHookThread(INT comFlag, DWORD apartmentFlags)
    : CAMThread2(comFlag, apartmentFlags),
      m_readyEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_stopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CLowLevelHookThread::~CLowLevelHookThread() {
    Stop();
    CloseHandle(m_stopEvent);
    CloseHandle(m_readyEvent);
}

HRESULT CLowLevelHookThread::Start() {
    CAutoLock lock(&m_accessLock);
    ResetEvent(m_readyEvent);
    ResetEvent(m_stopEvent);
    if (!StartLocked()) {
        return E_FAIL;
    }
    HANDLE waits[] = {m_readyEvent, m_thread.load()};
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    return S_OK;
}

void CLowLevelHookThread::Stop() {
    if (const DWORD threadId = m_threadId.load(); threadId != 0) {
        PostThreadMessageW(threadId, WM_QUIT, 0, 0);
    }
    SetEvent(m_stopEvent);
    CAMThread2::Stop(0);
}

void CLowLevelHookThread::SignalReady() {
    SetEvent(m_readyEvent);
}

void CLowLevelHookThread::RunMessageLoop(const std::function<void()>& afterWake) {
    bool quit = false;
    while (!quit) {
        // The hook procedures run inside this wait and the retrieval below.
        const DWORD woken = MsgWaitForMultipleObjectsEx(1, &m_stopEvent, kLowLevelHookIdleWakeMs,
                                                        kMessagePumpWakeMask, MWMO_INPUTAVAILABLE);
        quit = woken == WAIT_OBJECT_0;
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
            } else {
                DispatchMessageW(&message);
            }
        }
        if (!quit && afterWake) {
            afterWake();
        }
    }
}

void HookModifierKeys::Update(DWORD virtualKey, bool down) {
    struct ModifierKey {
        DWORD virtualKey;
        BYTE HookModifierKeys::*byte;
        BYTE bit;
    };
    static constexpr ModifierKey kModifierKeys[] = {
        {VK_SHIFT, &HookModifierKeys::m_generic, kShiftBit},
        {VK_CONTROL, &HookModifierKeys::m_generic, kCtrlBit},
        {VK_MENU, &HookModifierKeys::m_generic, kAltBit},
        {VK_LSHIFT, &HookModifierKeys::m_left, kShiftBit},
        {VK_RSHIFT, &HookModifierKeys::m_right, kShiftBit},
        {VK_LCONTROL, &HookModifierKeys::m_left, kCtrlBit},
        {VK_RCONTROL, &HookModifierKeys::m_right, kCtrlBit},
        {VK_LMENU, &HookModifierKeys::m_left, kAltBit},
        {VK_RMENU, &HookModifierKeys::m_right, kAltBit},
    };
    for (const ModifierKey& key : kModifierKeys) {
        if (key.virtualKey == virtualKey) {
            BYTE& bits = this->*key.byte;
            bits = static_cast<BYTE>(down ? bits | key.bit : bits & ~key.bit);
            return;
        }
    }
}

void LowLevelHook::Install() {
    if (!m_enabled) {
        return;
    }
    m_lastEventTick = GetTickCount();
    m_hook = SetWindowsHookExW(m_kind, m_procedure, nullptr, 0);
}

void LowLevelHook::Remove() {
    if (m_hook != nullptr) {
        UnhookWindowsHookEx(m_hook);
        m_hook = nullptr;
    }
}

void LowLevelHook::NoteEvent() {
    m_lastEventTick = GetTickCount();
}

void LowLevelHook::ReinstallIfSilent(DWORD now) {
    if (m_enabled && now - m_lastEventTick >= kReinstallAfterMs) {
        Remove();
        Install();
    }
}
