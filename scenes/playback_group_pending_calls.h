// What scenes ask of a source's playback synchronisation group, which sources do not have yet:
// each acts on the source's own graph, as a group of one would (sources/source_own_group.h), so
// that each caller keeps its one call and only this file changes when sources join groups.
#pragma once

#include "platform/base/types.h"

class CVideoSource;

// Whether the source plays through a group.
bool PlaysThroughSyncGroup(const CVideoSource& source);
bool SyncGroupIsRunning(CVideoSource& source);
void SyncGroupRunAll(CVideoSource& source);
void SyncGroupPauseAll(CVideoSource& source);
// Moves every member to `time` (100 ns), keeping the group's run state.
void SyncGroupSeek(CVideoSource& source, INT64 time);
// "state\complete" = 1000 on every member.
void SyncGroupPutComplete(CVideoSource& source);
// The media length and the group's current position, 100 ns; 0 when unknown.
INT64 SyncGroupDuration(CVideoSource& source);
INT64 SyncGroupGraphTime(CVideoSource& source);
