// An overlay window: a borderless layered window (kLayeredPopupTemplate) the program keeps exactly
// over a game window, in which the overlay component draws the pages opened as "overlay" and
// "overlaym". It shows only while its target is in front.
//
// The game control sets the target and hands the window the overlay component and its flags
// (bit 0: the "overlaym" page's, bit 2: the "overlayss" switch); the main dialog's overlay lock
// guards the component and the flags. A window with a target is in the process-wide list of
// overlay windows, which WinEvent hooks serve while it is not empty: the window follows its
// target's place, size, visibility and foreground state, and the main page hears when it hides
// ("OnOverlayShow(0, m);"). The hooks ask only for the events the windows follow. All of this
// runs on the thread that made the window.
#pragma once

#include "engines/overlay/overlay_component.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/mfc/dialog.h"
#include "platform/ui/win_events.h"

class CHaldorDlg;

class COverlayDlg : public CDialog {
public:
    // The main dialog is the window's parent.
    explicit COverlayDlg(CHaldorDlg* owner);
    // Detaches from the target and lets go of the component.
    ~COverlayDlg() override;
    COverlayDlg(const COverlayDlg&) = delete;
    COverlayDlg& operator=(const COverlayDlg&) = delete;

    // Stores the target (none: no target). Before the window exists S_FALSE and nothing more.
    // With a target the window joins the list, is placed over the target's client area (of the
    // core window of a store app's frame) and shown without activation while the target is the
    // foreground window, hidden otherwise: S_OK, or the failure of hooking the events or of
    // measuring the target. Without one it leaves the list and hides (S_OK).
    HRESULT SetTarget(HWND target);
    HWND Target() const { return m_target; }

    // SW_SHOW and SW_HIDE tell the main page first, when it can take a script:
    // "OnOverlayShow(1 or 0, flag bit 0);". Then the window is shown with `command`.
    void Show(int command);

    CHaldorDlg* const m_owner;
    // The component drawing into the target, with one reference, and the flags it was connected
    // with; under the main dialog's overlay lock.
    ComPtr<IZorvicOverlayComponent> m_component;
    DWORD m_flags = 0;

protected:
    // Attaches when a target was set before the window existed, else detaches.
    BOOL OnInitDialog() override;

private:
    HRESULT Attach();
    void Detach();
    // The target's client area on the screen; false when it cannot be measured.
    bool MeasureTarget(RECT& area) const;
    // Shows the window without activation while the target is in front, else hides it.
    void FollowForeground(HWND foreground);
    // One event of a hooked window, `hwnd` (none for the cursor).
    void OnWinEvent(DWORD event, HWND hwnd);
    // Places the window over its target again and tells the component the new size.
    void FollowTargetPlace();
    static void WinEventProc(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG idObject,
                             LONG idChild, DWORD eventThread, DWORD eventTime);

    HWND m_target = nullptr;
};
