#include "engines/companions/overlay_companion.h"

#include <atomic>
#include <new>
#include <utility>

#include "engines/companions/companions_module.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace haldor::companions {
namespace {

constexpr char kOverlayKind[] = "Overlay";
constexpr char kOverlayLayerKind[] = "OverlayLayer";
constexpr char kOverlaySizeKind[] = "OverlaySize";

std::atomic<int> g_nextOverlay{1};

std::string HandleText(const void* handle) {
    return std::to_string(reinterpret_cast<INT_PTR>(handle));
}

// The failure a test scripted for this call of object `id` (or of any object of `kind`),
// journaled; S_OK when none is.
HRESULT Scripted(const std::string& id, const char* kind, const char* operation,
                 const std::string& arguments) {
    const HRESULT failure = Failures().Take(operation, id, kind);
    if (FAILED(failure)) {
        Journal().Record(id, operation, arguments, failure);
    }
    return failure;
}

HRESULT Record(const std::string& id, const char* operation, std::string arguments,
               HRESULT result) {
    Journal().Record(id, operation, std::move(arguments), result);
    return result;
}

// `x`, `y` from the screen into the client area of `window`, scaled to `width` by `height` when
// both the page and the client area have a size. Left alone without a window.
void ScreenToPage(HWND window, LONG width, LONG height, LONG& x, LONG& y) {
    RECT client{};
    POINT origin{0, 0};
    if (window == nullptr || !::GetClientRect(window, &client) ||
        !::ClientToScreen(window, &origin)) {
        return;
    }
    x -= origin.x;
    y -= origin.y;
    const LONG clientWidth = client.right - client.left;
    const LONG clientHeight = client.bottom - client.top;
    if (width > 0 && height > 0 && clientWidth > 0 && clientHeight > 0) {
        x = static_cast<LONG>(static_cast<LONGLONG>(x) * width / clientWidth);
        y = static_cast<LONG>(static_cast<LONGLONG>(y) * height / clientHeight);
    }
}

// The overlay's page conversion, under the overlay's lock.
HRESULT ConvertIntoPage(OverlayState& overlay, LONG* x, LONG* y, HWND controlWindow) {
    if (x == nullptr || y == nullptr) {
        return E_POINTER;
    }
    std::lock_guard<std::mutex> hold(overlay.lock);
    const HWND window = controlWindow != nullptr ? controlWindow : overlay.target.window;
    ScreenToPage(window, overlay.measures.pageWidth, overlay.measures.pageHeight, *x, *y);
    return S_OK;
}

}  // namespace

OverlayComponent::OverlayComponent(IUnknown* outer)
    : ComObject(outer),
      m_state(std::make_shared<OverlayState>()),
      m_live(LiveObjects(), this, kOverlayKind) {
    m_state->id = "overlay-" + std::to_string(g_nextOverlay.fetch_add(1));
}

OverlayComponent::~OverlayComponent() {
    // The browser goes outside the lock.
    ComPtr<ICefBrowser> browser;
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        browser = std::move(m_state->browser);
    }
    browser.Reset();
    Record(m_state->id, "Released", {}, S_OK);
}

