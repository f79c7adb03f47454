// The screens and windows a scene can capture, by the names a user sees: "Desktop N" for the
// N-th monitor of the current layout, as screen items are named, and a window by its title. They
// are listed for automation clients ("screenenum") and found by name when a client adds one.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/text/cstring.h"

struct CaptureTarget {
    CString name;
    HWND window = nullptr;  // null for a whole screen
    RECT rect{};
    CString desktop;  // the monitor's device name, for a screen
};

// The screens in monitor order, then the windows that may be captured and have a title, in
// z-order.
std::vector<CaptureTarget> ListCaptureTargets();
// "<list>" with a "screen" element per screen (name, device, left, top, width, height) and a
// "window" element per window (name, class, module, hwnd), as ListCaptureTargets gives them.
HRESULT WriteCaptureTargetListXml(CString& xml);
// The target named `name` exactly, else the first whose name matches it in any letter case.
std::optional<CaptureTarget> FindCaptureTarget(const CString& name);
