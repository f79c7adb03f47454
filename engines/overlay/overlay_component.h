// The overlay component: draws pages into a game's picture, one instance per overlay object.
// Only its interface is here: the host reaches it through this header alone, and the component
// is made by class id where the overlay objects are made.
#pragma once

#include "platform/com/unknown.h"
#include "platform/ui/window_classes.h"

struct ICefBrowser;

// {5247CFAE-966E-4D7B-A795-C3094033BABD}
inline constexpr CLSID CLSID_ZorvicOverlayComponent{
    0x5247CFAE, 0x966E, 0x4D7B, {0xA7, 0x95, 0xC3, 0x09, 0x40, 0x33, 0xBA, 0xBD}};

struct IZorvicOverlayComponent : IUnknown {
    // {5CCC509E-522E-4603-9A26-A11476D2EC3B}
    static constexpr InterfaceId<IZorvicOverlayComponent> iid{
        {0x5CCC509E, 0x522E, 0x4603, {0x9A, 0x26, 0xA1, 0x14, 0x76, 0xD2, 0xEC, 0x3B}}};

    // The flags of ConnectTarget.
    static constexpr DWORD kSecondOverlay = 0x1;      // the "overlaym" page
    static constexpr DWORD kOverlayScreenshot = 0x4;  // the "overlayss" switch
    static constexpr DWORD kTargetWindow = 0x8;       // the window is an overlay window

    // The page dialog that opened the overlay, with its browser.
    virtual HRESULT Attach(HWND dialog, ICefBrowser* browser) = 0;
    // The size provider that hit tests measure against.
    virtual HRESULT GetSizeProvider(IUnknown** provider) = 0;
    virtual HRESULT GetFrameRate(float* rate, float* average) = 0;
    // A layer showing `content` (a browser or a render object).
    virtual HRESULT AddLayer(IUnknown* content, IUnknown** layer) = 0;
    virtual HRESULT GetOriginalResolution(UINT* width, UINT* height) = 0;
    virtual HRESULT GetFrameRateLastUpdate(UINT* rate, UINT* tick) = 0;
    // Connects to the game, or updates the target it draws over. `reserved` is always 0.
    virtual HRESULT ConnectTarget(const WCHAR* text, DWORD processId, HWND window, DWORD flags,
                                  LONG width, LONG height, LONGLONG reserved,
                                  const WCHAR* uniqueId) = 0;
    // A screen point into the overlay's page coordinates.
    virtual HRESULT ConvertPoint(LONG reserved, LONG* x, LONG* y, HWND controlWindow) = 0;
};
