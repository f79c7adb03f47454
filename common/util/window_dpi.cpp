#include "common/util/window_dpi.h"

#include "platform/gdi/gdi_objects.h"
#include "platform/module/modules.h"
#include "platform/module/optional_system_functions.h"
#include "platform/ui/monitors.h"

namespace {

// The system function by name; none where the system lacks it. Looked up at each use, as the
// system libraries are part of the process whether loaded or not.
template <class Function>
Function SystemFunction(const WCHAR* library, const char* name) {
    return reinterpret_cast<Function>(GetProcAddress(GetModuleHandleW(library), name));
}

bool ScreenDpi(UINT* dpiX, UINT* dpiY) {
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return false;
    }
    *dpiX = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    *dpiY = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    return true;
}

}  // namespace

bool GetWindowDpi(HWND window, UINT* dpiX, UINT* dpiY, DWORD monitorFlags) {
    if (window == nullptr || dpiX == nullptr || dpiY == nullptr) {
        return false;
    }
    if (const auto forWindow =
            SystemFunction<GetDpiForWindowFunction>(u"User32.dll", "GetDpiForWindow")) {
        const UINT dpi = forWindow(window);
        if (dpi == 0) {
            return false;
        }
        *dpiX = dpi;
        *dpiY = dpi;
        return true;
    }
    if (const auto forMonitor =
            SystemFunction<GetDpiForMonitorFunction>(u"Shcore.dll", "GetDpiForMonitor")) {
        return SUCCEEDED(
            forMonitor(MonitorFromWindow(window, monitorFlags), MDT_EFFECTIVE_DPI, dpiX, dpiY));
    }
    return ScreenDpi(dpiX, dpiY);
}
