// Recording on the manual clock, for the tests of real output: the clock moves in steps while a
// running graph's writer keeps up, so that every picture of the time passed is written however
// busy the machine is. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "engines/mediagraph/media_graph_testing.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"

namespace haldor::mediagraph::testing {

// Pictures a graph's writer has been offered so far, written or dropped.
inline LONGLONG PicturesOffered(IJXMediaGraph* graph) {
    const std::optional<WriterCounters> counters =
        media_graph_testing::MediaGraphHooks::Of(graph)->WriterCounters();
    return counters ? counters->videoFrames + counters->droppedFrames : -1;
}

inline LONGLONG GraphTimeOf(IJXMediaGraph* graph) {
    LONGLONG time = -1;
    graph->GetInt64(u"stats\\graphtime", &time);
    return time;
}

// Where a recording goes on from: the pictures offered before it and the first frame period it
// offers.
struct RecordingStart {
    LONGLONG offered = 0;
    LONGLONG firstPeriod = 0;
};

// Where a graph that does not run now goes on from when it runs.
inline RecordingStart RecordingStartOf(IJXMediaGraph* graph, REFERENCE_TIME frameTime) {
    return {PicturesOffered(graph), (GraphTimeOf(graph) + frameTime - 1) / frameTime};
}

// Moves the clock `ms` on while the graph runs, in steps of at most 100 ms. A step is taken only
// while nothing waits to be written and a thread waits on the clock, and the last only once the
// writer has every picture of the time passed; a worker that took its wait after a step and so
// waits past it is moved on 1 ms at a time until it has looked.
inline ::testing::AssertionResult RecordFor(IJXMediaGraph* graph, REFERENCE_TIME frameTime,
                                            const RecordingStart& start, ULONGLONG ms) {
    constexpr ULONGLONG kStepMs = 100;
    media_graph_testing::MediaGraphHooks hooks = *media_graph_testing::MediaGraphHooks::Of(graph);
    const ULONGLONG end = GetTickCount64() + ms;
    LONGLONG offered = 0;
    LONGLONG periods = 0;
    const bool recorded = haldor::testing::WaitUntil([&] {
        const bool idle = hooks.WriterIdle();
        offered = PicturesOffered(graph) - start.offered;
        periods = GraphTimeOf(graph) / frameTime - start.firstPeriod + 1;
        const ULONGLONG now = GetTickCount64();
        if (idle && offered == periods && now >= end) {
            return true;
        }
        if (idle && ManualClock::PendingWaitCount() > 0) {
            ManualClock::Advance(now < end ? std::min(kStepMs, end - now) : 1);
        }
        return false;
    });
    if (!recorded) {
        return ::testing::AssertionFailure() << offered << " of " << periods << " pictures offered";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace haldor::mediagraph::testing
