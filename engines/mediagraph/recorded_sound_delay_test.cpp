// A recording's sound follows a changing delay without repeating or skipping anything heard: a
// change is taken where all is silent, and glides while sound goes on.
#include "engines/mediagraph/recorded_sound_delay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engines/engine_support/sound_analysis_test_support.h"
#include "platform/coreaudio/mix_frames.h"

namespace haldor::mediagraph::testing {
namespace {

constexpr LONG kFramesPerMs = kMixSampleRate / 1000;
constexpr double kBeepHz = 1000.0;
constexpr double kBeepLevel = 0.4;

// What was heard: a 1 kHz beep of 100 ms every half second from 0.5 s on, or a steady 1 kHz tone.
struct Heard {
    bool steady = false;

    float At(LONGLONG frame) const {
        const bool sounding = steady || (frame >= 500 * kFramesPerMs &&
                                         frame % (500 * kFramesPerMs) < 100 * kFramesPerMs);
        return sounding ? static_cast<float>(kBeepLevel *
                                             std::sin(2 * std::numbers::pi * kBeepHz *
                                                      static_cast<double>(frame) / kMixSampleRate))
                        : 0.0f;
    }
    bool operator()(LONGLONG first, LONG frames, float* samples) const {
        for (LONG i = 0; i < frames; ++i) {
            samples[2 * i] = samples[2 * i + 1] = At(first + i);
        }
        return true;
    }
};

// Records `ms` of what was heard in ticks of uneven length (a loaded machine's), asking for
// `before` frames of delay until the recording reaches `stepAt` and for `after` from then on;
// gives back the left channel.
std::vector<float> Record(RecordedSoundDelay& delay, const Heard& heard, LONG ms, LONG before,
                          LONG after, LONGLONG stepAt) {
    const RecordedSoundDelay::Reader read = heard;
    std::vector<float> left;
    std::vector<float> block;
    const LONGLONG end = LONGLONG{ms} * kFramesPerMs;
    const LONG ticks[] = {480, 1600, 96, 733};
    for (LONGLONG at = 0, tick = 0; at < end; ++tick) {
        const auto frames = static_cast<LONG>(std::min<LONGLONG>(ticks[tick % 4], end - at));
        block.resize(static_cast<std::size_t>(frames) * 2);
        delay.Read(at, frames, at < stepAt ? before : after, read, block.data());
        for (LONG i = 0; i < frames; ++i) {
            left.push_back(block[2 * static_cast<std::size_t>(i)]);
        }
        at += frames;
    }
    return left;
}

TEST(RecordedSoundDelayTest, ADelayChangedWhileABeepSoundsNeitherRepeatsNorCutsIt) {
    constexpr LONG kBefore = 20 * kFramesPerMs;
    constexpr LONG kStep = 32 * kFramesPerMs;
    struct Case {
        const char* name;
        LONG after;     // frames of delay asked for from the step on
        LONG stepAtMs;  // of the recording: the first beep is heard from 520 ms to 620 ms
    };
    const Case cases[] = {
        {"later, as the beep begins", kBefore + kStep, 530},
        {"later, in the middle of the beep", kBefore + kStep, 570},
        {"earlier, as the beep begins", kBefore - kStep / 2, 530},
        {"earlier, in the middle of the beep", kBefore - kStep / 2, 570},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedSoundDelay delay;
        const std::vector<float> sound =
            Record(delay, Heard{}, 1800, kBefore, c.after, LONGLONG{c.stepAtMs} * kFramesPerMs);
        // Each beep once, from its time and the delay asked for then: the first at the old
        // delay, and the next ones, after the silence in which the change was taken, at the new.
        const std::vector<double> onsets = ToneOnsets(sound, kBeepHz, kBeepLevel / 2, 0.0);
        ASSERT_EQ(onsets.size(), 3u) << ::testing::PrintToString(onsets);
        EXPECT_NEAR(onsets[0], 0.5 + static_cast<double>(kBefore) / kMixSampleRate, 0.004);
        EXPECT_NEAR(onsets[1], 1.0 + static_cast<double>(c.after) / kMixSampleRate, 0.004);
        EXPECT_NEAR(onsets[2], 1.5 + static_cast<double>(c.after) / kMixSampleRate, 0.004);
        EXPECT_EQ(delay.Current(), static_cast<double>(c.after));
        // The first beep lasts as long as it sounded: nothing of it repeated or cut. Its frames
        // at a beep's level, counted in 1 ms pieces (a sine's crossings fall in between).
        int loudMs = 0;
        for (std::size_t ms = 400; ms < 900; ++ms) {
            float peak = 0;
            for (std::size_t i = ms * kFramesPerMs; i < (ms + 1) * kFramesPerMs; ++i) {
                peak = std::max(peak, std::fabs(sound[i]));
            }
            loudMs += peak > kBeepLevel / 2 ? 1 : 0;
        }
        EXPECT_NEAR(loudMs, 100, 1);
    }
}

TEST(RecordedSoundDelayTest, UnderSteadySoundTheDelayGlidesKeepingTheLevelAndIsTakenInSilence) {
    // A change of 31.25 ms: a 1 kHz tone read that much earlier at once would turn by a quarter
    // of a cycle, which lowers its level around the step.
    constexpr LONG kBefore = 10 * kFramesPerMs;
    constexpr LONG kAfter = kBefore + 1500;
    RecordedSoundDelay delay;
    const std::vector<float> sound =
        Record(delay, Heard{.steady = true}, 2000, kBefore, kAfter, LONGLONG{500} * kFramesPerMs);
    for (std::size_t at = 0; at + 10 * kFramesPerMs <= sound.size(); at += 5 * kFramesPerMs) {
        ASSERT_NEAR(ToneAmplitude(sound.data() + at, 10 * kFramesPerMs, kBeepHz, kAnalysisRate),
                    kBeepLevel, 0.01)
            << "at " << at / kFramesPerMs << " ms";
    }
    // In 1.5 s of sound the delay came a frame per kGlideFrames nearer.
    EXPECT_NEAR(delay.Current(), kBefore + 1500.0 * kFramesPerMs / RecordedSoundDelay::kGlideFrames,
                1.0);

    // Once nothing is heard, the rest of the change is taken at once.
    const RecordedSoundDelay::Reader silence = [](LONGLONG, LONG frames, float* samples) {
        std::fill_n(samples, frames * 2, 0.0f);
        return true;
    };
    std::vector<float> block(480 * 2);
    delay.Read(LONGLONG{2000} * kFramesPerMs, 480, kAfter, silence, block.data());
    delay.Read(LONGLONG{2010} * kFramesPerMs, 480, kAfter, silence, block.data());
    EXPECT_EQ(delay.Current(), static_cast<double>(kAfter));
}

TEST(RecordedSoundDelayTest, AFirstReadOrOneAfterAGapTakesTheDelayAtOnce) {
    const Heard steady{.steady = true};
    RecordedSoundDelay delay;
    std::vector<float> block(480 * 2);
    delay.Read(0, 480, 1000, steady, block.data());
    EXPECT_EQ(delay.Current(), 1000.0);
    EXPECT_FLOAT_EQ(block[0], steady.At(-1000));
    // Under sound, a following read only glides.
    delay.Read(480, 480, 3000, steady, block.data());
    EXPECT_LT(delay.Current(), 1001);
    // A read that leaves a gap after the last takes it at once.
    delay.Read(48'000, 480, 3000, steady, block.data());
    EXPECT_EQ(delay.Current(), 3000.0);
    EXPECT_FLOAT_EQ(block[0], steady.At(48'000 - 3000));
    // So does a new recording.
    delay.Restart();
    delay.Read(48'480, 480, 500, steady, block.data());
    EXPECT_EQ(delay.Current(), 500.0);
}

}  // namespace
}  // namespace haldor::mediagraph::testing
