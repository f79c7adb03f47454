// The overlay component: draws pages into a game's picture, one instance per overlay object. It
// hands out a component layer for each layer a page opens inside the overlay, and size providers
// that hit tests measure against. Only its interface is here: the host reaches it through this
// header alone, and the component is made by class id where the overlay objects are made.
//
// Slot comments give each operation's place in its interface (the three IUnknown slots
// counted); slots nobody calls are left out. Out values are valid only after success.
#pragma once

#include "platform/com/unknown.h"
#include "platform/ui/window_classes.h"

struct ICefBrowser;

// {5247CFAE-966E-4D7B-A795-C3094033BABD}
inline constexpr CLSID CLSID_ZorvicOverlayComponent{
    0x5247CFAE, 0x966E, 0x4D7B, {0xA7, 0x95, 0xC3, 0x09, 0x40, 0x33, 0xBA, 0xBD}};

// What a hit test measures a converted point against: a point inside (0, 0, width, height)
// hits; a failure or a zero width or height hits everywhere.
struct IZorvicOverlaySizeProvider : IUnknown {
    static constexpr InterfaceId<IZorvicOverlaySizeProvider> iid{
        {0x6E0B2C41, 0x3F7D, 0x4A52, {0x9C, 0x1E, 0x58, 0xA4, 0x0D, 0x37, 0xB2, 0x6F}}};

    virtual HRESULT GetSize(LONG* width, LONG* height) = 0;  // 3

protected:
    ~IZorvicOverlaySizeProvider() = default;
};

// One layer inside an overlay: a page's browser or a render object drawn over the game.
struct IZorvicOverlayLayer : IUnknown {
    static constexpr InterfaceId<IZorvicOverlayLayer> iid{
        {0x2B9D6E0A, 0x71C4, 0x4F38, {0x8A, 0x05, 0xE6, 0x3B, 0x92, 0x4C, 0x1D, 0x70}}};

    // 3, 4: the stacking order; a layer of a greater order lies above.
    virtual HRESULT GetOrder(INT* order) = 0;
    virtual HRESULT SetOrder(INT order) = 0;
    // 5, 6: non-zero while the layer is shown.
    virtual HRESULT GetVisible(INT* visible) = 0;
    virtual HRESULT SetVisible(INT visible) = 0;
    // 7, 8: non-zero while the layer lets input through.
    virtual HRESULT GetTransparent(INT* transparent) = 0;
    virtual HRESULT SetTransparent(INT transparent) = 0;
    // 9, 10: where the layer lies in the overlay: left, top, width, height.
    virtual HRESULT GetPosition(INT* x, INT* y, INT* width, INT* height) = 0;
    virtual HRESULT SetPosition(INT x, INT y, INT width, INT height) = 0;
    // 11: what hit tests of this layer measure against.
    virtual HRESULT GetSizeProvider(IZorvicOverlaySizeProvider** provider) = 0;
    // 14: a screen point into the layer's page coordinates, in place; `reserved` is 0 and
    // `controlWindow` the window of the game the input comes from.
    virtual HRESULT ConvertPoint(LONG reserved, LONG* x, LONG* y, HWND controlWindow) = 0;

protected:
    ~IZorvicOverlayLayer() = default;
};

struct IZorvicOverlayComponent : IUnknown {
    // {5CCC509E-522E-4603-9A26-A11476D2EC3B}
    static constexpr InterfaceId<IZorvicOverlayComponent> iid{
        {0x5CCC509E, 0x522E, 0x4603, {0x9A, 0x26, 0xA1, 0x14, 0x76, 0xD2, 0xEC, 0x3B}}};

    // The flags of ConnectTarget.
    static constexpr DWORD kSecondOverlay = 0x1;      // the "overlaym" page
    static constexpr DWORD kOverlayScreenshot = 0x4;  // the "overlayss" switch
    static constexpr DWORD kTargetWindow = 0x8;       // the window is an overlay window

    // 3: the page dialog that opened the overlay, with its browser.
    virtual HRESULT Attach(HWND dialog, ICefBrowser* browser) = 0;
    // 8: the size provider that hit tests measure against.
    virtual HRESULT GetSizeProvider(IZorvicOverlaySizeProvider** provider) = 0;
    // 12: the frame rates the game draws at.
    virtual HRESULT GetFrameRate(float* rate, float* average) = 0;
    // 14: a layer showing `content` (a browser or a render object).
    virtual HRESULT AddLayer(IUnknown* content, IZorvicOverlayLayer** layer) = 0;
    // 15: the game's picture size before any scaling.
    virtual HRESULT GetOriginalResolution(UINT* width, UINT* height) = 0;
    // 16: the frame rate at its last update and when that was.
    virtual HRESULT GetFrameRateLastUpdate(UINT* rate, UINT* tick) = 0;
    // 17: connects to the game, or updates the target it draws over. `reserved` is always 0.
    virtual HRESULT ConnectTarget(const WCHAR* text, DWORD processId, HWND window, DWORD flags,
                                  LONG width, LONG height, LONGLONG reserved,
                                  const WCHAR* uniqueId) = 0;
    // 18: a screen point into the overlay's page coordinates, in place (as the layer's 14).
    virtual HRESULT ConvertPoint(LONG reserved, LONG* x, LONG* y, HWND controlWindow) = 0;

protected:
    ~IZorvicOverlayComponent() = default;
};
