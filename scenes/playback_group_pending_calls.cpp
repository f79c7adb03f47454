#include "scenes/playback_group_pending_calls.h"

#include "sources/source_own_group.h"

bool PlaysThroughSyncGroup(const CVideoSource& source) {
    return HasOwnGroup(source);
}

bool SyncGroupIsRunning(CVideoSource& source) {
    return OwnGroupIsRunning(source);
}

void SyncGroupRunAll(CVideoSource& source) {
    OwnGroupRun(source);
}

void SyncGroupPauseAll(CVideoSource& source) {
    OwnGroupPause(source);
}

void SyncGroupSeek(CVideoSource& source, INT64 time) {
    OwnGroupSeek(source, time);
}

void SyncGroupPutComplete(CVideoSource& source) {
    OwnGroupPutComplete(source);
}

INT64 SyncGroupDuration(CVideoSource& source) {
    return OwnGroupDuration(source);
}

INT64 SyncGroupGraphTime(CVideoSource& source) {
    return OwnGroupGraphTime(source);
}
