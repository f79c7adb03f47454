#include "platform/coreaudio/sample_ring.h"

#include "platform/coreaudio/placed_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace haldor::sound {
namespace {

// Stereo frames whose left sample is `value + i` and right sample its negative.
std::vector<float> Frames(float value, std::size_t count) {
    std::vector<float> frames;
    for (std::size_t i = 0; i < count; ++i) {
        frames.push_back(value + static_cast<float>(i));
        frames.push_back(-(value + static_cast<float>(i)));
    }
    return frames;
}

template <class Sound>
std::vector<float> Read(const Sound& ring, LONGLONG first, std::size_t frames) {
    std::vector<float> out(frames * 2, 0.0f);
    ring.AddTo(first, frames, {1.0f, 1.0f}, out.data());
    return out;
}

TEST(SampleRingTest, ReadsWhatWasWrittenAtItsFramesAndSilenceAround) {
    SampleRing ring(8);
    ring.Write(100, Frames(1, 3).data(), 3);
    EXPECT_EQ(Read(ring, 99, 5), (std::vector<float>{0, 0, 1, -1, 2, -2, 3, -3, 0, 0}));
    EXPECT_EQ(ring.End(), 103);
}

TEST(SampleRingTest, KeepsOnlyTheNewestCapacityAcrossTheWrap) {
    SampleRing ring(4);
    ring.Write(0, Frames(10, 3).data(), 3);
    ring.Write(3, Frames(20, 3).data(), 3);  // frames 0 and 1 are overwritten
    EXPECT_EQ(Read(ring, 0, 6),
              (std::vector<float>{0, 0, 0, 0, 12, -12, 20, -20, 21, -21, 22, -22}));
}

TEST(SampleRingTest, AWriteLongerThanTheRingKeepsItsEnd) {
    SampleRing ring(2);
    ring.Write(0, Frames(1, 5).data(), 5);
    EXPECT_EQ(Read(ring, 2, 3), (std::vector<float>{0, 0, 4, -4, 5, -5}));
}

// A stream that lost a moment leaves a silent gap: what it held before stays for readers that
// have not taken it yet, also where the gap reuses slots of older frames.
TEST(SampleRingTest, AWriteAfterAGapKeepsWhatCameBeforeAndTheGapIsSilent) {
    SampleRing ring(8);
    ring.Write(0, Frames(1, 6).data(), 6);
    ring.Write(9, Frames(20, 1).data(), 1);
    EXPECT_EQ(Read(ring, 2, 9),
              (std::vector<float>{3, -3, 4, -4, 5, -5, 6, -6, 0, 0, 0, 0, 0, 0, 20, -20, 0, 0}));
    EXPECT_EQ(ring.End(), 10);
}

TEST(SampleRingTest, AWriteACapacityAfterWhatIsHeldOrBeforeItStartsAfresh) {
    SampleRing ring(8);
    ring.Write(0, Frames(1, 2).data(), 2);
    ring.Write(10, Frames(5, 1).data(), 1);
    EXPECT_EQ(Read(ring, 0, 2), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(Read(ring, 10, 1), (std::vector<float>{5, -5}));
    ring.Write(2, Frames(7, 1).data(), 1);
    EXPECT_EQ(Read(ring, 2, 9),
              (std::vector<float>{7, -7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SampleRingTest, AddsWithPerChannelGains) {
    SampleRing ring(4);
    ring.Write(0, Frames(2, 1).data(), 1);
    std::vector<float> out{1.0f, 1.0f};
    ring.AddTo(0, 1, {0.5f, 2.0f}, out.data());
    EXPECT_EQ(out, (std::vector<float>{2.0f, -3.0f}));
}

TEST(SampleRingTest, MixingAddsStreamsWithSilenceBetweenThem) {
    SampleRing ring(8);
    ring.Mix(10, Frames(1, 2).data(), 2, {1.0f, 1.0f});
    ring.Mix(11, Frames(10, 2).data(), 2, {0.5f, 2.0f});
    // Frame 13 comes after a gap of one frame, which reads as silence.
    ring.Mix(14, Frames(100, 1).data(), 1, {1.0f, 1.0f});
    EXPECT_EQ(Read(ring, 10, 5),
              (std::vector<float>{1, -1, 2 + 5, -2 - 20, 5.5f, -22, 0, 0, 100, -100}));
}

TEST(SampleRingTest, MixingPastTheCapacityForgetsTheOldestAndSilencesReusedSlots) {
    SampleRing ring(4);
    ring.Mix(0, Frames(1, 4).data(), 4, {1.0f, 1.0f});
    // Frames 6 and 7 take the slots of frames 2 and 3, which must not add to them.
    ring.Mix(6, Frames(50, 2).data(), 2, {1.0f, 1.0f});
    EXPECT_EQ(Read(ring, 2, 6), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 50, -50, 51, -51}));
    // What lies below the capacity is not taken.
    ring.Mix(1, Frames(9, 1).data(), 1, {1.0f, 1.0f});
    EXPECT_EQ(Read(ring, 1, 1), (std::vector<float>{0, 0}));
}

TEST(PlacedSoundTest, PiecesWithinTheSlackFollowOnAndOthersArePlacedAfresh) {
    PlacedSound sound(64, 4);
    sound.Place(100, Frames(1, 2).data(), 2);
    // Two frames early: still follows the first piece at 102.
    sound.Place(100, Frames(3, 2).data(), 2);
    EXPECT_EQ(Read(sound, 100, 4), (std::vector<float>{1, -1, 2, -2, 3, -3, 4, -4}));
    EXPECT_EQ(sound.End(), 104);
    // Ten frames late is a new start.
    sound.Place(114, Frames(7, 1).data(), 1);
    EXPECT_EQ(Read(sound, 114, 1), (std::vector<float>{7, -7}));
    // After a restart the piece is placed where it says, however close.
    sound.Restart();
    sound.Place(116, Frames(9, 1).data(), 1);
    EXPECT_EQ(Read(sound, 115, 2), (std::vector<float>{0, 0, 9, -9}));
}

// A first piece stamped 200 frames early (or late) places the sound there only until the stamps of
// the pieces after it say otherwise: where nothing is heard, the placement follows their mean
// within a millisecond, by small steps, while a stamp jittering by a few frames moves nothing.
TEST(PlacedSoundTest, WhereNothingIsHeardThePlacementFollowsTheMeanOfTheStamps) {
    constexpr LONGLONG kPiece = 480;
    constexpr float kInaudible = 0.0005f;
    struct Case {
        const char* name;
        LONGLONG firstError;  // of the first piece's stamp
        LONGLONG jitter;      // of every stamp, alternately early and late
        LONGLONG end;         // where the 40th piece ends, within kDriftFrames
    };
    const Case cases[] = {
        {"first stamp early", -200, 0, 1000 + 40 * kPiece},
        {"first stamp late", 200, 0, 1000 + 40 * kPiece},
        {"jittering stamps", 0, 30, 1000 + 40 * kPiece},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedSound sound(48000, 960);
        const std::vector<float> piece(static_cast<std::size_t>(kPiece) * 2, kInaudible);
        sound.Place(1000 + c.firstError, piece.data(), kPiece);
        LONGLONG largestStep = 0;
        for (LONGLONG n = 1; n < 40; ++n) {
            const LONGLONG before = sound.End();
            const LONGLONG jitter = n % 2 == 0 ? c.jitter : -c.jitter;
            sound.Place(1000 + n * kPiece + jitter, piece.data(), kPiece);
            largestStep =
                std::max<LONGLONG>(largestStep, std::llabs(sound.End() - before - kPiece));
        }
        EXPECT_NEAR(sound.End(), c.end, PlacedSound::kDriftFrames);
        // Nothing held was forgotten on the way: the first piece is still there.
        EXPECT_EQ(Read(sound, 1000 + c.firstError, 1),
                  (std::vector<float>{kInaudible, kInaudible}));
        // No piece moved by more than an eighth of the first stamp's error.
        EXPECT_LE(largestStep, 200 / 8);
    }
    // Steady stamps within the drift keep the placement exactly where it follows on.
    PlacedSound steady(48000, 960);
    const std::vector<float> piece(static_cast<std::size_t>(kPiece) * 2, kInaudible);
    steady.Place(1000, piece.data(), kPiece);
    for (LONGLONG n = 1; n < 40; ++n) {
        steady.Place(1000 + n * kPiece + PlacedSound::kDriftFrames, piece.data(), kPiece);
    }
    EXPECT_EQ(steady.End(), 1000 + 40 * kPiece);
}

// While sound is heard the placement does not step, however its stamps jitter (each step would
// repeat or skip a few frames of it: a tone's phase would jump); the error is taken once a piece
// and the one before it are inaudible.
TEST(PlacedSoundTest, WhileSoundIsHeardThePlacementDoesNotStep) {
    constexpr LONGLONG kPiece = 480;
    PlacedSound sound(48000, 960);
    const std::vector<float> loud(static_cast<std::size_t>(kPiece) * 2, 0.5f);
    sound.Place(1200, loud.data(), kPiece);  // 200 frames late
    for (LONGLONG n = 1; n < 40; ++n) {
        sound.Place(1000 + n * kPiece + (n % 2 == 0 ? 100 : -100), loud.data(), kPiece);
    }
    EXPECT_EQ(sound.End(), 1200 + 40 * kPiece);
    std::vector<float> heard(static_cast<std::size_t>(40 * kPiece) * 2, 0.0f);
    sound.AddTo(1200, 40 * kPiece, {1.0f, 1.0f}, heard.data());
    EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](float s) { return s == 0.5f; }));
    const std::vector<float> quiet(static_cast<std::size_t>(kPiece) * 2, 0.0f);
    for (LONGLONG n = 40; n < 80; ++n) {
        sound.Place(1000 + n * kPiece, quiet.data(), kPiece);
    }
    EXPECT_NEAR(sound.End(), 1000 + 80 * kPiece, PlacedSound::kDriftFrames);
}

}  // namespace
}  // namespace haldor::sound
