// Presentations through the real program and its command-line client: the sample presentation
// shows a picture and records its camera moving over the rest of its scene, and a saved
// presentation loads back whole while scene deletion renumbers the program view's scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/studio_program_test_support.h"
#include "engines/engine_support/picture_analysis_test_support.h"
#include "platform/files/file_read.h"
#include "platform/picture/picture_decoders.h"
#include "platform/text/convert.h"

namespace {

using haldor::mediagraph::testing::DecodePictures;
using haldor::mediagraph::testing::RgbPicture;
using haldor::testing::ProgramResult;

// The recording's size, which is also the program picture's, so that nothing is scaled twice.
constexpr int kTakeWidth = 320;
constexpr int kTakeHeight = 180;
constexpr int kTakeRate = 30;  // haldorctl record's default
// Channels of a recorded picture may stray this far from what was composed: two lossy steps.
constexpr int kTakeTolerance = 24;

// A place in the picture, in unit fractions of its sides: [left, right) x [top, bottom).
struct TakeArea {
    double left;
    double top;
    double right;
    double bottom;

    // Whether the pixel lies inside, or within `margin` pixels of it.
    bool Holds(int x, int y, int margin = 0) const {
        return x + margin >= left * kTakeWidth && x - margin < right * kTakeWidth &&
               y + margin >= top * kTakeHeight && y - margin < bottom * kTakeHeight;
    }
};

// Where the sample's first scene puts the camera and the title (first-show.HPres).
constexpr TakeArea kTakeCameraPlace{0.3, 0.1, 0.95, 0.7};
constexpr TakeArea kTakeTitlePlace{0.05, 0.75, 0.95, 0.9};

const unsigned char* TakePixel(const RgbPicture& picture, int x, int y) {
    return picture.data() + (static_cast<std::size_t>(y) * kTakeWidth + x) * 3;
}

bool NearTake(const unsigned char* pixel, int red, int green, int blue) {
    return std::abs(pixel[0] - red) <= kTakeTolerance &&
           std::abs(pixel[1] - green) <= kTakeTolerance &&
           std::abs(pixel[2] - blue) <= kTakeTolerance;
}

// The pixels where two pictures differ clearly: how many, and how many of those lie outside
// `place`.
struct TakeChange {
    int pixels = 0;
    int outside = 0;
};

TakeChange TakeChangeBetween(const RgbPicture& a, const RgbPicture& b, const TakeArea& place) {
    TakeChange change;
    for (int y = 0; y < kTakeHeight; ++y) {
        for (int x = 0; x < kTakeWidth; ++x) {
            const unsigned char* p = TakePixel(a, x, y);
            const unsigned char* q = TakePixel(b, x, y);
            if (std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) >
                2 * kTakeTolerance) {
                ++change.pixels;
                change.outside += place.Holds(x, y) ? 0 : 1;
            }
        }
    }
    return change;
}

class PresentationProgramTest : public studio_testing::StudioProgramTest {
protected:
    // The client's answer, which must succeed.
    static std::string Answer(const std::vector<std::string>& arguments) {
        const ProgramResult result = Ctl(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments.front() << ": " << result.output;
        std::string output = result.output;
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) {
            output.pop_back();
        }
        return output;
    }

    // Whether the program picture, grabbed to a PNG, holds more than one colour.
    bool GrabShowsMoreThanOneColour() {
        const std::string png = PathOf("program.png");
        if (Ctl({"grab", png}).exitCode != 0) {
            return false;
        }
        std::vector<BYTE> bytes;
        haldor::picture::DecodedPicture picture;
        if (FAILED(haldor::files::ReadWholeFile(Utf8ToUtf16(png), 64 << 20, &bytes)) ||
            FAILED(haldor::picture::DecodePng(bytes.data(), bytes.size(), &picture))) {
            return false;
        }
        for (std::size_t at = 4; at + 3 < picture.pixels.size(); at += 4) {
            for (std::size_t channel = 0; channel < 3; ++channel) {
                if (picture.pixels[at + channel] != picture.pixels[channel]) {
                    return true;
                }
            }
        }
        return false;
    }

