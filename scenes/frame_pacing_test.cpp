#include "scenes/frame_pacing.h"

#include <gtest/gtest.h>

namespace {

constexpr LONGLONG kPeriod = 333333;
constexpr LONGLONG kDue = 50000000000;  // any grid point

TEST(FramePacingTest, DecidesWhenToCompose) {
    const struct {
        const char* name;
        LONGLONG now;
        LONGLONG leadMs;
        bool composeNow;
        DWORD waitMs;
        LONGLONG due;
    } cases[] = {
        // Exactly due: the due time moves to the slot after the next one, as for any late frame.
        {"due now", kDue, 0, true, 0, kDue + 2 * kPeriod},
        {"10 ms early", kDue - 100000, 0, true, 0, kDue},
        {"100 ms early", kDue - 1000000, 0, true, 0, kDue},
        {"just over 100 ms early", kDue - 1000001, 0, false, 1, kDue},
        {"500 ms early", kDue - 5000000, 0, false, 400, kDue},
        {"2.5 periods late", kDue + 5 * kPeriod / 2, 0, true, 0, kDue + 4 * kPeriod},
        {"a whole period late", kDue + kPeriod, 0, true, 0, kDue + 3 * kPeriod},
        {"lead 100 ms, 200 ms early", kDue - 2000000, 100, true, 0, kDue},
        {"lead 100 ms, just over 200 ms early", kDue - 2000001, 100, false, 1, kDue},
        {"lead 100 ms, 300 ms early", kDue - 3000000, 100, false, 100, kDue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacingInput input;
        input.now = c.now;
        input.due = kDue;
        input.period = kPeriod;
        input.leadMs = c.leadMs;
        const FramePacingDecision decision = DecideFramePacing(input);
        EXPECT_EQ(decision.composeNow, c.composeNow);
        EXPECT_EQ(decision.waitMs, c.waitMs);
        EXPECT_EQ(decision.due, c.due);
    }
}

TEST(FramePacingTest, ALateFrameIsFollowedByTheNextGridSlot) {
    // What the thread does: compose the late frame, then add one period.
    FramePacingInput input;
    input.due = kDue;
    input.period = kPeriod;
    input.now = kDue + 5 * kPeriod / 2;
    FramePacingDecision decision = DecideFramePacing(input);
    ASSERT_TRUE(decision.composeNow);
    input.due = decision.due + kPeriod;
    input.now += 1;  // composing took no time to speak of
    decision = DecideFramePacing(input);
    EXPECT_TRUE(decision.composeNow);
    EXPECT_EQ(decision.due, kDue + 5 * kPeriod);
}

TEST(FramePacingTest, AFarOffDueTimeWaitsAFiniteTime) {
    FramePacingInput input;
    input.due = 0x7000000000000000;
    input.period = kPeriod;
    const FramePacingDecision decision = DecideFramePacing(input);
    EXPECT_FALSE(decision.composeNow);
    EXPECT_EQ(decision.waitMs, INFINITE - 1);
}

TEST(FramePacingTest, APeriodOfZeroStillCatchesUp) {
    FramePacingInput input;
    input.due = 100;
    input.now = 200;
    const FramePacingDecision decision = DecideFramePacing(input);
    EXPECT_TRUE(decision.composeNow);
    EXPECT_EQ(decision.due, 202);
}

TEST(FramePacingTest, YieldsOncePer100MillisecondsOfWallTime) {
    const struct {
        DWORD tickNow;
        DWORD tickMark;
        bool yield;
        DWORD newMark;
    } cases[] = {
        {1099, 1000, false, 1000},
        {1100, 1000, true, 1100},
        {1350, 1000, true, 1300},             // whole steps, less than 100 ms behind afterwards
        {40, 0xFFFFFFF0, false, 0xFFFFFFF0},  // across the 32-bit wrap: 56 ms
        {100, 0xFFFFFFF0, true, 84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tickNow);
        FramePacingInput input;
        input.now = kDue - 100000;
        input.due = kDue;
        input.period = kPeriod;
        input.tickNow = c.tickNow;
        input.tickMark = c.tickMark;
        const FramePacingDecision decision = DecideFramePacing(input);
        ASSERT_TRUE(decision.composeNow);
        EXPECT_EQ(decision.yield, c.yield);
        EXPECT_EQ(decision.tickMark, c.newMark);
    }
}

TEST(FramePacingTest, AWaitDoesNotYield) {
    FramePacingInput input;
    input.now = kDue - 5000000;
    input.due = kDue;
    input.period = kPeriod;
    input.tickNow = 5000;
    input.tickMark = 0;
    const FramePacingDecision decision = DecideFramePacing(input);
    EXPECT_FALSE(decision.composeNow);
    EXPECT_FALSE(decision.yield);
    EXPECT_EQ(decision.tickMark, 0u);
}

}  // namespace
