// Where a playing media file goes next when its position crossed cue points between two looks:
// a pause cue stops it at the cue, a skip cue jumps over the cues that follow it to the next
// resume or pause cue, or to the end. Pure, so that the rule is tested without a playing graph.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "records/source_playlist.h"

struct CueStep {
    INT64 time = 0;           // where playback continues
    bool pauseFirst = false;  // the group is paused before it seeks
    bool seek = false;        // the group seeks to `time`
};

// Cue kinds as the "CuePoints" letters give them.
constexpr INT kCuePause = 0;
constexpr INT kCueResume = 1;
constexpr INT kCueSkip = 2;
constexpr INT kCueMark = 3;

// The step for a group that moved from `last` to `now` (100 ns). Only pause and skip cues in
// (last, now] act; the walk stops at the first that decides. A skip with nothing after it goes to
// the out point when one is set (outPoint > inPoint), else to `duration`. Nothing to do when
// `now` is not past `last`.
CueStep WalkCuePoints(const std::vector<CuePoint>& cues, INT64 last, INT64 now, INT64 inPoint,
                      INT64 outPoint, INT64 duration);
