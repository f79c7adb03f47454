// Looking around a 360-degree item by hand: the item's navigator takes the mouse messages the
// preview forwards to interactive items, as a page would through its browser interface. A left
// drag turns the view, the wheel zooms; the view is the item's R (zoom), la (horizontal angle)
// and fi (vertical angle), in radians.
#pragma once

#include "engines/browser/browser_component.h"
#include "platform/com/com_object.h"

class CVideoItem;

class CPanoramaNavigate : public ComObject<ICefBrowser> {
public:
    // Slot 21: a mouse message in the item's client pixels. Always S_OK.
    HRESULT SendInput(DWORD messageTime, UINT message, WPARAM wParam, LPARAM lParam,
                      LONG reserved) override;
    HRESULT OnMouseEvent(DWORD messageTime, UINT message, WPARAM wParam, LPARAM lParam,
                         LONG reserved) {
        return SendInput(messageTime, message, wParam, lParam, reserved);
    }

    // A navigator is no page: every other slot answers E_NOTIMPL.
    HRESULT Create(BSTR) override { return E_NOTIMPL; }
    HRESULT GetConfiguration(BSTR*) override { return E_NOTIMPL; }
    HRESULT SetCallback(ICefBrowserCB*) override { return E_NOTIMPL; }
    HRESULT SetRenderCallback(ICefBrowserRenderCB*) override { return E_NOTIMPL; }
    HRESULT Navigate(BSTR) override { return E_NOTIMPL; }
    HRESULT LoadString(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT Resize(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT ExecuteScript(BSTR) override { return E_NOTIMPL; }
    HRESULT ExecuteScriptInFrame(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT GetRenderProcessId(DWORD*) override { return E_NOTIMPL; }
    HRESULT GetWindowHandle(HWND*) override { return E_NOTIMPL; }
    HRESULT SetZoom(float) override { return E_NOTIMPL; }
    HRESULT GetZoom(float*) override { return E_NOTIMPL; }
    HRESULT SetHidden(LONG) override { return E_NOTIMPL; }
    HRESULT SendProcessMessage(BSTR, BSTR, SAFEARRAY*) override { return E_NOTIMPL; }

    INT m_dragging = 0;
    INT m_lastX = 0;
    INT m_lastY = 0;
    // Not counted: the item holds the navigator, and clears this before it lets it go.
    CVideoItem* m_item = nullptr;
};

// A new navigator with one reference for the caller; E_OUTOFMEMORY when it cannot be made,
// E_POINTER without output.
HRESULT CreatePanoramaNavigate(CPanoramaNavigate** navigator);
