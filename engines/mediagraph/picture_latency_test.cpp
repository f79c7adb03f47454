// How late a recording's pictures are, as the frames they show tell it: midway between the
// quickest new frames and the slowest but a quarter, followed only by changes beyond a step,
// within bounds.
#include "engines/mediagraph/picture_latency.h"

#include <gtest/gtest.h>

#include <vector>

namespace haldor::mediagraph {
namespace {

constexpr REFERENCE_TIME kMs = 10'000;

struct Taken {
    REFERENCE_TIME period;
    REFERENCE_TIME newestFrame;
};

TEST(PictureLatencyTest, FollowsTheMiddleOfTheUsualSpreadOfNewFramesByMoreThanAStep) {
    struct Case {
        const char* name;
        std::vector<Taken> pictures;
        REFERENCE_TIME latency;
        REFERENCE_TIME within = 0;  // a change follows to within a step
    };
    // Frames arriving 50 ms before their periods, one picture a period of 33 ms.
    std::vector<Taken> steady;
    for (int n = 1; n <= 20; ++n) {
        steady.push_back({n * 333'333, n * 333'333 - 50 * kMs});
    }
    std::vector<Taken> withALateOne = steady;
    withALateOne[15].newestFrame -= 60 * kMs;  // a frame 110 ms on its way
    // Frames that make a composition or miss it by a period, by turns.
    std::vector<Taken> byTurns;
    for (int n = 1; n <= 60; ++n) {
        byTurns.push_back({n * 333'333, n * 333'333 - (n % 2 == 0 ? 40 : 74) * kMs});
    }
    std::vector<Taken> slightlyLess = steady;
    for (int n = 21; n <= 100; ++n) {
        slightlyLess.push_back({n * 333'333, n * 333'333 - 47 * kMs});
    }
    std::vector<Taken> muchLess = steady;
    for (int n = 21; n <= 100; ++n) {
        muchLess.push_back({n * 333'333, n * 333'333 - 20 * kMs});
    }
    // Most frames miss the picture they are due for by a period, one in eight makes it (two
    // graphs' ticks at the same instant): the pictures show them 33 ms or 0 ms on their way.
    std::vector<Taken> mostlyMissing;
    for (int n = 1; n <= 60; ++n) {
        mostlyMissing.push_back({n * 333'333, n * 333'333 - (n % 8 == 0 ? 0 : 333'333)});
    }
    // A busy machine: the first frames come long after their time while the graph gets going,
    // and later one in six is held up; the pictures between show frames 33 ms on their way.
    std::vector<Taken> busyStart = {{4 * 333'333, 1}, {5 * 333'333, 1 + 333'333}};
    for (int n = 6; n <= 11; ++n) {
        busyStart.push_back({n * 333'333, n * 333'333 - 33 * kMs});
    }
    std::vector<Taken> heldUpNowAndThen;
    for (int n = 1; n <= 60; ++n) {
        heldUpNowAndThen.push_back({n * 333'333, n * 333'333 - (n % 6 == 0 ? 90 : 33) * kMs});
    }
    // One frame, shown by every picture after it: old, not late.
    std::vector<Taken> still = {{333'333, 333'333 - 30 * kMs}};
    for (int n = 2; n <= 40; ++n) {
        still.push_back({n * 333'333, 333'333 - 30 * kMs});
    }
    const Case cases[] = {
        {"nothing moves", {{333'333, 0}, {666'667, 0}}, 0},
        {"steady", steady, 50 * kMs},
        {"a late frame", withALateOne, 50 * kMs},
        {"making or missing a composition by turns", byTurns, 57 * kMs},
        {"most missing a period, a few making it", mostlyMissing, 333'333 / 2},
        {"a busy start", busyStart, 33 * kMs},
        {"held up now and then", heldUpNowAndThen, 33 * kMs},
        {"a change within the step", slightlyLess, 50 * kMs},
        {"a change beyond the step", muchLess, 20 * kMs, PictureLatency::kStep},
        {"a still frame", still, 30 * kMs},
        {"a frame from the future", {{333'333, 400'000}}, 0},
        {"a frame older than followed", {{20'000'000, 1'000'000}}, PictureLatency::kLongest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureLatency latency;
        for (const Taken& picture : c.pictures) {
            latency.Take(picture.period, picture.newestFrame);
        }
        EXPECT_NEAR(latency.Current(), c.latency, c.within);
        latency.Restart();
        EXPECT_EQ(latency.Current(), 0);
    }
}

}  // namespace
}  // namespace haldor::mediagraph
