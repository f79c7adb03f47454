#include "special/haldor_overlay_layer.h"

#include <new>
#include <utility>

#include "special/haldor_overlay_cb.h"

HRESULT CHaldorOverlayLayer::CreateInstance(ComPtr<CHaldorOverlayLayer>* slot) {
    if (slot == nullptr) {
        return E_POINTER;
    }
    auto* made = new (std::nothrow) CHaldorOverlayLayer();
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    *slot = ComPtr<CHaldorOverlayLayer>(made);
    return S_OK;
}

CHaldorOverlayLayer::~CHaldorOverlayLayer() {
    if (m_callback) {
        m_callback->m_owner.Clear();
    }
    // The component draws the layers: they go first, each with its component layer.
    m_layers.clear();
    m_hoveredBrowser.Reset();
    m_componentLayer.Reset();
    m_component.Reset();
    m_content.Reset();
    m_browser.Reset();
    m_callback.Reset();
}
