// When a local media source's end calls for its finish action. Each end a source's graph reports
// within one pass of the graph-event message counts (0 for the first), so a looping playlist
// that ended more often than its entries play has played enough.
#pragma once

#include "platform/base/types.h"

class CVideoSourcePlace;

// The finish action that repeats the playlist until each entry played its count.
constexpr INT kFinishActionLoopPlaylist = 2;

// False when the source played enough: its finish action loops the playlist and `endCount`
// reached the sum of its entries' repeat counts (each at least 1, the sum at least 1). False too
// while the selected entry plays without end and has played already. True otherwise.
bool EndCallsForFinishAction(const CVideoSourcePlace& settings, INT finishAction, INT endCount);