    // Waits until the output "record" has written `pictures` pictures.
    static bool WaitUntilRecorded(int pictures) {
        return haldor::testing::WaitUntil([&] {
            const ProgramResult drops = Ctl({"get", "streamdrops:record"});
            const std::size_t comma = drops.output.find(',');
            return drops.exitCode == 0 && comma != std::string::npos &&
                   std::atoi(drops.output.c_str() + comma + 1) >= pictures;
        });
    }

    // The program encodes in real time while the test waits on it: a hang guard of several
    // ordinary limits on a busy machine.
    haldor::testing::Watchdog watchdog_{3 * haldor::testing::kRealTimeLimit};
};

// Started as the README starts it, naming the sample on the command line.
TEST_F(PresentationProgramTest, TheSamplePresentationShowsAPicture) {
    StartStudio({std::string("p:sceneconfig=") + HALDOR_SAMPLE_SHOW});
    EXPECT_EQ(Answer({"get", "scene"}), "0");
    EXPECT_EQ(Answer({"get", "scenename:0"}), "Camera and title");
    // The pictures and the camera start on their own time: grab until they show.
    bool shown = false;
    for (int attempt = 0; attempt < 100 && !shown; ++attempt) {
        shown = GrabShowsMoreThanOneColour();
    }
    EXPECT_TRUE(shown) << "the program picture stayed one colour";
    StopStudio();
}

