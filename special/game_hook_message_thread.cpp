#include "special/game_hook_message_thread.h"

#include <algorithm>
#include <new>

#include "app/application_parameter.h"
#include "app/main_dialog.h"
#include "htmlui/wait_with_message_pump.h"
#include "platform/base/hresult.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/text/number_parse.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/message_wait.h"
#include "special/game_hook_overlay_input.h"
#include "special/game_hook_thread.h"
#include "special/hook_input_packing.h"

namespace {

constexpr LONG kHookMessageThreadExitCommand = 1;
constexpr DWORD kHookMessageIdleWakeMs = 1000;
constexpr WORD kHotKeyF1 = 112;
constexpr WORD kHotKeyF12 = 123;

// Whether "secure_hotkeys" asks for secure hot keys: on unless the parameter reads as 0, so that
// a program without the parameter never hands the desktop's typing to its pages.
bool SecureHotKeysWanted() {
    CString value;
    return !ReadApplicationParameter(u"secure_hotkeys", value) ||
           ParseLong(value.GetString(), 10) != 0;
}

}  // namespace

CZorvicVesmarHookMsgThr::CZorvicVesmarHookMsgThr(CHaldorDlg* owner)
    // The thread runs inside COM, multithreaded without OLE1 DDE (4).
    : CAMThread2(1, 4),
      m_owner(owner),
      m_controlEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CZorvicVesmarHookMsgThr::~CZorvicVesmarHookMsgThr() {
    Stop();
    CloseHandle(m_controlEvent);
}

HRESULT CZorvicVesmarHookMsgThr::Start() {
    m_secureHotKeys.store(SecureHotKeysWanted());
    return CAMThread2::Start() ? S_OK : E_FAIL;
}

void CZorvicVesmarHookMsgThr::Stop() {
    m_hookFlags.store(0);
    // Without a thread the command fails at once and there is nothing to wait for.
    CallCommand(kHookMessageThreadExitCommand);
    CAMThread2::Stop(0);
}

void CZorvicVesmarHookMsgThr::SetControlWindow(HWND window, DWORD mode) {
    if (window != nullptr) {
        SetEvent(m_controlEvent);
    } else {
        ResetEvent(m_controlEvent);
    }
    m_controlWindow.exchange(window);
    m_controlMode.exchange(mode);
}

bool CZorvicVesmarHookMsgThr::IsControlActive() {
    return WaitForSingleObject(m_controlEvent, 0) == WAIT_OBJECT_0;
}

BYTE CZorvicVesmarHookMsgThr::Modifiers() const {
    return static_cast<BYTE>(m_genericModifiers.load() | m_leftModifiers.load() |
                             m_rightModifiers.load());
}

bool CZorvicVesmarHookMsgThr::TrackModifier(UINT message, WORD virtualKey) {
    struct ModifierKey {
        WORD virtualKey;
        std::atomic<BYTE> CZorvicVesmarHookMsgThr::*byte;
        BYTE bit;
    };
    static constexpr ModifierKey kModifierKeys[] = {
        {VK_SHIFT, &CZorvicVesmarHookMsgThr::m_genericModifiers, kShift},
        {VK_CONTROL, &CZorvicVesmarHookMsgThr::m_genericModifiers, kControl},
        {VK_MENU, &CZorvicVesmarHookMsgThr::m_genericModifiers, kAlt},
        {VK_LSHIFT, &CZorvicVesmarHookMsgThr::m_leftModifiers, kShift},
        {VK_LCONTROL, &CZorvicVesmarHookMsgThr::m_leftModifiers, kControl},
        {VK_LMENU, &CZorvicVesmarHookMsgThr::m_leftModifiers, kAlt},
        {VK_LWIN, &CZorvicVesmarHookMsgThr::m_leftModifiers, kWindows},
        {VK_RSHIFT, &CZorvicVesmarHookMsgThr::m_rightModifiers, kShift},
        {VK_RCONTROL, &CZorvicVesmarHookMsgThr::m_rightModifiers, kControl},
        {VK_RMENU, &CZorvicVesmarHookMsgThr::m_rightModifiers, kAlt},
        {VK_RWIN, &CZorvicVesmarHookMsgThr::m_rightModifiers, kWindows},
    };
    for (const ModifierKey& key : kModifierKeys) {
        if (key.virtualKey != virtualKey) {
            continue;
        }
        std::atomic<BYTE>& bits = this->*key.byte;
        if (IsKeyDownMessage(message)) {
            bits.store(static_cast<BYTE>(bits.load() | key.bit));
        } else if (IsKeyUpMessage(message)) {
            bits.store(static_cast<BYTE>(bits.load() & ~key.bit));
        }
        return true;
    }
    return false;
}

