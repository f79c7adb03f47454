// Commands of the real program, through haldorctl as a user types them, that cannot do what
// they say: each fails, says why on haldorctl's error output, and the program's log holds a line
// naming the key or function and the same reason. What the program reads leniently is read back
// and shown, and what a presentation lacks is told.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/studio_program_test_support.h"

namespace {

using haldor::testing::ChildProcess;
using haldor::testing::ProgramResult;

class CommandAnswersProgramTest : public studio_testing::StudioProgramTest {
protected:
    // The failure haldorctl reports for `words`: its exit code is 1, its output holds the code
    // and "why: " `why`, and the log the program's line for the call with the same reason.
    void ExpectRefusedWithReason(const std::vector<std::string>& words, const std::string& code,
                                 const std::string& logged, const std::string& why) {
        SCOPED_TRACE(words[0] + " " + words[1]);
        const ProgramResult result = Ctl(words);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find(code), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("haldorctl: why: " + why), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("see the program's log"), std::string::npos) << result.output;
        // The log's lines reach the terminal in pieces of 128 characters: the start of the line
        // names the call, the result and the start of the reason.
        const std::string line = "automation: studio: " + logged + ": " + code + ": " + why;
        EXPECT_TRUE(LogShows(line.substr(0, kShownLogLine))) << log_;
    }

    // What a test reads of a log line, its time stamp aside, within its first piece.
    static constexpr std::size_t kShownLogLine = 100;

    haldor::testing::Watchdog watchdog_{2 * haldor::testing::kRealTimeLimit};
};

// What the program cannot show (it has no display) is refused with what to give instead, and
// what it lists by name it adds by that name.
TEST_F(CommandAnswersProgramTest, CapturesAreAddedByTheNamesTheProgramListsAndNeverByAMenu) {
    StartStudio();
    const ProgramResult sources = Ctl({"sources"});
    ASSERT_EQ(sources.exitCode, 0) << sources.output;
    EXPECT_NE(sources.output.find("camera      Haldor Demo Camera\n"), std::string::npos)
        << sources.output;
    EXPECT_NE(sources.output.find("microphone  Microphone (Haldor Demo Camera)\n"),
              std::string::npos)
        << sources.output;
    EXPECT_NE(sources.output.find("screen      Desktop 1\n"), std::string::npos) << sources.output;

    const std::string unsupported = "0x80070032 (not supported)";
    for (const char* command : {"addcamera", "addscreen", "addgamesource", "addfile"}) {
        const ProgramResult asked = Ctl({"call", command});
        EXPECT_EQ(asked.exitCode, 1) << command << ": " << asked.output;
        EXPECT_NE(asked.output.find(unsupported), std::string::npos) << asked.output;
        EXPECT_NE(asked.output.find("(it has no display)"), std::string::npos) << asked.output;
    }
    ExpectRefusedWithReason({"call", "addcamera", "Nobody's Camera"}, "0x80070490 (not found)",
                            "call addcamera",
                            "no camera or microphone is named \"Nobody's Camera\": \"haldorctl "
                            "sources\" lists them");
    ExpectRefusedWithReason({"call", "addgamesource", "Racer"}, "0x80070490 (not found)",
                            "call addgamesource", "no running game is named \"Racer\"");

    // By name, the three are added in turn, named as their lists name them.
    for (const char* added : {"Haldor Demo Camera", "Microphone (Haldor Demo Camera)"}) {
        const ProgramResult result = Ctl({"call", "addcamera", added});
        EXPECT_EQ(result.exitCode, 0) << added << ": " << result.output;
    }
    const ProgramResult screen = Ctl({"call", "addscreen", "desktop 1"});
    EXPECT_EQ(screen.exitCode, 0) << screen.output;
    const char* names[] = {"Haldor Demo Camera\n", "Microphone (Haldor Demo Camera)\n",
                           "Desktop 1 (0, 0) - 1920 x 1080\n"};
    for (int position = 0; position < 3; ++position) {
        const ProgramResult item =
            Ctl({"item", "get", "videoitem:0:" + std::to_string(position), "prop:name"});
        EXPECT_EQ(item.output, names[position]) << position;
    }
    StopStudio();
}

