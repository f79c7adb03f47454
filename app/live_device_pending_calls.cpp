#include "app/live_device_pending_calls.h"

HRESULT ApplyCaptureCardQuirk(IJXMediaGraph&, CVideoPlaceGlobalCam&) {
    return S_FALSE;
}

void ApplyCaptureDeviceQuirks(IJXMediaGraph&, const CVideoSourcePlace&, CVideoPlaceGlobalCam&,
                              PreloadedSourceEntry&) {}

void ApplyCameraControlTexts(IJXMediaGraph&, const CVideoPlaceGlobalCam&) {}

void StartSignalDetection(IJXMediaGraph&, CVideoPlaceGlobalCam&) {}

HRESULT StartExternalCaptureProcess(const CVideoSourcePlace&, PreloadedSourceEntry&) {
    return S_FALSE;
}

HRESULT ApplyHwEncoderSettings(IBaseFilter* encoder) {
    return encoder != nullptr ? S_OK : E_POINTER;
}
