// The generated picture: where the test pattern's box is at a time, its colour on a background,
// and a frame repainted in place that always equals one painted whole.
#include "engines/mediagraph/generated_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "engines/mediagraph/generated_frame_test_support.h"

namespace haldor::mediagraph {
namespace {

constexpr REFERENCE_TIME kQuarterSweep = kTestPatternSweep / 4;

TEST(TestPattern, TheBoxSweepsAlongTheLowestQuarterAndBack) {
    struct Case {
        LONG width;
        LONG height;
        REFERENCE_TIME time;
        PatternBox box;
    };
    // A 64 × 36 picture: a 9-pixel box with 55 pixels to travel.
    const Case cases[] = {
        {64, 36, 0, {0, 27, 9, 36}},
        {64, 36, kQuarterSweep, {27, 27, 36, 36}},
        {64, 36, 2 * kQuarterSweep, {55, 27, 64, 36}},
        {64, 36, 3 * kQuarterSweep, {27, 27, 36, 36}},  // on its way back
        {64, 36, kTestPatternSweep, {0, 27, 9, 36}},
        {64, 36, 5 * kTestPatternSweep + 2 * kQuarterSweep, {55, 27, 64, 36}},
        {64, 36, -kQuarterSweep, {27, 27, 36, 36}},  // before the stream's start
        {640, 480, kQuarterSweep, {260, 360, 380, 480}},
        {3, 1, kQuarterSweep, {1, 0, 2, 1}},     // at least one pixel high
        {2, 40, kQuarterSweep, {0, 38, 2, 40}},  // no wider than the picture
        {0, 36, 0, {}},
        {64, -1, 0, {}},
    };
    for (const Case& c : cases) {
        const PatternBox box = TestPatternBoxAt(c.width, c.height, c.time);
        EXPECT_EQ(box, c.box) << c.width << "x" << c.height << " at " << c.time << ": " << box.left
                              << "," << box.top << "," << box.right << "," << box.bottom;
    }
}

TEST(TestPattern, TheBoxStandsOutFromItsBackground) {
    const std::pair<COLORREF, COLORREF> cases[] = {
        {0x804020, 0xFFFFFF},                        // the demo camera's dark blue
        {0x000000, 0xFFFFFF}, {0x00FF00, 0x000000},  // green is light
        {0x0000FF, 0xFFFFFF},                        // red is dark
        {0xFFFFFF, 0x000000}, {0x808080, 0x000000},
    };
    for (const auto& [background, box] : cases) {
        EXPECT_EQ(TestPatternBoxColour(background), box) << std::hex << background;
    }
}

TEST(TestPattern, AFrameRepaintedInPlaceEqualsOnePaintedWhole) {
    struct Step {
        LONG width;
        LONG height;
        COLORREF colour;
        bool moving;
        REFERENCE_TIME time;
    };
    const Step steps[] = {
        {64, 36, 0x804020, true, 0},
        {64, 36, 0x804020, true, 400000},          // a pixel on
        {64, 36, 0x804020, true, kQuarterSweep},   // far on: no overlap with the last place
        {64, 36, 0x804020, true, kQuarterSweep},   // the same frame again
        {64, 36, 0x804020, true, 0},               // back to the start
        {64, 36, 0x00FF00, true, 0},               // another colour, the box turns black
        {32, 18, 0x00FF00, true, kQuarterSweep},   // another size
        {32, 18, 0x00FF00, false, kQuarterSweep},  // a plain colour has no box
        {32, 18, 0x00FF00, true, kQuarterSweep},
    };
    GeneratedFrame frame;
    int index = 0;
    for (const Step& step : steps) {
        const std::vector<BYTE>& pixels =
            frame.Paint(step.width, step.height, step.colour, step.moving, step.time);
        const PatternBox box =
            step.moving ? TestPatternBoxAt(step.width, step.height, step.time) : PatternBox{};
        EXPECT_EQ(testing::PixelsOffPattern(pixels, step.width, step.height, step.colour, box), 0u)
            << "step " << index;
        ++index;
    }
}

}  // namespace
}  // namespace haldor::mediagraph
