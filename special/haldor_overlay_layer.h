// The in-game overlay's objects: a page that opens a window named "overlay" or "overlaym" gets an
// overlay object, which owns one overlay component (engines/overlay/overlay_component.h); a page
// that opens "layer_…" or "layerm_…" gets a layer inside that component, showing its own browser
// or a render object. The main dialog keeps the two overlay objects in its overlay slots, and
// each object its layers by name.
//
// What a layer's page may call is CHaldorOverlayCB's (haldor_overlay_cb.h). The fields set when
// an object is made never change after it is stored; the layer map is guarded by the main
// dialog's overlay lock; the hovered browser and the mouse-move rate fields belong to the
// game-hook message thread, which alone reads and writes them while it holds a reference.
#pragma once

#include <map>

#include "engines/browser/browser_component.h"
#include "engines/overlay/overlay_component.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CHaldorDlg;
class CHaldorOverlayCB;

class CHaldorOverlayLayer : public ComObject<IUnknown> {
public:
    // A new object with one reference in `*slot` (what the slot held is released); E_POINTER
    // without a slot, E_OUTOFMEMORY when it cannot be made (the slot then as it was).
    static HRESULT CreateInstance(ComPtr<CHaldorOverlayLayer>* slot);

    CHaldorOverlayLayer() = default;
    // The teardown: the callback's owner link is cleared, then the layers go (each with its
    // component layer) before this object's component layer and component, and then the
    // content object, the browser and the callback.
    ~CHaldorOverlayLayer() override;
    CHaldorOverlayLayer(const CHaldorOverlayLayer&) = delete;
    CHaldorOverlayLayer& operator=(const CHaldorOverlayLayer&) = delete;

    // Whether this is an overlay object (with a component) rather than a layer.
    bool IsOverlayObject() const { return static_cast<bool>(m_component); }

    CHaldorDlg* m_mainDialog = nullptr;
    // The layer's name; empty for an overlay object.
    CString m_name;
    // 1 for the "overlaym" object (and it reaches its page as flag bit 0), else 0.
    INT m_mMark = 0;
    // The trust level the page's resource requests are served at: that of the dialog and the
    // call that opened it, never more.
    UINT m_pageLevel = 255;
    ComPtr<CHaldorOverlayCB> m_callback;
    ComPtr<ICefBrowser> m_browser;
    // The render object a layer shows in place of a browser.
    ComPtr<IUnknown> m_content;
    ComPtr<IZorvicOverlayComponent> m_component;   // overlay objects only
    ComPtr<IZorvicOverlayLayer> m_componentLayer;  // layers only

    // Overlay objects only: the layers by name; under the main dialog's overlay lock.
    std::map<CString, ComPtr<CHaldorOverlayLayer>> m_layers;

    // The game-hook message thread's: the browser (this object's or one of its layers') the
    // game's mouse is over, and when a mouse move last reached this object or layer.
    ComPtr<ICefBrowser> m_hoveredBrowser;
    DWORD m_lastMoveTick = 0;
    DWORD m_movedBefore = 0;
};
