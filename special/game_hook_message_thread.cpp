#include "special/game_hook_message_thread.h"

#include "htmlui/wait_with_message_pump.h"
#include "platform/base/hresult.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/message_wait.h"
#include "special/game_hook_thread.h"

namespace {

constexpr LONG kHookMessageThreadExitCommand = 1;
constexpr DWORD kHookMessageIdleWakeMs = 1000;

// The modifier bit of a modifier key; 0 for any other key. Generic, left and right keys share
// the bits: any of them held counts.
BYTE ModifierBit(WPARAM virtualKey) {
    switch (virtualKey) {
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT:
            return CZorvicVesmarHookMsgThr::kShift;
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL:
            return CZorvicVesmarHookMsgThr::kControl;
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU:
            return CZorvicVesmarHookMsgThr::kAlt;
        case VK_LWIN:
        case VK_RWIN:
            return CZorvicVesmarHookMsgThr::kWindows;
        default:
            return 0;
    }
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
    return CAMThread2::Start() ? S_OK : E_FAIL;
}

void CZorvicVesmarHookMsgThr::Stop() {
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

void CZorvicVesmarHookMsgThr::TrackModifier(UINT message, WPARAM virtualKey) {
    const BYTE bit = ModifierBit(virtualKey & 0xFFFF);
    if (bit == 0) {
        return;
    }
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        m_modifiers.store(static_cast<BYTE>(m_modifiers.load() | bit));
    } else if (message == WM_KEYUP || message == WM_SYSKEYUP) {
        m_modifiers.store(static_cast<BYTE>(m_modifiers.load() & ~bit));
    }
}

void CZorvicVesmarHookMsgThr::OnHookMessage(UINT code, WPARAM wParam) {
    switch (code) {
        case CZorvicVesmarHookThr::kWindowUnderCursorCode:
        case CZorvicVesmarHookThr::kForegroundWindowCode:
            // Only an external receiver wants these.
            break;
        case CZorvicVesmarHookThr::kDesktopSwitchCode:
            // Keys let go on the other desktop never come back up here.
            m_modifiers.store(0);
            break;
        default:
            TrackModifier(code, wParam);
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
                OnHookMessage(message.message - WM_USER, message.wParam);
            }
            DispatchMessageW(&message);
        }
    }
}
