#include "sources/source_graph_pending_calls.h"

#include "sources/source_own_group.h"
#include "sources/video_source.h"

void RejoinSyncGroup(CVideoSource& source) {
    OwnGroupPause(source);
}

HRESULT SaveDeviceSettingsToRecord(IJXMediaGraph*, CVideoPlaceGlobalCam&) {
    return S_OK;
}

bool HasSystemAudioStream(const CVideoSource&) {
    return false;
}

void SetSystemAudioStreamNameAndVolume(CVideoSource&, const CString&, float) {}

void ReleaseSystemAudioLink(CVideoSource&) {}

HRESULT AttachSystemAudioProcessId(CVideoSource&, DWORD) {
    return E_FAIL;
}

HRESULT AttachSystemAudioProcessName(CVideoSource&) {
    return E_FAIL;
}