// Recorded as the README records it, the sample's camera shows its colour with its test pattern
// moving, in the camera's place, while the backdrop and the title stand still around it.
TEST_F(PresentationProgramTest, ARecordingOfTheSampleShowsItsCameraMoving) {
    CacheSetting(u"rwidth", kTakeWidth);
    CacheSetting(u"rheight", kTakeHeight);
    StartStudio({std::string("p:sceneconfig=") + HALDOR_SAMPLE_SHOW});
    const std::string take = PathOf("take.mp4");
    Answer(
        {"record", take, "--size", std::to_string(kTakeWidth) + "x" + std::to_string(kTakeHeight)});
    EXPECT_TRUE(WaitUntilRecorded(2 * kTakeRate + 10));
    Answer({"call", "stopstream", "record"});
    StopStudio();

    const std::vector<RgbPicture> pictures =
        DecodePictures(take, PathOf("take.rgb"), kTakeRate, kTakeWidth, kTakeHeight);
    ASSERT_GE(pictures.size(), static_cast<std::size_t>(2 * kTakeRate));
    // Pictures half a second apart from half a second in, when the first ones have settled.
    const RgbPicture& first = pictures[kTakeRate / 2];
    const RgbPicture& second = pictures[kTakeRate];
    const RgbPicture& third = pictures[3 * kTakeRate / 2];
    for (const RgbPicture* picture : {&first, &second, &third}) {
        // The camera's colour (0x804020, blue-green-red) fills the middle of its place.
        const unsigned char* camera = TakePixel(*picture, kTakeWidth * 5 / 8, kTakeHeight * 2 / 5);
        EXPECT_TRUE(NearTake(camera, 0x20, 0x40, 0x80))
            << int{camera[0]} << "," << int{camera[1]} << "," << int{camera[2]};
    }
    // The box sweeps to and fro: of three pictures half a second apart, at least one pair shows
    // it in different places. Everything that changes lies in the camera's place.
    const std::pair<const RgbPicture*, const RgbPicture*> pairs[] = {
        {&first, &second}, {&second, &third}, {&first, &third}};
    int changed = 0;
    for (const auto& [a, b] : pairs) {
        const TakeChange change = TakeChangeBetween(*a, *b, kTakeCameraPlace);
        changed = std::max(changed, change.pixels);
        EXPECT_EQ(change.outside, 0) << "of " << change.pixels << " changed pixels";
    }
    EXPECT_GT(changed, 100) << "the camera's picture stood still";

    // Around the camera and above the title (the lowest quarter holds the title and the
    // program's watermark), the backdrop as its picture has it.
    std::vector<BYTE> bytes;
    const std::string backdropPath =
        (std::filesystem::path(HALDOR_SAMPLE_SHOW).parent_path() / "backdrop.png").string();
    ASSERT_EQ(haldor::files::ReadWholeFile(Utf8ToUtf16(backdropPath), 64 << 20, &bytes), S_OK);
    haldor::picture::DecodedPicture backdrop;
    ASSERT_EQ(haldor::picture::DecodePng(bytes.data(), bytes.size(), &backdrop), S_OK);
    int backdropChecked = 0;
    for (int y = 4; y < kTakeHeight; y += 8) {
        for (int x = 4; x < kTakeWidth; x += 8) {
            // Lossy coding smears each edge over a few pixels.
            constexpr int kEdge = 6;
            if (kTakeCameraPlace.Holds(x, y, kEdge) || kTakeTitlePlace.Holds(x, y, kEdge) ||
                y + kEdge >= kTakeHeight * 0.75) {
                continue;
            }
            // Decoded pictures are BGRA; the backdrop has the program picture's shape.
            const BYTE* expected =
                backdrop.pixels.data() +
                (static_cast<std::size_t>(y * backdrop.height / kTakeHeight) * backdrop.width +
                 static_cast<std::size_t>(x * backdrop.width / kTakeWidth)) *
                    4;
            const unsigned char* seen = TakePixel(second, x, y);
            EXPECT_TRUE(NearTake(seen, expected[2], expected[1], expected[0]))
                << x << "," << y << ": " << int{seen[0]} << "," << int{seen[1]} << ","
                << int{seen[2]};
            ++backdropChecked;
        }
    }
    EXPECT_GT(backdropChecked, 100);
    // The title: white letters on its dark band, which the backdrop has nowhere.
    int letters = 0;
    int band = 0;
    for (int y = 0; y < kTakeHeight; ++y) {
        for (int x = 0; x < kTakeWidth; ++x) {
            if (kTakeTitlePlace.Holds(x, y)) {
                const unsigned char* pixel = TakePixel(second, x, y);
                letters += NearTake(pixel, 0xFF, 0xFF, 0xFF) ? 1 : 0;
                band += NearTake(pixel, 0x11, 0x11, 0x11) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(letters, 200);
    EXPECT_GT(band, 1000);
}

TEST_F(PresentationProgramTest, ASavedPresentationLoadsBackAndDeletingAScenePullsTheRestUp) {
    StartStudio();
    const std::string saved = PathOf("saved.HPres");
    const std::string again = PathOf("again.HPres");
    Answer({"call", "loadpresets", HALDOR_SAMPLE_SHOW});
    Answer({"set", "scene", "1"});
    Answer({"call", "savepresets", saved});
    Answer({"call", "newpresets"});
    EXPECT_EQ(Answer({"get", "scene"}), "0");
    Answer({"call", "loadpresets", saved});
    EXPECT_EQ(Answer({"get", "scene"}), "1");
    // Saved again, the loaded presentation gives the same file: nothing was lost or renamed.
    Answer({"call", "savepresets", again});
    std::string first;
    std::string second;
    ASSERT_EQ(haldor::files::ReadWholeFile(Utf8ToUtf16(saved), 1 << 20, &first), S_OK);
    ASSERT_EQ(haldor::files::ReadWholeFile(Utf8ToUtf16(again), 1 << 20, &second), S_OK);
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("title.png"), std::string::npos);

    Answer({"call", "deletepreset", "0"});
    EXPECT_EQ(Answer({"get", "scene"}), "0") << "the program view's scene moved up";
    // A failed save is answered as one.
    EXPECT_NE(Ctl({"call", "savepresets", PathOf("missing/x.HPres")}).exitCode, 0);
    StopStudio();
}

}  // namespace
