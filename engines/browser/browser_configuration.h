// The configuration documents of the component: the defaults it hands out, which the host edits
// and gives back, and what a browser takes from its document when it is created.
#pragma once

#include <cmath>
#include <string>

#include "platform/base/hresult.h"
#include "platform/text/bstr.h"

// The browser's default configuration: every attribute the host edits, with the component's
// defaults (a windowless browser with web security on).
std::u16string DefaultBrowserConfiguration();

// The default configuration as a new BSTR for GetConfiguration: S_OK, E_POINTER,
// E_OUTOFMEMORY.
HRESULT HandOutDefaultBrowserConfiguration(BSTR* configuration);

// The largest page side, in pixels, a browser accepts; a frame of it is 1 GiB.
inline constexpr LONG kMaxPageSide = 16384;

// What Resize and SetZoom accept: sides from 0 to kMaxPageSide, a finite zoom above 0.
inline bool IsPageSizeAllowed(LONG width, LONG height) {
    return width >= 0 && height >= 0 && width <= kMaxPageSide && height <= kMaxPageSide;
}
inline bool IsZoomAllowed(float zoom) {
    return std::isfinite(zoom) && zoom > 0.0f;
}

struct BrowserSettings {
    std::u16string windowType;  // "offscreen", "child" or "popup"
    LONGLONG parent = 0;        // window handle value
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
    DWORD styleRemoved = 0;
    // ARGB, always opaque: the configuration's "background_color" is a COLORREF.
    DWORD backgroundColor = 0xFFFFFFFF;
    UINT frameRate = 30;          // windowless frames a second, 1 to 60
    bool accelerated = false;     // windowless frames go through shared textures
    bool transparent = false;     // what the page leaves unpainted stays transparent
    bool privateContext = false;  // cookies and cache of its own ("localrequestctx")
};

// Reads a configuration document (root `configuration`). E_INVALIDARG for an empty text, a text
// that does not parse, another root, an unknown window type, a negative size or one above
// kMaxPageSide, or a frame rate outside 1 to 60.
HRESULT ReadBrowserSettings(BSTR configuration, BrowserSettings* settings);

// Checks a manager configuration: empty, or a document with the root `configuration`.
HRESULT CheckManagerConfiguration(BSTR configuration);

// What the real browser takes from a manager configuration.
struct ManagerSettings {
    std::u16string commandLine;        // "cmd": extra switches of the browser process
    std::u16string userAgent;          // "user_agent"; empty: the browser's own
    bool fileAccessFromFiles = false;  // "file_access_from_file_urls"
    bool logOutput = false;            // "logoutput": the component's own log lines are kept
};

// Reads a manager configuration as CheckManagerConfiguration checks it; an empty text gives the
// defaults.
HRESULT ReadManagerSettings(BSTR configuration, ManagerSettings* settings);
