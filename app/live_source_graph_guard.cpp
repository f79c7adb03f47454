// The guarded entry to building a preloaded entry's live graph. A capture device whose build once
// took too long is not built on every re-check, which would stall the UI thread each time; it
// is tried again after a wait that doubles with each slow build, and at once when it left the
// device lists and came back.
#include <algorithm>

#include "app/main_dialog.h"
#include "devices/device_listing.h"
#include "platform/clock/clock.h"
#include "platform/dshow/device_enumeration.h"

namespace {

// A build longer than this, while the device is not ready, counts as slow.
constexpr ULONGLONG kSlowBuildMs = 5000;
// The wait after the first slow build, and the longest wait.
constexpr ULONGLONG kFirstSlowBuildWaitMs = 30000;
constexpr ULONGLONG kLongestSlowBuildWaitMs = 600000;

}  // namespace

HRESULT CHaldorDlg::BuildLiveSourceGraph(const CString& sharingId,
                                         const CVideoSourcePlace& settings,
                                         PreloadedSourceEntry& entry) {
    const bool device = entry.sharingKind == kCaptureDeviceSharingKind;
    if (device && !CategoryListsDevice(CLSID_VideoInputDeviceCategory, settings.item) &&
        !CategoryListsDevice(CLSID_AudioInputDeviceCategory, settings.item)) {
        entry.ForgetSlowBuild();
    }
    const ULONGLONG started = GetTickCount64();
    if (entry.skipBuild && started < entry.retryBuildTick) {
        return kPreloadBuildSkipped;
    }
    const BYTE readyBefore = entry.readyState;
    const HRESULT hr = BuildLiveDeviceGraph(sharingId, settings, entry);
    const ULONGLONG finished = GetTickCount64();
    if (!device) {
        return hr;
    }
    if (readyBefore != 1 && finished - started > kSlowBuildMs) {
        entry.slowBuildWaitMs = entry.slowBuildWaitMs == 0
                                    ? kFirstSlowBuildWaitMs
                                    : std::min(entry.slowBuildWaitMs * 2, kLongestSlowBuildWaitMs);
        entry.skipBuild = true;
        entry.retryBuildTick = finished + entry.slowBuildWaitMs;
    } else {
        entry.ForgetSlowBuild();
    }
    return hr;
}