bool CZorvicVesmarHookMsgThr::IsSecureHotKey(UINT message, WORD virtualKey) {
    if (!m_secureHotKeys.load() || (m_hookFlags.load() & kReportKeys) == 0) {
        return false;
    }
    const auto held = std::find(m_heldHotKeys.begin(), m_heldHotKeys.end(), virtualKey);
    if (IsKeyDownMessage(message)) {
        // Shift alone makes no hot key: it only types capitals.
        const bool hotKey =
            (Modifiers() & ~kShift) != 0 || (virtualKey >= kHotKeyF1 && virtualKey <= kHotKeyF12);
        if (hotKey && held == m_heldHotKeys.end()) {
            m_heldHotKeys.push_back(virtualKey);
        }
        return hotKey;
    }
    if (held == m_heldHotKeys.end()) {
        return false;
    }
    // Its up is told whatever was let go of first.
    m_heldHotKeys.erase(held);
    return true;
}

void CZorvicVesmarHookMsgThr::TellPages(const CString& statement) {
    m_owner->m_eventHandlers.RunScript(statement.GetString(), u"");
}

void CZorvicVesmarHookMsgThr::OnInputEvent(DWORD messageTime, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    const WORD virtualKey = LOWORD(wParam);
    const bool keyEvent = IsKeyDownMessage(message) || IsKeyUpMessage(message);
    const bool modifier = keyEvent && TrackModifier(message, virtualKey);
    bool hotKey = false;
    const bool listening = m_owner != nullptr && m_owner->m_eventHandlers.HasHandlers(u"");
    if (keyEvent && !modifier) {
        if (IsKeyDownMessage(message) && !m_secureHotKeys.load()) {
            if (listening) {
                CString statement;
                statement.Format(u"AppOnKeyPress(%d, %d);", static_cast<int>(virtualKey),
                                 static_cast<int>(Modifiers()));
                TellPages(statement);
            }
        } else {
            hotKey = IsSecureHotKey(message, virtualKey);
        }
    }
    const INT flags = m_hookFlags.load();
    const bool tell = (IsMouseMessage(message) && (flags & kReportMouse) != 0) ||
                      (modifier && m_secureHotKeys.load() && (flags & kReportKeys) != 0) || hotKey;
    if (tell && listening) {
        CString statement;
        statement.Format(u"OnInputHookEvent(%u, %llu, %lld)", message,
                         static_cast<unsigned long long>(wParam), static_cast<long long>(lParam));
        TellPages(statement);
    }
    if (m_owner != nullptr && IsControlActive()) {
        RouteInputToOverlays(*m_owner, m_controlWindow.load(), m_controlMode.load(), messageTime,
                             message, wParam, lParam);
    }
}

void CZorvicVesmarHookMsgThr::OnHookMessage(const MSG& message) {
    const UINT code = message.message - WM_USER;
    switch (code) {
        case CZorvicVesmarHookThr::kWindowUnderCursorCode:
        case CZorvicVesmarHookThr::kForegroundWindowCode:
            // Only an external receiver wants these.
            break;
        case CZorvicVesmarHookThr::kDesktopSwitchCode:
            // Keys let go on the other desktop never come back up here.
            m_genericModifiers.store(0);
            m_leftModifiers.store(0);
            m_rightModifiers.store(0);
            if (m_owner != nullptr && m_owner->m_eventHandlers.HasHandlers(u"")) {
                TellPages(CString(u"OnInputHookReset()"));
            }
            break;
        default:
            OnInputEvent(message.time, code, message.wParam, message.lParam);
            break;
    }
}

DWORD CZorvicVesmarHookMsgThr::ThreadProc() {
    for (;;) {
        const DWORD woken = MsgWaitForMultipleObjectsEx(1, &m_commandEvent, kHookMessageIdleWakeMs,
                                                        kMessagePumpWakeMask, MWMO_INPUTAVAILABLE);
        LONG command = 0;
        while (PeekCommand(&command)) {
            if (command == kHookMessageThreadExitCommand) {
                ReplyCommand(0);
                return 0;
            }
            ReplyCommand(E_NOTIMPL);
        }
        if (woken != WAIT_OBJECT_0 + 1) {
            continue;
        }
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message >= WM_USER) {
                try {
                    OnHookMessage(message);
                } catch (const std::bad_alloc&) {
                    // A statement that cannot be made ends this event's handling only.
                }
            }
            DispatchMessageW(&message);
        }
    }
}
