#include "special/game_hook_thread.h"

#include "app/application_parameter.h"
#include "common/globals/global_objects.h"
#include "common/util/text_split.h"
#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/kernel/threads.h"
#include "platform/text/number_parse.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

// The allowed hot keys of "hook_allowhotkeys": decimal codes joined by ',', each from 1 to 65535;
// any other piece is skipped.
void AddParameterHotKeys(std::set<WORD>& allowed) {
    CString text;
    if (!ReadApplicationParameter(u"hook_allowhotkeys", text)) {
        return;
    }
    std::u16string_view rest(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    while (!rest.empty()) {
        const std::size_t comma = rest.find(u',');
        const LONG code = ParseLong(rest.substr(0, comma), 10);
        if (code >= 1 && code <= 0xFFFF) {
            allowed.insert(static_cast<WORD>(code));
        }
        rest = comma == std::u16string_view::npos ? std::u16string_view() : rest.substr(comma + 1);
    }
}

}  // namespace

CZorvicVesmarHookThr::CZorvicVesmarHookThr(INT keyboardEnabled, INT mouseEnabled)
    // The thread runs inside COM, multithreaded without OLE1 DDE (4).
    : CLowLevelHookThread(1, 4),
      m_keyboardEnabled(keyboardEnabled),
      m_mouseEnabled(mouseEnabled),
      m_allowedHotKeys{kAltTab, kCtrlEscape} {
    AddParameterHotKeys(m_allowedHotKeys);
}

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

void CZorvicVesmarHookThr::SetControlTarget(HWND window, DWORD processId, DWORD mode) {
    CAutoLock lock(&m_lock);
    m_controlWindow = window;
    m_controlProcessId = processId;
    m_controlMode = mode;
}

HWND CZorvicVesmarHookThr::ControlTarget() {
    CAutoLock lock(&m_lock);
    return m_controlWindow;
}

DWORD CZorvicVesmarHookThr::ControlMode() {
    CAutoLock lock(&m_lock);
    return m_controlMode;
}

void CZorvicVesmarHookThr::PostToTargets(UINT code, WPARAM wParam, LPARAM lParam) {
    DWORD target = 0;
    DWORD external = 0;
    {
        CAutoLock lock(&m_lock);
        target = m_targetThreadId;
        external = m_externalThreadId;
    }
    // A receiver that has ended loses the message; the hook goes on. Only threads of this
    // process receive any (the platform refuses others), so typing never leaves the program.
    if (target != 0) {
        PostThreadMessageW(target, WM_USER + code, wParam, lParam);
    }
    if (external != 0) {
        PostThreadMessageW(external, WM_USER + code, wParam, lParam);
    }
}

bool CZorvicVesmarHookThr::IsControlled(HWND window) {
    HWND root = ::GetAncestor(window, GA_ROOT);
    if (root == nullptr) {
        root = window;
    }
    DWORD processId = 0;
    ::GetWindowThreadProcessId(root, &processId);
    CAutoLock lock(&m_lock);
    return (m_controlWindow != nullptr && m_controlWindow == root) ||
           (m_controlProcessId != 0 && m_controlProcessId == processId);
}

CZorvicVesmarHookThr* CZorvicVesmarHookThr::ObjectOfCurrentThread() {
    GlobalObjects& globals = Globals();
    CAutoLock lock(&globals.gameHookThreadsLock);
    const auto found = globals.gameHookThreads.find(GetCurrentThreadId());
    return found != globals.gameHookThreads.end() ? found->second : nullptr;
}

LRESULT CZorvicVesmarHookThr::KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
    CZorvicVesmarHookThr* self =
        code == HC_ACTION && lParam != 0 ? ObjectOfCurrentThread() : nullptr;
    if (self != nullptr && self->OnKeyEvent(static_cast<UINT>(wParam),
                                            *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam))) {
        return 1;
    }
    return CallNextHookEx(self != nullptr ? self->m_keyboardHook.Handle() : nullptr, code, wParam,
                          lParam);
}

LRESULT CZorvicVesmarHookThr::MouseProc(int code, WPARAM wParam, LPARAM lParam) {
    CZorvicVesmarHookThr* self =
        code == HC_ACTION && lParam != 0 ? ObjectOfCurrentThread() : nullptr;
    if (self != nullptr && self->OnMouseEvent(static_cast<UINT>(wParam),
                                              *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam))) {
        return 1;
    }
    return CallNextHookEx(self != nullptr ? self->m_mouseHook.Handle() : nullptr, code, wParam,
                          lParam);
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
    m_mouseHook.Install();
    m_keyboardHook.Install();
    m_desktopSwitchHook = SetWinEventHook(EVENT_SYSTEM_DESKTOPSWITCH, EVENT_SYSTEM_DESKTOPSWITCH,
                                          nullptr, &DesktopSwitchProc, 0, 0, WINEVENT_OUTOFCONTEXT);
}

void CZorvicVesmarHookThr::RemoveHooks() {
    m_mouseHook.Remove();
    m_keyboardHook.Remove();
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
    // Keys held when the thread last ended may have gone up unseen.
    m_modifiers.Clear();
    m_deadKey.valid = false;
    m_altNumpadMode = 0;
    InstallHooks();
    SignalReady();

    RunMessageLoop([this] {
        const DWORD now = GetTickCount();
        m_mouseHook.ReinstallIfSilent(now);
        m_keyboardHook.ReinstallIfSilent(now);
    });

    RemoveHooks();
    {
        CAutoLock lock(&globals.gameHookThreadsLock);
        globals.gameHookThreads.erase(threadId);
    }
    return 0;
}
