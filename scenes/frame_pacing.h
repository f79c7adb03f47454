// When the render thread composes its next frame. A pure decision on clock readings, so that the
// pacing rules can be checked without a thread or a clock.
#pragma once

#include "platform/base/types.h"

// Frames are composed at most this far ahead of their due time without waiting (100 ms, in
// 100-ns units), on top of the pre-present lead.
constexpr LONGLONG kComposeAheadLimit = 1000000;
// The thread offers its time slice at most once per this many milliseconds of wall time.
constexpr DWORD kYieldIntervalMs = 100;

struct FramePacingInput {
    LONGLONG now = 0;     // reference-clock time, 100 ns
    LONGLONG due = 0;     // due time of the next frame
    LONGLONG period = 0;  // frame period, 100 ns
    LONGLONG leadMs = 0;  // pre-present lead, milliseconds (0..100)
    DWORD tickNow = 0;    // GetTickCount now
    DWORD tickMark = 0;   // GetTickCount of the last yield or wait
};

struct FramePacingDecision {
    bool composeNow = false;  // false: wait `waitMs` on the command event first
    DWORD waitMs = 0;
    LONGLONG due = 0;    // the due time of the frame to compose
    bool yield = false;  // offer the time slice before composing
    DWORD tickMark = 0;  // the tick mark from now on
};

// The lead counts as time already passed. On time or late, the due time moves to the first frame
// slot after now plus one more period (missed frames are dropped, not rendered); more than 100 ms
// early (after the lead), the thread waits until it is 100 ms early, at least 1 ms; otherwise it
// composes now. Before composing, a thread that has not yielded for 100 ms of wall time yields
// once. A period below 1 counts as 1, so a late due time always catches up.
FramePacingDecision DecideFramePacing(const FramePacingInput& input);
