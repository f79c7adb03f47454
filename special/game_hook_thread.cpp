#include "special/game_hook_thread.h"

#include "common/globals/global_objects.h"
#include "platform/base/hresult.h"
#include "platform/kernel/threads.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_position.h"
#include "special/hook_input_packing.h"

namespace {

bool IsKeyMessage(WPARAM message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP;
}

}  // namespace

CZorvicVesmarHookThr::CZorvicVesmarHookThr(INT mouseWanted, INT keyboardWanted)
    // The thread runs inside COM, multithreaded without OLE1 DDE (4).
    : CLowLevelHookThread(1, 4), m_mouseEnabled(mouseWanted), m_keyboardEnabled(keyboardWanted) {}

CZorvicVesmarHookThr::~CZorvicVesmarHookThr() {
    Stop();
}

DWORD CZorvicVesmarHookThr::SetTargetThreadId(DWORD threadId) {
    CAutoLock lock(&m_lock);
    const DWORD previous = m_targetThreadId;
    m_targetThreadId = threadId;
    return previous;
}

DWORD CZorvicVesmarHookThr::SetExtId(DWORD threadId) {
    CAutoLock lock(&m_lock);
    const DWORD previous = m_externalThreadId;
    m_externalThreadId = threadId;
    return previous;
}

DWORD CZorvicVesmarHookThr::GetExtId() {
    CAutoLock lock(&m_lock);
    return m_externalThreadId;
}

void CZorvicVesmarHookThr::SetControlTarget(HWND window, LONG, DWORD connectionType) {
    CAutoLock lock(&m_lock);
    m_controlTarget = window;
    m_controlConnectionType = connectionType;
}

HWND CZorvicVesmarHookThr::ControlTarget() {
    CAutoLock lock(&m_lock);
    return m_controlTarget;
}

DWORD CZorvicVesmarHookThr::ControlConnectionType() {
    CAutoLock lock(&m_lock);
    return m_controlConnectionType;
}

void CZorvicVesmarHookThr::PostToTargets(UINT code, WPARAM wParam, LPARAM lParam) {
    DWORD target = 0;
    DWORD external = 0;
    {
        CAutoLock lock(&m_lock);
        target = m_targetThreadId;
        external = m_externalThreadId;
    }
    // A receiver that has ended loses the message; the hook goes on.
    if (target != 0) {
        PostThreadMessageW(target, WM_USER + code, wParam, lParam);
    }
    if (external != 0) {
        PostThreadMessageW(external, WM_USER + code, wParam, lParam);
    }
}

void CZorvicVesmarHookThr::OnKeyEvent(WPARAM message, const KBDLLHOOKSTRUCT& event) {
    PostToTargets(kForegroundWindowCode, reinterpret_cast<WPARAM>(GetForegroundWindow()), 0);
    if (IsKeyMessage(message)) {
        PostToTargets(static_cast<UINT>(message), event.vkCode, PackKeyLParam(event));
    }
}

void CZorvicVesmarHookThr::OnMouseEvent(WPARAM message, const MSLLHOOKSTRUCT& event) {
    PostToTargets(kWindowUnderCursorCode, reinterpret_cast<WPARAM>(WindowFromPoint(event.pt)), 0);
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        PostToTargets(static_cast<UINT>(message), PackMouseWParam(event),
                      PackScreenPoint(event.pt));
    }
}

CZorvicVesmarHookThr* CZorvicVesmarHookThr::ObjectOfCurrentThread() {
    GlobalObjects& globals = Globals();
    CAutoLock lock(&globals.gameHookThreadsLock);
    const auto found = globals.gameHookThreads.find(GetCurrentThreadId());
    return found != globals.gameHookThreads.end() ? found->second : nullptr;
}

LRESULT CZorvicVesmarHookThr::KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && lParam != 0) {
        if (CZorvicVesmarHookThr* self = ObjectOfCurrentThread()) {
            self->OnKeyEvent(wParam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CZorvicVesmarHookThr::MouseProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && lParam != 0) {
        if (CZorvicVesmarHookThr* self = ObjectOfCurrentThread()) {
            self->OnMouseEvent(wParam, *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CZorvicVesmarHookThr::DesktopSwitchProc(HWINEVENTHOOK, DWORD event, HWND, LONG, LONG, DWORD,
                                             DWORD) {
    if (event != EVENT_SYSTEM_DESKTOPSWITCH) {
        return;
    }
    if (CZorvicVesmarHookThr* self = ObjectOfCurrentThread()) {
        self->PostToTargets(kDesktopSwitchCode, 0, 0);
    }
}

void CZorvicVesmarHookThr::InstallHooks() {
    if (m_mouseEnabled != 0) {
        m_mouseHook = SetWindowsHookExW(WH_MOUSE_LL, &MouseProc, nullptr, 0);
    }
    if (m_keyboardEnabled != 0) {
        m_keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardProc, nullptr, 0);
    }
    m_desktopSwitchHook = SetWinEventHook(EVENT_SYSTEM_DESKTOPSWITCH, EVENT_SYSTEM_DESKTOPSWITCH,
                                          nullptr, &DesktopSwitchProc, 0, 0, WINEVENT_OUTOFCONTEXT);
}

void CZorvicVesmarHookThr::RemoveHooks() {
    if (m_mouseHook != nullptr) {
        UnhookWindowsHookEx(m_mouseHook);
        m_mouseHook = nullptr;
    }
    if (m_keyboardHook != nullptr) {
        UnhookWindowsHookEx(m_keyboardHook);
        m_keyboardHook = nullptr;
    }
    if (m_desktopSwitchHook != nullptr) {
        UnhookWinEvent(m_desktopSwitchHook);
        m_desktopSwitchHook = nullptr;
    }
}

DWORD CZorvicVesmarHookThr::ThreadProc() {
    const DWORD threadId = GetCurrentThreadId();
    GlobalObjects& globals = Globals();
    {
        CAutoLock lock(&globals.gameHookThreadsLock);
        globals.gameHookThreads[threadId] = this;
    }
    InstallHooks();
    SignalReady();

    RunMessageLoop({});

    RemoveHooks();
    {
        CAutoLock lock(&globals.gameHookThreadsLock);
        globals.gameHookThreads.erase(threadId);
    }
    return 0;
}
