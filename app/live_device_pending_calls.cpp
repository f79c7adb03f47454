#include "app/live_device_pending_calls.h"

HRESULT StartExternalCaptureProcess(const CVideoSourcePlace&, PreloadedSourceEntry&) {
    return S_FALSE;
}
