#include "platform/module/optional_system_functions.h"

#include <atomic>

#include "platform/module/modules_testing.h"

namespace {

constexpr UINT kDefaultDpi = 96;

std::atomic<int> mediaStartups{0};
std::atomic<int> mediaShutdowns{0};

}  // namespace

namespace system_stand_ins {

HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* dpiX, UINT* dpiY) {
    const bool knownType =
        type == MDT_EFFECTIVE_DPI || type == MDT_ANGULAR_DPI || type == MDT_RAW_DPI;
    if (monitor == nullptr || !knownType || dpiX == nullptr || dpiY == nullptr) {
        return E_INVALIDARG;
    }
    *dpiX = kDefaultDpi;
    *dpiY = kDefaultDpi;
    return S_OK;
}

UINT GetDpiForWindow(HWND window) {
    return window != nullptr ? kDefaultDpi : 0;
}

BOOL IsImmersiveProcess(HANDLE process) {
    if (process == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return FALSE;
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
