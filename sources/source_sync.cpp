// A source's place in the playback synchronisation groups.
#include <new>

#include "sources/video_source.h"

HRESULT CVideoSource::AttachSync(CVideoSync* group) {
    ComPtr<CVideoSync> target(group);
    if (!target) {
        target = new (std::nothrow) CVideoSync();
        if (!target) {
            return E_OUTOFMEMORY;
        }
    }
    // The group to join is held before the current one is let go: they may be the same group,
    // held by this source alone.
    if (syncGroup) {
        syncGroup->Remove(this);
    }
    syncGroup = target;
    syncGroup->Add(this);
    syncGroupId = syncGroup->GetId();
    return S_OK;
}
