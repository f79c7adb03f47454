// Looking around a 360-degree item by hand: the item's navigator takes the mouse messages the
// preview forwards to interactive items, as a page would through its browser interface. A left
// drag turns the view, the wheel zooms; the view is the item's R (zoom), la (horizontal angle)
// and fi (vertical angle), in radians.
#pragma once

#include "engines/browser/browser_defaults.h"

class CVideoItem;

// A navigator is no page: every other operation answers E_NOTIMPL.
class CPanoramaNavigate : public CefBrowserDefaults {
public:
    // Slot 21: a mouse message in the item's client pixels. Always S_OK.
    HRESULT SendInput(DWORD messageTime, UINT message, WPARAM wParam, LPARAM lParam,
                      LONG reserved) override;
    HRESULT OnMouseEvent(DWORD messageTime, UINT message, WPARAM wParam, LPARAM lParam,
                         LONG reserved) {
        return SendInput(messageTime, message, wParam, lParam, reserved);
    }

    INT m_dragging = 0;
    INT m_lastX = 0;
    INT m_lastY = 0;
    // Not counted: the item holds the navigator, and clears this before it lets it go.
    CVideoItem* m_item = nullptr;
};

// A new navigator with one reference for the caller; E_OUTOFMEMORY when it cannot be made,
// E_POINTER without output.
HRESULT CreatePanoramaNavigate(CPanoramaNavigate** navigator);
