// An overlay window: a borderless layered window (kLayeredPopupTemplate) the program keeps over a
// game window, in which the overlay component draws the pages opened as "overlay" and
// "overlaym". It shows only while its target is in front.
//
// The game control sets the target, hands the window the overlay component and its flags, and
// makes it click-through while the game is not controlled; the main dialog's overlay lock
// guards the component and the flags.
#pragma once

#include "engines/overlay/overlay_component.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/mfc/dialog.h"

class CHaldorDlg;

class COverlayDlg : public CDialog {
public:
    // The main dialog is the window's parent.
    explicit COverlayDlg(CHaldorDlg* owner);
    // Detaches from the target.
    ~COverlayDlg() override;
    COverlayDlg(const COverlayDlg&) = delete;
    COverlayDlg& operator=(const COverlayDlg&) = delete;

    // Stores the target (none: no target). Before the window exists S_FALSE and nothing more;
    // with a target the window is placed over its client area and shown, without activation,
    // while the target is the foreground window (hidden otherwise), or the failure of measuring
    // the target; without one it is hidden (S_OK).
    HRESULT SetTarget(HWND target);
    HWND Target() const { return m_target; }

    CHaldorDlg* const m_owner;
    // The component drawing into the target, with one reference, and the flags it was connected
    // with; under the main dialog's overlay lock.
    ComPtr<IZorvicOverlayComponent> m_component;
    DWORD m_flags = 0;

protected:
    // Attaches when a target was set before the window existed.
    BOOL OnInitDialog() override;

private:
    HRESULT Attach();
    void Detach();

    HWND m_target = nullptr;
};
