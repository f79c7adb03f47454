#include "platform/coreaudio/frame_converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/coreaudio/tone_analysis_test_support.h"

namespace haldor::sound {
namespace {

using testing::ToneAmplitude;

std::vector<float> Convert(FrameConverter& converter, const std::vector<float>& in) {
    std::vector<float> out;
    converter.Convert(in.data(), in.size() / converter.InChannels(), out);
    return out;
}

TEST(FrameConverterTest, ChannelsAreMappedAtTheSameRate) {
    struct Case {
        WORD in;
        WORD out;
        std::vector<float> samples;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {1, 2, {0.5f, -0.25f}, {0.5f, 0.5f, -0.25f, -0.25f}},  // one sounds on both
        {2, 1, {0.5f, 0.25f, -1.0f, 0.0f}, {0.375f, -0.5f}},   // two made one: the mean
        {2, 4, {0.5f, 0.25f}, {0.5f, 0.25f, 0.0f, 0.0f}},      // missing ones are silent
        {3, 2, {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f}},              // extra ones are dropped
    };
    for (const Case& c : cases) {
        FrameConverter converter(48000, c.in, 48000, c.out);
        EXPECT_EQ(Convert(converter, c.samples), c.expected) << c.in << " to " << c.out;
    }
}

TEST(FrameConverterTest, NullInputIsSilence) {
    FrameConverter converter(16000, 1, 48000, 2);
    std::vector<float> out;
    const std::size_t made = converter.Convert(nullptr, 10, out);
    EXPECT_EQ(made, out.size() / 2);
    EXPECT_GE(out.size(), 2u * 28);
    for (const float sample : out) {
        EXPECT_EQ(sample, 0.0f);
    }
}

// A tone keeps its pitch and level through a change of rate, and a stream converted in pieces
// of any size gives what it gives in one piece.
TEST(FrameConverterTest, ARateChangeKeepsAToneAndRunsOnAcrossPieces) {
    constexpr DWORD kIn = 16000;
    constexpr DWORD kOut = 48000;
    std::vector<float> tone(kIn);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 500.0 * i / kIn));
    }
    FrameConverter whole(kIn, 1, kOut, 1);
    const std::vector<float> once = Convert(whole, tone);
    EXPECT_NEAR(static_cast<double>(once.size()), kOut, 3.0);
    EXPECT_NEAR(ToneAmplitude(once.data() + 4800, 9600, 500.0, kOut), 0.5, 0.02);

    FrameConverter pieces(kIn, 1, kOut, 1);
    std::vector<float> joined;
    std::size_t at = 0;
    for (std::size_t piece : {1u, 7u, 160u, 333u}) {
        for (; at + piece <= tone.size() / 2; at += piece) {
            pieces.Convert(tone.data() + at, piece, joined);
        }
    }
    pieces.Convert(tone.data() + at, tone.size() - at, joined);
    ASSERT_EQ(joined.size(), once.size());
    for (std::size_t i = 0; i < once.size(); ++i) {
        ASSERT_NEAR(joined[i], once[i], 1e-5) << i;
    }

    // Down again: the same tone at the first rate.
    FrameConverter down(kOut, 1, kIn, 1);
    const std::vector<float> back = Convert(down, once);
    EXPECT_NEAR(ToneAmplitude(back.data() + 1600, 3200, 500.0, kIn), 0.5, 0.02);
}

}  // namespace
}  // namespace haldor::sound
