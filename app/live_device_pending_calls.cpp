#include "app/live_device_pending_calls.h"

HRESULT ApplyCaptureCardQuirk(IJXMediaGraph&, CVideoPlaceGlobalCam&) {
    return S_FALSE;
}

void ApplyCaptureDeviceQuirks(IJXMediaGraph&, const CVideoSourcePlace&, CVideoPlaceGlobalCam&) {}

void StartSignalDetection(IJXMediaGraph&, CVideoPlaceGlobalCam&) {}

HRESULT StartExternalCaptureProcess(const CVideoSourcePlace&) {
    return S_FALSE;
}

HRESULT StartSourceAudioSystem(CVideoSourceAudioSystem&, IZorvicAudioEngine*, const WAVEFORMATEX&) {
    return S_OK;
}

ComPtr<IUnknown> SourceAudioRenderDevice(CVideoSourceAudioSystem&) {
    return nullptr;
}
