// Outputs of the real program that cannot do what they were asked: each failure reaches the
// caller (haldorctl's status and error line) when the call can know it, and otherwise the event
// followers, and every one leaves a line in the log that names the output, its target and why.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/studio_program_test_support.h"
#include "engines/mediagraph/rtmp_server_test_support.h"
#include "platform/clock/clock_test_support.h"

namespace {

using haldor::mediagraph::testing::RtmpServer;
using haldor::testing::ChildProcess;
using haldor::testing::ProgramResult;

// A small picture, three frames a second: cheap to encode on any machine.
const char* const kSmallVideo =
    "<configuration><video width=\"64\" height=\"36\" frametime=\"3333333\" /></configuration>";

class OutputFailuresProgramTest : public studio_testing::StudioProgramTest {
protected:
    // The program's own writers encode in real time while the test waits on them.
    haldor::testing::Watchdog watchdog_{3 * haldor::testing::kRealTimeLimit};
};

TEST_F(OutputFailuresProgramTest, ARecordingIntoAMissingFolderFailsAtItsStart) {
    StartStudio();
    const std::string file = PathOf("missing/take.mp4");
    const ProgramResult start = Ctl({"call", "startstream",
                                     "<channel name=\"rec\" filetype=\"mp4\" file=\"" + file +
                                         "\">" + kSmallVideo + "</channel>"});
    EXPECT_EQ(start.exitCode, 1) << start.output;
    EXPECT_NE(start.output.find("0x80070003 (path not found)"), std::string::npos) << start.output;
    EXPECT_TRUE(LogShows("Output rec (" + file + "): does not start: 0x80070003 (path not found)"));
    // Nothing runs under that name.
    EXPECT_EQ(Ctl({"get", "streamdrops:rec"}).exitCode, 1);
    StopStudio();
}

TEST_F(OutputFailuresProgramTest, StoppingAnOutputThatDoesNotRunFails) {
    StartStudio();
    const ProgramResult stop = Ctl({"call", "stopstream", "nothing"});
    EXPECT_EQ(stop.exitCode, 1) << stop.output;
    EXPECT_NE(stop.output.find("invalid argument"), std::string::npos) << stop.output;
    EXPECT_TRUE(LogShows("Output nothing is not running: nothing to stop"));

    // A virtual camera's output runs, but stopstream is not what ends it: the caller hears
    // which call does, rather than that nothing runs.
    ASSERT_EQ(Ctl({"call", "startstreamvcam", "<channel name=\"cam\" vcam=\"studio-camera\" />"})
                  .exitCode,
              0);
    const ProgramResult camera = Ctl({"call", "stopstream", "cam"});
    EXPECT_EQ(camera.exitCode, 1) << camera.output;
    EXPECT_NE(camera.output.find("the output cam is a virtual camera's: \"stopstreamvcam cam\" "
                                 "ends it"),
              std::string::npos)
        << camera.output;
    EXPECT_TRUE(LogShows("Output cam is a virtual camera's: stopstream leaves it running"));
    const ProgramResult ended = Ctl({"call", "stopstreamvcam", "cam"});
    EXPECT_EQ(ended.exitCode, 0) << ended.output;
    StopStudio();
}

// No server listens on port 1: the connection is refused once the first picture is written,
// after the start answered.
TEST_F(OutputFailuresProgramTest, AStreamToNoServerIsReportedAndLogged) {
    StartStudio();
    const std::unique_ptr<ChildProcess> events = FollowEvents();
    const std::string url = "rtmp://127.0.0.1:1/live";
    const ProgramResult start =
        Ctl({"call", "startstream",
             "<channel name=\"live\" filetype=\"flv\" rtmpUrl=\"" + url +
                 "\" streamName=\"secret-key\">" + kSmallVideo + "</channel>"});
    EXPECT_EQ(start.exitCode, 0) << start.output;
    std::string seen;
    EXPECT_TRUE(EventFollows(
        *events, "OnEvent streaming:rtmp:connection:live disconnected 0x8007274D", seen))
        << seen;
    // The stream stopped, and says why in words to the followers, to the log and to a later
    // call for it.
    EXPECT_TRUE(EventFollows(*events,
                             "OnEvent streaming:stopped:live \"the writer failed: 0x8007274D "
                             "(connection refused)\" 0x8007274D",
                             seen))
        << seen;
    EXPECT_TRUE(LogShows("Output live (" + url +
                         "): stopped, the writer failed: 0x8007274D (connection refused)"))
        << log_;
    EXPECT_EQ(log_.find("secret-key"), std::string::npos) << "the stream key is never logged";
    const ProgramResult stop = Ctl({"call", "stopstream", "live"});
    EXPECT_EQ(stop.exitCode, 1) << stop.output;
    EXPECT_NE(stop.output.find("haldorctl: why: the output live stopped at "), std::string::npos)
        << stop.output;
    EXPECT_NE(stop.output.find(": the writer failed: 0x8007274D (connection refused)"),
              std::string::npos)
        << stop.output;
    events->Kill();
    StopStudio();
}

TEST_F(OutputFailuresProgramTest, AServerThatGoesAwayMidStreamIsReportedAndLogged) {
    std::filesystem::create_directory(folder_.path() / "rtmp");
    RtmpServer server(folder_.path() / "rtmp");
    ASSERT_TRUE(server.ready());
    StartStudio();
    const std::unique_ptr<ChildProcess> events = FollowEvents();
    const ProgramResult start =
        Ctl({"call", "startstream",
             "<channel name=\"live\" filetype=\"flv\" rtmpUrl=\"" + server.Url() +
                 "\" streamName=\"studio\">" + kSmallVideo + "</channel>"});
    ASSERT_EQ(start.exitCode, 0) << start.output;
    std::string seen;
    ASSERT_TRUE(
        EventFollows(*events, "OnEvent streaming:rtmp:connection:live connected \"\"", seen))
        << seen;
    server.Kill();
    // However the connection's end shows, the stream says it is gone, stops saying why in
    // words, and the log and a later call for it say so too.
    EXPECT_TRUE(
        EventFollows(*events, "OnEvent streaming:rtmp:connection:live disconnected 0x", seen))
        << seen;
    EXPECT_TRUE(
        EventFollows(*events, "OnEvent streaming:stopped:live \"the writer failed: 0x", seen))
        << seen;
    EXPECT_TRUE(LogShows("Output live (" + server.Url() + "): stopped, the writer failed: 0x"))
        << log_;
    const ProgramResult drops = Ctl({"get", "streamdrops:live"});
    EXPECT_EQ(drops.exitCode, 1) << drops.output;
    EXPECT_NE(drops.output.find("haldorctl: why: the output live stopped at "), std::string::npos)
        << drops.output;
    events->Kill();
    StopStudio();
}

// Ten thousand frames a second: every tick of the writer passes more frame periods than its
// queue can hold, whatever the machine, so the writer drops pictures and says so.
TEST_F(OutputFailuresProgramTest, DroppedFramesAreCountedAndLogged) {
    StartStudio();
    const ProgramResult start =
        Ctl({"call", "startstream",
             "<channel name=\"rec\" filetype=\"flv\" file=\"" + PathOf("fast.flv") +
                 "\"><configuration><video width=\"64\" height=\"36\" frametime=\"1000\" "
                 "/></configuration></channel>"});
    ASSERT_EQ(start.exitCode, 0) << start.output;
    EXPECT_TRUE(LogShows("Output rec (" + PathOf("fast.flv") + "): ")) << log_;
    EXPECT_NE(log_.find(" frames dropped, "), std::string::npos) << log_;
    std::string counts;
    EXPECT_TRUE(haldor::testing::WaitUntil([&] {
        const ProgramResult drops = Ctl({"get", "streamdrops:rec"});
        counts = drops.output;
        // "DROPPED,WRITTEN": some of each.
        const std::size_t comma = counts.find(',');
        return drops.exitCode == 0 && comma != std::string::npos && comma > 0 && counts[0] != '0' &&
               comma + 1 < counts.size() && counts[comma + 1] != '0';
    })) << counts;
    EXPECT_EQ(Ctl({"call", "stopstream", "rec"}).exitCode, 0);
    StopStudio();
}

}  // namespace