// A value the program reads leniently is read back: a clamped or unread value is a failure that
// says what was kept; one taken as given is shown.
TEST_F(CommandAnswersProgramTest, ASetSaysWhatTheProgramKept) {
    StartStudio();
    const struct {
        std::vector<std::string> words;
        int exitCode;
        const char* out;
    } cases[] = {
        {{"set", "transitiontime", "abc"},
         1,
         "transitiontime = 0\nhaldorctl: set transitiontime: \"abc\" is no number: the program "
         "read it as \"0\"\n"},
        {{"set", "transitiontime", "-5"}, 0, "transitiontime = -5\n"},
        {{"set", "resolution", "100000,100000"},
         1,
         "resolution = 8192,8192\nhaldorctl: set resolution: the program kept \"8192,8192\", "
         "not \"100000,100000\"\n"},
        {{"set", "resolution", "320,180"}, 0, "resolution = 320,180\n"},
    };
    for (const auto& c : cases) {
        const ProgramResult result = Ctl(c.words);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        EXPECT_EQ(result.output, c.out);
    }
    // An item keeps a position off the picture, and the user hears where it is.
    ASSERT_EQ(Ctl({"call", "addcamera", "Haldor Demo Camera"}).exitCode, 0);
    const ProgramResult moved = Ctl({"item", "set", "videoitem:0:0", "prop:pos", "2,2,1,1"});
    EXPECT_EQ(moved.exitCode, 0) << moved.output;
    EXPECT_EQ(moved.output,
              "prop:pos = 2.000000000e+00,2.000000000e+00,1.000000000e+00,1.000000000e+00\n"
              "haldorctl: note: the item lies outside the picture (0,0,1,1): it shows nowhere\n");
    // A virtual camera the program view can be composed for starts; without its channel it is
    // refused, saying what the channel needs.
    EXPECT_EQ(Ctl({"call", "startstreamvcam", "<channel name=\"cam\" vcam=\"studio-camera\" />"})
                  .exitCode,
              0);
    ExpectRefusedWithReason({"call", "startstreamvcam", "<channel name=\"cam\" />"},
                            "0x80070057 (invalid argument)", "call startstreamvcam",
                            "the channel needs a \"name\" (the output's) and a \"vcam\"");
    StopStudio();
}

TEST_F(CommandAnswersProgramTest, WhatNamesNothingSaysWhatThereIs) {
    StartStudio();
    ExpectRefusedWithReason({"set", "scene", "99"}, "0x80070057 (invalid argument)", "set scene",
                            "there is no scene 99: the presentation's scenes are 0 to 3");
    ExpectRefusedWithReason({"set", "scene", "abc"}, "0x80070057 (invalid argument)", "set scene",
                            "\"abc\" names no scene: a scene is named by its number");
    ExpectRefusedWithReason({"item", "set", "videoitem:0:99", "prop:pos", "2,2,1,1"},
                            "0x80070057 (invalid argument)", "Interface videoitem:0:99",
                            "\"videoitem:0:99\" names no item: the view's scene has no item 99");
    ExpectRefusedWithReason({"call", "addfile", PathOf("nowhere.mp4")},
                            "0x80070002 (file not found)", "call addfile",
                            "there is no file " + PathOf("nowhere.mp4"));
    ExpectRefusedWithReason({"call", "addurl", "data:text/html,<b>hello</b>"},
                            "0x80004005 (unspecified failure)", "call addurl",
                            "the media graph failed: source: data:text/html,<b>hello</b>");
    const std::string damaged = PathOf("damaged.HPres");
    std::ofstream(damaged) << "<configuration><placement name=\"cut off";
    ExpectRefusedWithReason({"call", "loadpresets", damaged}, "0x80070057 (invalid argument)",
                            "call loadpresets",
                            "the presentation file " + damaged + " is no well-formed XML");
    StopStudio();
}

