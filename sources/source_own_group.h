// Playback control of a source as the only member of its playback group. Sources do not join
// shared playback groups yet; these act on the source's own graph, as a group of one would, and
// do nothing for a source without one.
#pragma once

#include "platform/base/types.h"

class CVideoSource;

// Whether the source plays through its group: a playable media source with a graph.
bool HasOwnGroup(const CVideoSource& source);
// The graph's position after refreshing its statistics; 0 without a graph.
INT64 OwnGroupGraphTime(CVideoSource& source);
// The media length, 100 ns; 0 without a graph or when the graph cannot tell.
INT64 OwnGroupDuration(CVideoSource& source);
// Whether the graph's state reads "running"; a failed read counts as stopped.
bool OwnGroupIsRunning(CVideoSource& source);
void OwnGroupPause(CVideoSource& source);
void OwnGroupRun(CVideoSource& source);
// Pauses, moves the position to `time` and runs again when the graph was running.
void OwnGroupSeek(CVideoSource& source, INT64 time);
// Tells the graph that its media is complete ("state\complete" = 1000), so that a paused
// member shows its whole picture rather than waiting for more.
void OwnGroupPutComplete(CVideoSource& source);
