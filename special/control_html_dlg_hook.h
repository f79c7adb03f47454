// CControlHtmlDlgHook: the eyedropper of an HTML dialog. While it runs, a hook thread watches
// the whole desktop's pointer and keys and posts what the page needs to the dialog's window as
// message 1040: pointer moves, a click that picks the point under the pointer, and a cancel.
//
// Its lock is the dialog's eyedropper lock: the dialog holds it while it starts the eyedropper
// for a frame and while it handles message 1040, so that the frame and the hook change together.
// The hook procedures take no lock: they read only the target window and the start tick. The
// hook runs only while there is a target window.
#pragma once

#include <atomic>

#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "special/haldor_hook_thread.h"

// The eyedropper's message to its dialog: wParam one of the events below, lParam the screen
// point packed as a mouse message's (hook_input_packing.h), 0 for a cancel.
constexpr UINT WM_EYEDROPPER = WM_USER + 16;
constexpr WPARAM kEyedropperMoved = 0;
constexpr WPARAM kEyedropperApplied = 1;
constexpr WPARAM kEyedropperCancelled = 2;
// The left button's release that follows the click that started the eyedropper comes this soon;
// a later one picks a point.
constexpr DWORD kEyedropperStartClickMs = 300;

class CControlHtmlDlgHook : public CHaldorHookThr {
public:
    // With both hooks, not running.
    CControlHtmlDlgHook();
    ~CControlHtmlDlgHook() override;

    // Under the lock: the window the events are posted to, set once the dialog's window exists.
    void SetTargetWindow(HWND window);
    // Under the lock: the window is going; the target is cleared, then the thread ends.
    void DetachWindow();

    // Under the lock: stops a running thread, notes the start tick and starts the thread again.
    // Refused with HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE) while there is no target
    // window (before the window is made, or once it goes): the hook would keep every press from
    // the desktop with nobody to stop it. Else the start's result.
    HRESULT Restart();
    // Under the lock: whether the hook thread exists.
    bool IsActive();
    // Under the lock: ends the hook thread.
    void Stop();

    CCritSec& Lock() { return m_lock; }

protected:
    BOOL OnMouse(UINT message, WPARAM mouseWParam, LPARAM mouseLParam,
                 const MSLLHOOKSTRUCT& event) override;
    BOOL OnKey(UINT message, DWORD virtualKey, LPARAM keyLParam, const KBDLLHOOKSTRUCT& event,
               BYTE modifiers, const WCHAR* text, int textCount) override;

private:
    void Post(WPARAM what, LPARAM point) const;

    CCritSec m_lock;
    std::atomic<HWND> m_targetWindow{nullptr};
    std::atomic<DWORD> m_startTick{0};
};
