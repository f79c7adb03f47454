// Presentations through the real program and its command-line client: the sample presentation
// shows a picture, and a saved presentation loads back whole while scene deletion renumbers the
// program view's scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/studio_program_test_support.h"
#include "platform/files/file_read.h"
#include "platform/picture/picture_decoders.h"
#include "platform/text/convert.h"

namespace {

using haldor::testing::ProgramResult;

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

    haldor::testing::Watchdog watchdog_;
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
