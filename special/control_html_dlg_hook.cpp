#include "special/control_html_dlg_hook.h"

#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_messages.h"
#include "special/hook_input_packing.h"

CControlHtmlDlgHook::CControlHtmlDlgHook() : CHaldorHookThr(1, 1) {}

CControlHtmlDlgHook::~CControlHtmlDlgHook() {
    Stop();
}

void CControlHtmlDlgHook::SetTargetWindow(HWND window) {
    CAutoLock lock(&m_lock);
    m_targetWindow = window;
}

void CControlHtmlDlgHook::DetachWindow() {
    CAutoLock lock(&m_lock);
    m_targetWindow = nullptr;
    CHaldorHookThr::Stop();
}

HRESULT CControlHtmlDlgHook::Restart() {
    CAutoLock lock(&m_lock);
    if (m_targetWindow.load() == nullptr) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);
    }
    CHaldorHookThr::Stop();
    m_startTick = GetTickCount();
    return Start();
}

bool CControlHtmlDlgHook::IsActive() {
    CAutoLock lock(&m_lock);
    return m_thread.load() != nullptr;
}

void CControlHtmlDlgHook::Stop() {
    CAutoLock lock(&m_lock);
    CHaldorHookThr::Stop();
}

void CControlHtmlDlgHook::Post(WPARAM what, LPARAM point) const {
    // A window that has gone refuses the post; the dialog stops the hook with its window.
    PostMessageW(m_targetWindow.load(), WM_EYEDROPPER, what, point);
}

// The page picks with the pointer: presses pick or cancel and are kept from the windows below;
// the release of the click that started the eyedropper is kept from them too, a later left
// release picks and passes. Other events are kept away from the desktop while it runs.
BOOL CControlHtmlDlgHook::OnMouse(UINT message, WPARAM, LPARAM, const MSLLHOOKSTRUCT& event) {
    const LPARAM point = PackScreenPoint(event.pt);
    switch (message) {
        case WM_MOUSEMOVE:
            Post(kEyedropperMoved, point);
            return 0;
        case WM_LBUTTONUP:
            if (GetTickCount() - m_startTick.load() > kEyedropperStartClickMs) {
                Post(kEyedropperApplied, point);
                return 0;
            }
            return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            Post(kEyedropperApplied, point);
            return 1;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            Post(kEyedropperCancelled, 0);
            return 1;
        default:
            return 1;
    }
}

BOOL CControlHtmlDlgHook::OnKey(UINT message, DWORD, LPARAM, const KBDLLHOOKSTRUCT&, BYTE,
                                const WCHAR*, int) {
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        Post(kEyedropperCancelled, 0);
    }
    return 0;
}
