// The overlay component (engines/overlay/overlay_component.h): one per overlay object, with a
// component layer per layer a page opens inside it, and size providers.
//
// Simulated: no game exists and nothing is drawn into one. The component keeps what it was
// told (the attached dialog and browser, the target of the last ConnectTarget, each layer's
// content, order, visibility, transparency and position) and answers the frame rates, the
// original resolution and the page size that tests set (overlay_testing.h). Point conversion is
// real: a screen point becomes a point of the target window's client area (the control window
// given, else the target last connected), scaled to the page size when one is set; a layer
// then takes off its own position. Release order is journaled ("Released" with the object's id),
// so that a test sees whether the host lets go of the layers before their component.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engines/browser/browser_component.h"
#include "engines/engine_support/live_objects.h"
#include "engines/overlay/overlay_component.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

namespace haldor::companions {

// What ConnectTarget was last told.
struct OverlayTargetState {
    std::u16string text;
    DWORD processId = 0;
    HWND window = nullptr;
    DWORD flags = 0;
    LONG width = 0;
    LONG height = 0;
    LONGLONG reserved = 0;
    std::u16string uniqueId;
};

struct OverlayLayerState {
    std::string id;
    ComPtr<IUnknown> content;
    INT order = 0;
    INT visible = 1;
    INT transparent = 0;
    INT position[4] = {0, 0, 0, 0};  // left, top, width, height
    bool released = false;
};

// What a component answers of the game and its page, as tests set it.
struct OverlayMeasures {
    LONG pageWidth = 0;  // the size provider's; 0 hits everywhere
    LONG pageHeight = 0;
    float frameRate = 0;
    float averageFrameRate = 0;
    UINT originalWidth = 0;
    UINT originalHeight = 0;
    UINT lastUpdateRate = 0;
    UINT lastUpdateTick = 0;
};

// The state a component shares with its layers; under its lock. The component never calls the
// host, so the lock is never held while host code runs.
struct OverlayState {
    std::mutex lock;
    std::string id;
    HWND dialog = nullptr;
    ComPtr<ICefBrowser> browser;
    bool attached = false;
    bool connected = false;
    OverlayTargetState target;
    OverlayMeasures measures;
    std::vector<std::shared_ptr<OverlayLayerState>> layers;
    int nextLayer = 1;
};

class OverlayComponent final : public ComObject<IZorvicOverlayComponent> {
public:
    explicit OverlayComponent(IUnknown* outer = nullptr);
    ~OverlayComponent() override;

    HRESULT Attach(HWND dialog, ICefBrowser* browser) override;
    HRESULT GetSizeProvider(IZorvicOverlaySizeProvider** provider) override;
    HRESULT GetFrameRate(float* rate, float* average) override;
    HRESULT AddLayer(IUnknown* content, IZorvicOverlayLayer** layer) override;
    HRESULT GetOriginalResolution(UINT* width, UINT* height) override;
    HRESULT GetFrameRateLastUpdate(UINT* rate, UINT* tick) override;
    HRESULT ConnectTarget(const WCHAR* text, DWORD processId, HWND window, DWORD flags, LONG width,
                          LONG height, LONGLONG reserved, const WCHAR* uniqueId) override;
    HRESULT ConvertPoint(LONG reserved, LONG* x, LONG* y, HWND controlWindow) override;

    const std::shared_ptr<OverlayState>& State() const { return m_state; }

private:
    std::shared_ptr<OverlayState> m_state;
    LiveObjectToken m_live;
};

class OverlayLayer final : public ComObject<IZorvicOverlayLayer> {
public:
    OverlayLayer(std::shared_ptr<OverlayState> overlay, std::shared_ptr<OverlayLayerState> layer);
    ~OverlayLayer() override;

    HRESULT GetOrder(INT* order) override;
    HRESULT SetOrder(INT order) override;
    HRESULT GetVisible(INT* visible) override;
    HRESULT SetVisible(INT visible) override;
    HRESULT GetTransparent(INT* transparent) override;
    HRESULT SetTransparent(INT transparent) override;
    HRESULT GetPosition(INT* x, INT* y, INT* width, INT* height) override;
    HRESULT SetPosition(INT x, INT y, INT width, INT height) override;
    HRESULT GetSizeProvider(IZorvicOverlaySizeProvider** provider) override;
    HRESULT ConvertPoint(LONG reserved, LONG* x, LONG* y, HWND controlWindow) override;

    const std::shared_ptr<OverlayLayerState>& State() const { return m_layer; }
    const std::shared_ptr<OverlayState>& Overlay() const { return m_overlay; }

private:
    // Reads or writes one integer of the layer under the overlay's lock, journaled.
    HRESULT ReadValue(const char* operation, INT OverlayLayerState::*field, INT* out);
    HRESULT WriteValue(const char* operation, INT OverlayLayerState::*field, INT value);

    std::shared_ptr<OverlayState> m_overlay;
    std::shared_ptr<OverlayLayerState> m_layer;
    LiveObjectToken m_live;
};

// The size an overlay page or one of its layers is measured against, read when asked.
class OverlaySizeProvider final : public ComObject<IZorvicOverlaySizeProvider> {
public:
    // The layer's size when `layer` is given, else the overlay's page size.
    OverlaySizeProvider(std::shared_ptr<OverlayState> overlay,
                        std::shared_ptr<OverlayLayerState> layer);

    HRESULT GetSize(LONG* width, LONG* height) override;

private:
    std::shared_ptr<OverlayState> m_overlay;
    std::shared_ptr<OverlayLayerState> m_layer;
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
