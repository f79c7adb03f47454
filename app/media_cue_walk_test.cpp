#include "app/media_cue_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/media_time_test_support.h"

namespace {

struct CueCase {
    std::string name;
    std::vector<CuePoint> cues;
    INT64 last;
    INT64 now;
    INT64 inPoint;
    INT64 outPoint;
    CueStep expected;
};

TEST(MediaCueWalkTest, CrossedCuesDecideWhereTheFileGoes) {
    const INT64 duration = 60 * kSecond;
    const std::vector<CueCase> cases = {
        {"a pause cue crossed stops exactly on it",
         {{10 * kSecond, kCuePause}},
         9 * kSecond,
         10 * kSecond + 500000,
         0,
         0,
         {10 * kSecond, true, true}},
        {"a cue right at the new time counts as crossed",
         {{10 * kSecond, kCuePause}},
         9 * kSecond,
         10 * kSecond,
         0,
         0,
         {10 * kSecond, true, true}},
        {"a cue at the last time was handled on the tick before",
         {{10 * kSecond, kCuePause}},
         10 * kSecond,
         11 * kSecond,
         0,
         0,
         {11 * kSecond, false, false}},
        {"no cue crossed: nothing to do",
         {{10 * kSecond, kCuePause}},
         1 * kSecond,
         2 * kSecond,
         0,
         0,
         {2 * kSecond, false, false}},
        {"a time that went back (a seek) walks nothing",
         {{10 * kSecond, kCuePause}},
         12 * kSecond,
         3 * kSecond,
         0,
         0,
         {3 * kSecond, false, false}},
        {"skip then resume jumps to the resume cue and plays on",
         {{5 * kSecond, kCueSkip}, {8 * kSecond, kCueResume}},
         4 * kSecond,
         5 * kSecond + 1,
         0,
         0,
         {8 * kSecond, false, true}},
        {"skip passes following skip and mark cues to the resume",
         {{5 * kSecond, kCueSkip},
          {6 * kSecond, kCueMark},
          {7 * kSecond, kCueSkip},
          {9 * kSecond, kCueResume}},
         4 * kSecond,
         5 * kSecond,
         0,
         0,
         {9 * kSecond, false, true}},
        {"skip then pause lands paused on the pause cue",
         {{5 * kSecond, kCueSkip}, {8 * kSecond, kCuePause}},
         4 * kSecond,
         5 * kSecond,
         0,
         0,
         {8 * kSecond, true, true}},
        {"skip with nothing after goes to the out point",
         {{5 * kSecond, kCueSkip}},
         4 * kSecond,
         5 * kSecond,
         1 * kSecond,
         30 * kSecond,
         {30 * kSecond, false, true}},
        {"skip with nothing after and no out point goes to the end",
         {{5 * kSecond, kCueSkip}},
         4 * kSecond,
         5 * kSecond,
         0,
         0,
         {duration, false, true}},
        {"an out point not after the in point counts as none",
         {{5 * kSecond, kCueSkip}},
         4 * kSecond,
         5 * kSecond,
         20 * kSecond,
         20 * kSecond,
         {duration, false, true}},
        {"a resume already passed does not pull the file back; the walk goes on",
         {{5 * kSecond, kCueSkip}, {6 * kSecond, kCueResume}, {7 * kSecond, kCuePause}},
         4 * kSecond,
         7 * kSecond,
         0,
         0,
         {7 * kSecond, true, true}},
        {"resume and mark cues on their own do nothing",
         {{5 * kSecond, kCueResume}, {6 * kSecond, kCueMark}},
         4 * kSecond,
         7 * kSecond,
         0,
         0,
         {7 * kSecond, false, false}},
        {"the first deciding cue wins",
         {{5 * kSecond, kCuePause}, {6 * kSecond, kCuePause}},
         4 * kSecond,
         7 * kSecond,
         0,
         0,
         {5 * kSecond, true, true}},
    };
    for (const CueCase& c : cases) {
        const CueStep step = WalkCuePoints(c.cues, c.last, c.now, c.inPoint, c.outPoint, duration);
        EXPECT_EQ(step.time, c.expected.time) << c.name;
        EXPECT_EQ(step.pauseFirst, c.expected.pauseFirst) << c.name;
        EXPECT_EQ(step.seek, c.expected.seek) << c.name;
    }
}

// A file's cue list comes from its settings text, which a page or a presentation file may fill
// with any number of cues; one walk stays linear however many skips follow each other.
TEST(MediaCueWalkTest, ALongRunOfSkipCuesIsWalkedOnce) {
    std::vector<CuePoint> cues;
    constexpr INT64 kCount = 200000;
    for (INT64 index = 0; index < kCount; ++index) {
        cues.push_back({index + 1, kCueSkip});
    }
    const CueStep step = WalkCuePoints(cues, 0, kCount, 0, 0, kCount * 2);
    EXPECT_EQ(step.time, kCount * 2);
    EXPECT_TRUE(step.seek);
}

}  // namespace