// A folder this user may not write into is blamed on the folder, not on the program's
// configuration, for the program's files and for haldorctl's own. Root writes anywhere, so as
// root both run without the capability that lets it.
TEST_F(CommandAnswersProgramTest, AFolderThatMayNotBeWrittenIsNamed) {
    const std::filesystem::path locked = folder_.path() / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::vector<std::string> asUser =
        geteuid() == 0 ? std::vector<std::string>{"setpriv", "--bounding-set",
                                                  "-dac_override,-dac_read_search", "--"}
                       : std::vector<std::string>{};
    StartStudio({}, asUser);
    const std::string presentation = (locked / "show.HPres").string();
    ExpectRefusedWithReason({"call", "savepresets", presentation}, "0x80070005 (access denied)",
                            "call savepresets",
                            "the presentation cannot be written to " + presentation +
                                ": this user may not write that file or into its folder");

    std::vector<std::string> grab = asUser;
    grab.insert(grab.end(), {HALDORCTL_EXECUTABLE, "grab", (locked / "program.png").string()});
    const ProgramResult grabbed = haldor::testing::RunProgram(
        grab, haldor::testing::ChildProcessOptions{.mergeStandardError = true});
    EXPECT_EQ(grabbed.exitCode, 1) << grabbed.output;
    EXPECT_NE(grabbed.output.find("haldorctl: why: this user may not write " +
                                  (locked / "program.png").string()),
              std::string::npos)
        << grabbed.output;
    EXPECT_EQ(grabbed.output.find("configuration"), std::string::npos) << grabbed.output;
    StopStudio();
}

// A presentation whose media files are missing loads, and the log and the followers of its
// events are told each missing file, once however many items show it.
TEST_F(CommandAnswersProgramTest, APresentationsMissingFilesAreNamed) {
    StartStudio();
    const std::unique_ptr<ChildProcess> events = FollowEvents();
    const std::string presentation = PathOf("show.HPres");
    std::ofstream(presentation)
        << "<configuration cur=\"0\"><placement name=\"One\">"
           "<item type=\"4\" name=\"Backdrop\" item=\"gone.png\"/>"
           "<item type=\"4\" name=\"Backdrop\" item=\"gone.png\"/></placement>"
           "<placement name=\"Two\"><item type=\"1\" name=\"Clip\" item=\"lost.mp4\"/>"
           "</placement></configuration>";
    const ProgramResult loaded = Ctl({"call", "loadpresets", presentation});
    EXPECT_EQ(loaded.exitCode, 0) << loaded.output;
    std::string seen;
    for (const std::string& missing :
         {PathOf("gone.png") + " Backdrop", PathOf("lost.mp4") + " Clip"}) {
        EXPECT_TRUE(EventFollows(*events, "OnEvent presentation:missingfile " + missing, seen))
            << seen;
    }
    EXPECT_TRUE(LogShows(std::string("presentation " + presentation +
                                     ": the file of \"Backdrop\" is missing: " + PathOf("gone.png"))
                             .substr(0, kShownLogLine)))
        << log_;
    EXPECT_TRUE(LogShows(std::string("presentation " + presentation +
                                     ": the file of \"Clip\" is missing: " + PathOf("lost.mp4"))
                             .substr(0, kShownLogLine)))
        << log_;
    events->Kill();
    StopStudio();
    const std::string told = "OnEvent presentation:missingfile " + PathOf("gone.png");
    EXPECT_EQ(seen.find(told, seen.find(told) + 1), std::string::npos) << "told twice: " << seen;
}

// A second recording does not end the one that runs, and a recording that never made its file
// announces none.
TEST_F(CommandAnswersProgramTest, ARunningRecordingIsLeftAloneAndNoFileIsAnnouncedInVain) {
    StartStudio();
    const std::unique_ptr<ChildProcess> events = FollowEvents();
    const std::string missing = PathOf("missing/take.mp4");
    EXPECT_EQ(Ctl({"record", missing, "--size", "64x36", "--fps", "3"}).exitCode, 1);
    const std::string first = PathOf("first.mp4");
    ASSERT_EQ(Ctl({"record", first, "--size", "64x36", "--fps", "3"}).exitCode, 0);
    const ProgramResult second = Ctl({"record", PathOf("second.mp4"), "--size", "64x36"});
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_NE(second.output.find("haldorctl: why: the output \"record\" runs already: end it first "
                                 "with \"haldorctl call stopstream record\""),
              std::string::npos)
        << second.output;
    EXPECT_FALSE(std::filesystem::exists(PathOf("second.mp4")));
    EXPECT_EQ(Ctl({"call", "stopstream", "record"}).exitCode, 0);
    std::string seen;
    EXPECT_TRUE(EventFollows(*events, "OnNewFile " + first, seen)) << seen;
    EXPECT_EQ(seen.find("OnNewFile " + missing), std::string::npos) << seen;
    events->Kill();
    StopStudio();
}

}  // namespace
