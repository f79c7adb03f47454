#include "items/color_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "items/unit_random.h"

namespace haldor::items {
namespace {

std::array<float, 3> Transform(const Matrix4& matrix, float r, float g, float b) {
    const Vector3 colour{r, g, b};
    Vector4 out;
    Matrix4TransformPoint(&out, &colour, &matrix);
    return {out.x, out.y, out.z};
}

void ExpectColour(const std::array<float, 3>& actual, float r, float g, float b) {
    EXPECT_NEAR(actual[0], r, 1e-5f);
    EXPECT_NEAR(actual[1], g, 1e-5f);
    EXPECT_NEAR(actual[2], b, 1e-5f);
}

void ExpectSameMatrix(const Matrix4& a, const Matrix4& b) {
    for (int index = 0; index < 16; ++index) {
        EXPECT_NEAR(a.m[index], b.m[index], 1e-6f) << "element " << index;
    }
}

const Matrix4 kIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

TEST(ColorMatrix, BrightnessAndContrastScaleAsTheSettingsSay) {
    struct Case {
        const char* name;
        ColorCorrection values;
        float input;
        float expected;
    };
    const Case cases[] = {
        {"brightness 100 scales by 5", {.brightness = 100}, 0.1f, 0.5f},
        {"brightness -100 gives black", {.brightness = -100}, 0.8f, 0.0f},
        {"brightness 25 scales by 2", {.brightness = 25}, 0.2f, 0.4f},
        {"contrast 100 scales by 6 about mid grey", {.contrast = 100}, 0.6f, 0.5f + 6 * 0.1f},
        {"contrast 100 keeps mid grey", {.contrast = 100}, 0.5f, 0.5f},
        {"contrast -100 gives mid grey", {.contrast = -100}, 0.9f, 0.5f},
        {"contrast -50 halves about mid grey", {.contrast = -50}, 0.9f, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectColour(Transform(ComputeColorMatrix(c.values), c.input, c.input, c.input), c.expected,
                     c.expected, c.expected);
    }
}

TEST(ColorMatrix, SaturationMinus100GivesGreyByTheLuminanceWeights) {
    const Matrix4 matrix = ComputeColorMatrix({.saturation = -100});
    ExpectColour(Transform(matrix, 1, 0, 0), 0.3086f, 0.3086f, 0.3086f);
    ExpectColour(Transform(matrix, 0, 1, 0), 0.6094f, 0.6094f, 0.6094f);
    ExpectColour(Transform(matrix, 0, 0, 1), 0.082f, 0.082f, 0.082f);
    // Upward, a colour moves away from its grey five times as far at 100.
    const float grey = 0.3086f;
    ExpectColour(Transform(ComputeColorMatrix({.saturation = 100}), 1, 0, 0), grey + 6 * (1 - grey),
                 grey - 6 * grey, grey - 6 * grey);
}

TEST(ColorMatrix, HueTurnsAboutTheGreyAxisAndNegativeAnglesWrap) {
    ExpectSameMatrix(ComputeColorMatrix({.hue = -90}), ComputeColorMatrix({.hue = 270}));
    ExpectSameMatrix(ComputeColorMatrix({.hue = 0}), kIdentity);
    // A third of a turn carries each primary onto another one; greys stay where they are.
    const Matrix4 third = ComputeColorMatrix({.hue = 120});
    const std::array<float, 3> red = Transform(third, 1, 0, 0);
    EXPECT_NEAR(red[0], 0, 1e-5f);
    EXPECT_NEAR(std::max(red[1], red[2]), 1, 1e-5f);
    EXPECT_NEAR(std::min(red[1], red[2]), 0, 1e-5f);
    ExpectColour(Transform(ComputeColorMatrix({.hue = 77}), 0.3f, 0.3f, 0.3f), 0.3f, 0.3f, 0.3f);
}

TEST(ColorMatrix, DynamicRangeStretchesStudioRangeToFullRangeOnce) {
    const Matrix4 range = ComputeColorMatrix({.expandRange = true});
    EXPECT_NEAR(range.at(0, 0), 255.0f / 219, 1e-6f);
    EXPECT_NEAR(range.at(0, 0), 1.1643836f, 1e-6f);
    ExpectColour(Transform(range, 16.0f / 255, 16.0f / 255, 16.0f / 255), 0, 0, 0);
    ExpectColour(Transform(range, 235.0f / 255, 235.0f / 255, 235.0f / 255), 1, 1, 1);
    ExpectSameMatrix(ComputeColorMatrix({.expandRange = false}), kIdentity);
    // The range applies first, then the brightness: one factor of each.
    const Matrix4 both = ComputeColorMatrix({.brightness = 100, .expandRange = true});
    EXPECT_NEAR(both.at(0, 0), 5 * 1.1643836f, 1e-5f);
}

TEST(RegisterTexts, ItemRegistersCarryTheTransitionRowsAlphaAndCrop) {
    TransitionRegisters transition;
    transition.rows[0][0] = 0.5f;
    transition.rows[0][1] = 0.25f;
    transition.rows[0][3] = 1;
    CString text = u"old";
    FormatItemRegisters(text, transition, 0.5f, RectF{0.125f, 0, 0.25f, 0.5f});
    EXPECT_EQ(text,
              u"0,5.000000000e-01,2.500000000e-01,0.000000000e+00,1.000000000e+00"
              u"|1,0.000000000e+00,0.000000000e+00,0.000000000e+00,0.000000000e+00"
              u"|2,0,0,0,5.000000000e-01"
              u"|3,1.250000000e-01,0.000000000e+00,2.500000000e-01,5.000000000e-01");
    EXPECT_EQ(RegistersWithoutTransitionRows(text),
              u"2,0,0,0,5.000000000e-01"
              u"|3,1.250000000e-01,0.000000000e+00,2.500000000e-01,5.000000000e-01");
    EXPECT_EQ(RegistersWithoutTransitionRows(u"no rows"), u"no rows");
}

TEST(RegisterTexts, PanoramaAndMaskRowsUseTenDecimals) {
    CString text;
    FormatPanoramaRegisters(text, 1, 0.5f, -0.25f);
    EXPECT_EQ(text, u"0,1.0000000000,0.5000000000,-0.2500000000,0");
    const float textureRect[4] = {0, 0.125f, 1, 0.75f};
    FormatMaskRegisters(text, textureRect, 1920, 1080);
    EXPECT_EQ(text, u"0,0.0000000000,0.1250000000,1.0000000000,0.7500000000|1,1920,1080,0,0");
}

TEST(UnitRandom, StaysWithinZeroAndOneAndSpreadsOverTheRange) {
    float lowest = 1;
    float highest = 0;
    for (int draw = 0; draw < 10000; ++draw) {
        const float value = UnitRandom();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
}

}  // namespace
}  // namespace haldor::items