HRESULT OverlayComponent::Attach(HWND dialog, ICefBrowser* browser) {
    const std::string arguments =
        HandleText(dialog) + (browser != nullptr ? ",browser" : ",(null)");
    if (const HRESULT failure = Scripted(m_state->id, kOverlayKind, "Attach", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (browser == nullptr) {
        return Record(m_state->id, "Attach", arguments, E_POINTER);
    }
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        m_state->dialog = dialog;
        m_state->browser = browser;
        m_state->attached = true;
    }
    return Record(m_state->id, "Attach", arguments, S_OK);
}

HRESULT OverlayComponent::GetSizeProvider(IZorvicOverlaySizeProvider** provider) {
    if (provider == nullptr) {
        return E_POINTER;
    }
    *provider = nullptr;
    if (const HRESULT failure = Scripted(m_state->id, kOverlayKind, "GetSizeProvider", {});
        FAILED(failure)) {
        return failure;
    }
    auto* made = new (std::nothrow) OverlaySizeProvider(m_state, nullptr);
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    made->AddRef();
    *provider = made;
    return S_OK;
}

HRESULT OverlayComponent::GetFrameRate(float* rate, float* average) {
    if (rate == nullptr || average == nullptr) {
        return E_POINTER;
    }
    if (const HRESULT failure = Scripted(m_state->id, kOverlayKind, "GetFrameRate", {});
        FAILED(failure)) {
        return failure;
    }
    std::lock_guard<std::mutex> hold(m_state->lock);
    *rate = m_state->measures.frameRate;
    *average = m_state->measures.averageFrameRate;
    return S_OK;
}

HRESULT OverlayComponent::AddLayer(IUnknown* content, IZorvicOverlayLayer** layer) {
    if (layer == nullptr) {
        return E_POINTER;
    }
    *layer = nullptr;
    const std::string arguments = content != nullptr ? "content" : "(null)";
    if (const HRESULT failure = Scripted(m_state->id, kOverlayKind, "AddLayer", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (content == nullptr) {
        return Record(m_state->id, "AddLayer", arguments, E_POINTER);
    }
    auto state = std::make_shared<OverlayLayerState>();
    state->content = content;
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        state->id = m_state->id + ".layer-" + std::to_string(m_state->nextLayer++);
        m_state->layers.push_back(state);
    }
    auto* made = new (std::nothrow) OverlayLayer(m_state, state);
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    made->AddRef();
    *layer = made;
    return Record(m_state->id, "AddLayer", arguments + "," + state->id, S_OK);
}

HRESULT OverlayComponent::GetOriginalResolution(UINT* width, UINT* height) {
    if (width == nullptr || height == nullptr) {
        return E_POINTER;
    }
    if (const HRESULT failure = Scripted(m_state->id, kOverlayKind, "GetOriginalResolution", {});
        FAILED(failure)) {
        return failure;
    }
    std::lock_guard<std::mutex> hold(m_state->lock);
    *width = m_state->measures.originalWidth;
    *height = m_state->measures.originalHeight;
    return S_OK;
}

HRESULT OverlayComponent::GetFrameRateLastUpdate(UINT* rate, UINT* tick) {
    if (rate == nullptr || tick == nullptr) {
        return E_POINTER;
    }
    if (const HRESULT failure = Scripted(m_state->id, kOverlayKind, "GetFrameRateLastUpdate", {});
        FAILED(failure)) {
        return failure;
    }
    std::lock_guard<std::mutex> hold(m_state->lock);
    *rate = m_state->measures.lastUpdateRate;
    *tick = m_state->measures.lastUpdateTick;
    return S_OK;
}

HRESULT OverlayComponent::ConnectTarget(const WCHAR* text, DWORD processId, HWND window,
                                        DWORD flags, LONG width, LONG height, LONGLONG reserved,
                                        const WCHAR* uniqueId) {
    const std::string arguments = JournalText(text) + "," + std::to_string(processId) + "," +
                                  HandleText(window) + "," + std::to_string(flags) + "," +
                                  std::to_string(width) + "," + std::to_string(height) + "," +
                                  std::to_string(reserved) + "," + JournalText(uniqueId);
    if (const HRESULT failure = Scripted(m_state->id, kOverlayKind, "ConnectTarget", arguments);
        FAILED(failure)) {
        return failure;
    }
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        m_state->connected = true;
        m_state->target = OverlayTargetState{
            text != nullptr ? text : u"",        processId, window, flags, width, height, reserved,
            uniqueId != nullptr ? uniqueId : u""};
    }
    return Record(m_state->id, "ConnectTarget", arguments, S_OK);
}

HRESULT OverlayComponent::ConvertPoint(LONG /*reserved*/, LONG* x, LONG* y, HWND controlWindow) {
    if (const HRESULT failure = Scripted(m_state->id, kOverlayKind, "ConvertPoint", {});
        FAILED(failure)) {
        return failure;
    }
    return ConvertIntoPage(*m_state, x, y, controlWindow);
}

OverlayLayer::OverlayLayer(std::shared_ptr<OverlayState> overlay,
                           std::shared_ptr<OverlayLayerState> layer)
    : m_overlay(std::move(overlay)),
      m_layer(std::move(layer)),
      m_live(LiveObjects(), this, kOverlayLayerKind) {}

OverlayLayer::~OverlayLayer() {
    // The content may be the host's own object: it goes outside the lock.
    ComPtr<IUnknown> content;
    {
        std::lock_guard<std::mutex> hold(m_overlay->lock);
        m_layer->released = true;
        content = std::move(m_layer->content);
    }
    content.Reset();
    Record(m_layer->id, "Released", {}, S_OK);
}

HRESULT OverlayLayer::ReadValue(const char* operation, INT OverlayLayerState::*field, INT* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (const HRESULT failure = Scripted(m_layer->id, kOverlayLayerKind, operation, {});
        FAILED(failure)) {
        return failure;
    }
    std::lock_guard<std::mutex> hold(m_overlay->lock);
    *out = (*m_layer).*field;
    return S_OK;
}

HRESULT OverlayLayer::WriteValue(const char* operation, INT OverlayLayerState::*field, INT value) {
    const std::string arguments = std::to_string(value);
    if (const HRESULT failure = Scripted(m_layer->id, kOverlayLayerKind, operation, arguments);
        FAILED(failure)) {
        return failure;
    }
    {
        std::lock_guard<std::mutex> hold(m_overlay->lock);
        (*m_layer).*field = value;
    }
    return Record(m_layer->id, operation, arguments, S_OK);
}

HRESULT OverlayLayer::GetOrder(INT* order) {
    return ReadValue("GetOrder", &OverlayLayerState::order, order);
}

HRESULT OverlayLayer::SetOrder(INT order) {
    return WriteValue("SetOrder", &OverlayLayerState::order, order);
}

HRESULT OverlayLayer::GetVisible(INT* visible) {
    return ReadValue("GetVisible", &OverlayLayerState::visible, visible);
}

HRESULT OverlayLayer::SetVisible(INT visible) {
    return WriteValue("SetVisible", &OverlayLayerState::visible, visible);
}

HRESULT OverlayLayer::GetTransparent(INT* transparent) {
    return ReadValue("GetTransparent", &OverlayLayerState::transparent, transparent);
}

HRESULT OverlayLayer::SetTransparent(INT transparent) {
    return WriteValue("SetTransparent", &OverlayLayerState::transparent, transparent);
}

HRESULT OverlayLayer::GetPosition(INT* x, INT* y, INT* width, INT* height) {
    if (x == nullptr || y == nullptr || width == nullptr || height == nullptr) {
        return E_POINTER;
    }
    if (const HRESULT failure = Scripted(m_layer->id, kOverlayLayerKind, "GetPosition", {});
        FAILED(failure)) {
        return failure;
    }
    std::lock_guard<std::mutex> hold(m_overlay->lock);
    *x = m_layer->position[0];
    *y = m_layer->position[1];
    *width = m_layer->position[2];
    *height = m_layer->position[3];
    return S_OK;
}

HRESULT OverlayLayer::SetPosition(INT x, INT y, INT width, INT height) {
    const std::string arguments = std::to_string(x) + "," + std::to_string(y) + "," +
                                  std::to_string(width) + "," + std::to_string(height);
    if (const HRESULT failure = Scripted(m_layer->id, kOverlayLayerKind, "SetPosition", arguments);
        FAILED(failure)) {
        return failure;
    }
    {
        std::lock_guard<std::mutex> hold(m_overlay->lock);
        m_layer->position[0] = x;
        m_layer->position[1] = y;
        m_layer->position[2] = width;
        m_layer->position[3] = height;
    }
    return Record(m_layer->id, "SetPosition", arguments, S_OK);
}

HRESULT OverlayLayer::GetSizeProvider(IZorvicOverlaySizeProvider** provider) {
    if (provider == nullptr) {
        return E_POINTER;
    }
    *provider = nullptr;
    if (const HRESULT failure = Scripted(m_layer->id, kOverlayLayerKind, "GetSizeProvider", {});
        FAILED(failure)) {
        return failure;
    }
    auto* made = new (std::nothrow) OverlaySizeProvider(m_overlay, m_layer);
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    made->AddRef();
    *provider = made;
    return S_OK;
}

HRESULT OverlayLayer::ConvertPoint(LONG /*reserved*/, LONG* x, LONG* y, HWND controlWindow) {
    if (const HRESULT failure = Scripted(m_layer->id, kOverlayLayerKind, "ConvertPoint", {});
        FAILED(failure)) {
        return failure;
    }
    const HRESULT hr = ConvertIntoPage(*m_overlay, x, y, controlWindow);
    if (SUCCEEDED(hr)) {
        std::lock_guard<std::mutex> hold(m_overlay->lock);
        *x -= m_layer->position[0];
        *y -= m_layer->position[1];
    }
    return hr;
}

OverlaySizeProvider::OverlaySizeProvider(std::shared_ptr<OverlayState> overlay,
                                         std::shared_ptr<OverlayLayerState> layer)
    : m_overlay(std::move(overlay)),
      m_layer(std::move(layer)),
      m_live(LiveObjects(), this, kOverlaySizeKind) {}

HRESULT OverlaySizeProvider::GetSize(LONG* width, LONG* height) {
    if (width == nullptr || height == nullptr) {
        return E_POINTER;
    }
    const std::string& id = m_layer ? m_layer->id : m_overlay->id;
    if (const HRESULT failure = Scripted(id, kOverlaySizeKind, "GetSize", {}); FAILED(failure)) {
        return failure;
    }
    std::lock_guard<std::mutex> hold(m_overlay->lock);
    if (m_layer) {
        *width = m_layer->position[2];
        *height = m_layer->position[3];
    } else {
        *width = m_overlay->measures.pageWidth;
        *height = m_overlay->measures.pageHeight;
    }
    return S_OK;
}

}  // namespace haldor::companions
