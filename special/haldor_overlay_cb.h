// The page callback of an overlay object's or a layer's browser. It knows its owner without a
// reference, through a link under its own lock that the owner clears when it goes; a call after
// that answers E_UNEXPECTED. The browser component calls it on its own threads.
//
// The functions a page may call ("Connect", the Get and Set pairs of order, visibility,
// transparency, position and zoom with their "Layer" variants, the frame rates and resolution,
// "GetZorvicWindowType") are run by RunOverlayFunction (overlay_functions.h); every component
// and browser call is made after the locks are left.
#pragma once

#include "engines/browser/browser_callback_defaults.h"
#include "platform/com/com_ptr.h"
#include "special/owner_link.h"

class CHaldorOverlayLayer;

class CHaldorOverlayCB : public CefBrowserCallbackDefaults {
public:
    // Set before the callback is handed to the browser, cleared when the owner goes: later calls
    // then answer E_UNEXPECTED.
    OwnerLink<CHaldorOverlayLayer> m_owner;

    HRESULT GetFunctionNames(BSTR* names) override;
    HRESULT OnPageCall(BSTR name, VARIANT* arguments, LONG count, BSTR frameName, UINT64 frameId,
                       BSTR callerAddress, BSTR callerOrigin, BSTR topOrigin,
                       VARIANT* result) override;
    // Served by the main dialog at the level of the page that opened the overlay.
    HRESULT OnResourceRequest(BSTR url, BSTR* mimeType, BSTR* content) override;
    // Console lines and key events end here (S_OK): an overlay page's input comes from the game
    // hook through the browser's message operation, not through the component's key path.
    HRESULT OnConsoleMessage(BSTR message, BSTR sourceUrl, LONG line) override;
    HRESULT OnKeyEvent(UINT message, WPARAM wParam, LPARAM lParam) override;
};
