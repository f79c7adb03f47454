#include "sources/source_graph_pending_calls.h"

HRESULT SaveDeviceSettingsToRecord(IJXMediaGraph*, CVideoPlaceGlobalCam&) {
    return S_OK;
}
