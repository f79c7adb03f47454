#include "platform/module/optional_system_functions.h"

#include <atomic>

#include "platform/kernel/processes.h"
#include "platform/module/modules_testing.h"
#include "platform/ui/monitor_dpi.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_functions.h"

namespace {

std::atomic<int> mediaStartups{0};
std::atomic<int> mediaShutdowns{0};

}  // namespace

namespace system_stand_ins {

HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* dpiX, UINT* dpiY) {
    const bool knownType =
        type == MDT_EFFECTIVE_DPI || type == MDT_ANGULAR_DPI || type == MDT_RAW_DPI;
    const UINT dpi = haldor::ui::DpiOfMonitor(monitor);
    if (dpi == 0 || !knownType || dpiX == nullptr || dpiY == nullptr) {
        return E_INVALIDARG;
    }
    *dpiX = dpi;
    *dpiY = dpi;
    return S_OK;
}

UINT GetDpiForWindow(HWND window) {
    return IsWindow(window) ? ::GetDpiForWindow(window) : 0;
}

BOOL IsImmersiveProcess(HANDLE process) {
    return IsImmersiveProcessHandle(process);
}

HRESULT MFStartup(ULONG version, DWORD /*flags*/) {
    if (version != MF_VERSION) {
        return MF_E_BAD_STARTUP_VERSION;
    }
    ++mediaStartups;
    return S_OK;
}

HRESULT MFShutdown() {
    ++mediaShutdowns;
    return S_OK;
}

}  // namespace system_stand_ins

namespace module_testing {

MediaFoundationCalls GetMediaFoundationCalls() {
    return {mediaStartups.load(), mediaShutdowns.load()};
}

void ResetMediaFoundationCalls() {
    mediaStartups = 0;
    mediaShutdowns = 0;
}

}  // namespace module_testing
