#include "sources/source_graph_pending_calls.h"

#include "sources/source_own_group.h"
#include "sources/video_source.h"

void RejoinSyncGroup(CVideoSource& source) {
    OwnGroupPause(source);
}

HRESULT SaveDeviceSettingsToRecord(IJXMediaGraph*, CVideoPlaceGlobalCam&) {
    return S_OK;
}
