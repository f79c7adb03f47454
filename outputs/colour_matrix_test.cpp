#include "outputs/colour_matrix.h"

#include <gtest/gtest.h>

namespace {

// ITU-R BT.601 limited range, as published: rows Y, U, V of (R, G, B, offset).
constexpr float kBt601Limited[12] = {
    0.256788f,  0.504129f,  0.097906f,  0.062745f,  //
    -0.148223f, -0.290993f, 0.439216f,  0.501961f,  //
    0.439216f,  -0.367788f, -0.071427f, 0.501961f,
};

void ExpectMatrixNear(const ColourMatrix& actual, const float (&expected)[12], float tolerance) {
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "value " << i;
    }
}

// The matrix as a channel text writes it.
CString MatrixText(const double (&values)[12]) {
    CString text;
    for (size_t i = 0; i < 12; ++i) {
        CString number;
        number.Format(u"%.9e", values[i]);
        text += i == 0 ? number : u"," + number;
    }
    return text;
}

TEST(ColourMatrixTest, TheDefaultIsBt601LimitedRange) {
    ExpectMatrixNear(kDefaultColourMatrix, kBt601Limited, 1e-6f);
}

TEST(ColourMatrixTest, AYuvToRgbMatrixIsInvertedIntoTheRgbToYuvMatrix) {
    // BT.601 limited range back to RGB: Y scaled by 255/219 and chroma by 255/224 around their
    // offsets, with Kr 0.299 and Kb 0.114.
    const double y = 255.0 / 219;
    const double c = 255.0 / 224;
    const double kr = 0.299;
    const double kb = 0.114;
    const double kg = 1 - kr - kb;
    const double vr = c * 2 * (1 - kr);
    const double ug = -c * 2 * (1 - kb) * kb / kg;
    const double vg = -c * 2 * (1 - kr) * kr / kg;
    const double ub = c * 2 * (1 - kb);
    const double yOffset = 16.0 / 255;
    const double cOffset = 128.0 / 255;
    const double yuvToRgb[12] = {
        y, 0,  vr, -y * yOffset - vr * cOffset,         //
        y, ug, vg, -y * yOffset - (ug + vg) * cOffset,  //
        y, ub, 0,  -y * yOffset - ub * cOffset,
    };
    ColourMatrix matrix{};

    ParseColorMatrix(matrix, u"", MatrixText(yuvToRgb));

    ExpectMatrixNear(matrix, kBt601Limited, 1e-5f);
}

TEST(ColourMatrixTest, TwelveRgbToYuvNumbersAreTakenAsTheyAre) {
    ColourMatrix matrix{};

    ParseColorMatrix(matrix, u"1,2,3,4,5,6,7,8,9,10,,-0.5", u"1,0,0,0,0,1,0,0,0,0,1,0");

    const ColourMatrix expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, -0.5f};
    EXPECT_EQ(matrix, expected) << "an empty part reads as 0; the inverse is not looked at";
}

TEST(ColourMatrixTest, TextsThatGiveNoUsableMatrixGiveTheDefault) {
    struct Case {
        const char* name;
        const WCHAR* rgbToYuv;
        const WCHAR* yuvToRgb;
    };
    const Case cases[] = {
        {"nothing", u"", u""},
        {"eleven and thirteen numbers", u"1,2,3,4,5,6,7,8,9,10,11",
         u"1,2,3,4,5,6,7,8,9,10,11,12,13"},
        {"a singular inverse", u"", u"1,1,1,0,1,1,1,0,1,1,1,0"},
        {"an inverse beyond a float's range", u"", u"1e-20,0,0,1e20,0,1,0,0,0,0,1,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColourMatrix matrix{};

        ParseColorMatrix(matrix, c.rgbToYuv, c.yuvToRgb);

        EXPECT_EQ(matrix, kDefaultColourMatrix);
    }
}

TEST(ColourMatrixTest, ReadsTheLeadingNumberOfEachPart) {
    const std::optional<ColourMatrix> numbers =
        ReadTwelveNumbers(u" 1.5x,2e1,abc,-3,0,0,0,0,0,0,0,7");

    ASSERT_TRUE(numbers.has_value());
    EXPECT_FLOAT_EQ((*numbers)[0], 1.5f);
    EXPECT_FLOAT_EQ((*numbers)[1], 20);
    EXPECT_FLOAT_EQ((*numbers)[2], 0);
    EXPECT_FLOAT_EQ((*numbers)[3], -3);
    EXPECT_FLOAT_EQ((*numbers)[11], 7);
}

// A channel text is outside input: a matrix of a million parts is refused without reading them.
TEST(ColourMatrixTest, AHugeListOfNumbersIsRefused) {
    CString text;
    std::u16string parts(2'000'000, u',');
    for (size_t i = 0; i < parts.size(); i += 2) {
        parts[i] = u'1';
    }
    text = parts.c_str();

    EXPECT_FALSE(ReadTwelveNumbers(text).has_value());
    ColourMatrix matrix{};
    ParseColorMatrix(matrix, text, text);
    EXPECT_EQ(matrix, kDefaultColourMatrix);
}

}  // namespace
