// Streams and recordings of the real program driven by haldorctl as a script drives them: started
// to an FLV file, an MP4 file and an RTMP server (nginx on the loopback address, recording what
// it receives), given metadata, then changed by output command documents (more metadata, a
// recovery frame, pause and resume, a new file), and read back with ffprobe.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engines/mediagraph/media_file_probe_test_support.h"
#include "engines/mediagraph/rtmp_server_test_support.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/module/child_process_test_support.h"

namespace {

using haldor::mediagraph::testing::FormatTags;
using haldor::mediagraph::testing::ProbedMedia;
using haldor::mediagraph::testing::ProbeMedia;
using haldor::mediagraph::testing::RtmpServer;
using haldor::testing::ChildProcess;
using haldor::testing::ChildProcessOptions;
using haldor::testing::ProgramResult;

// Waits until the file at `path` has grown past the size it has now: the writer wrote more of
// the recording since.
void WaitForGrowth(const std::string& path) {
    std::error_code error;
    const auto sizeNow = [&] {
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        return error ? std::uintmax_t{0} : size;
    };
    const std::uintmax_t before = sizeNow();
    EXPECT_TRUE(haldor::testing::WaitUntil([&] { return sizeNow() > before; })) << path;
}

class OutputCommandsProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(Runtime());
        std::filesystem::permissions(Runtime(), std::filesystem::perms::owner_all);
        std::filesystem::copy_file(HALDOR_EXECUTABLE, folder_.path() / "haldor");
        std::ofstream(folder_.path() / "haldor.config") << "<configuration/>";
    }

    std::filesystem::path Runtime() const { return folder_.path() / "run"; }
    std::string PathOf(const std::string& name) const { return (folder_.path() / name).string(); }

    // haldorctl call FUNCTION ARGUMENT; its output when it failed.
    static std::string Call(const std::string& function, const std::string& argument) {
        const ProgramResult result =
            haldor::testing::RunProgram({HALDORCTL_EXECUTABLE, "call", function, argument},
                                        ChildProcessOptions{.mergeStandardError = true});
        return result.exitCode == 0 ? std::string() : function + ": " + result.output;
    }

    // Runs the channel `name` that `channel` describes, written into `written`, through every
    // command a script gives a running output, ending on `secondFile` when one is given.
    void DriveOutput(const std::string& name, const std::string& channel,
                     const std::string& written, const std::string& secondFile) {
        ASSERT_EQ(Call("startstream", channel), "");
        WaitForGrowth(written);
        EXPECT_EQ(Call("sendmeta", "<meta><title>Studio Live</title></meta>"), "");
        const std::string document = "<configuration name=\"" + name + "\"";
        EXPECT_EQ(
            Call("changestream", document + "><cmd name=\"RTMP_ExtraMeta\"><meta><comment>second "
                                            "part</comment></meta></cmd>"
                                            "<cmd name=\"EncodeRecoveryFrame\" /></configuration>"),
            "");
        WaitForGrowth(written);
        EXPECT_EQ(Call("changestream", document + " run=\"2\" />"), "");
        EXPECT_EQ(Call("changestream", document + " run=\"1\" />"), "");
        WaitForGrowth(written);
        if (!secondFile.empty()) {
            EXPECT_EQ(Call("changestream", document + " file=\"" + secondFile + "\" />"), "");
            WaitForGrowth(secondFile);
        }
        // A document for no running output is a failure the caller learns of.
        EXPECT_NE(Call("changestream", "<configuration name=\"nothing\" />"), "");
        EXPECT_EQ(Call("stopstream", name), "");
    }

    static void ExpectRecordingWithMetadata(const std::string& path) {
        const ProbedMedia media = ProbeMedia(path);
        ASSERT_TRUE(media.readable) << path << ": " << media.output;
        EXPECT_EQ(media.streams.size(), 2u) << media.output;
        const std::map<std::string, std::string> tags = FormatTags(path);
        EXPECT_EQ(tags.count("title") != 0 ? tags.at("title") : "", "Studio Live") << path;
        EXPECT_EQ(tags.count("comment") != 0 ? tags.at("comment") : "", "second part") << path;
    }

    haldor::testing::Watchdog watchdog_;
    haldor::testing::TemporaryFolder folder_;
    haldor::environment::testing::ScopedVariable home_{"HALDOR_HOME",
                                                       (folder_.path() / "home").string()};
    haldor::environment::testing::ScopedVariable runtime_{"XDG_RUNTIME_DIR", Runtime().string()};
};

TEST_F(OutputCommandsProgramTest, FilesAndAStreamTakeMetadataAndCommandsFromHaldorctl) {
    std::filesystem::create_directory(folder_.path() / "rtmp");
    RtmpServer server(folder_.path() / "rtmp");
    ASSERT_TRUE(server.ready());
    ChildProcess studio({(folder_.path() / "haldor").string(), "-no-htmlindex"},
                        ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(studio.started()) << studio.why();
    std::string log;
    ASSERT_TRUE(studio.ReadUntil("start-up: running", log)) << log;

    const std::string video =
        "<configuration><video width=\"320\" height=\"180\" frametime=\"333333\" "
        "bitrate=\"300000\" /></configuration>";
    for (const std::string fileType : {"flv", "mp4"}) {
        SCOPED_TRACE(fileType);
        const std::string first = PathOf("first." + fileType);
        const std::string second = PathOf("second." + fileType);
        DriveOutput("rec-" + fileType,
                    "<channel name=\"rec-" + fileType + "\" filetype=\"" + fileType + "\" file=\"" +
                        first + "\">" + video + "</channel>",
                    first, second);
        ExpectRecordingWithMetadata(first);
        const ProbedMedia next = ProbeMedia(second);
        EXPECT_TRUE(next.readable) << next.output;
    }

    DriveOutput("live",
                "<channel name=\"live\" filetype=\"flv\" rtmpUrl=\"" + server.Url() +
                    "\" streamName=\"studio\">" + video + "</channel>",
                server.Recording("studio").string(), "");
    ASSERT_TRUE(haldor::testing::WaitUntil(
        [&] { return FormatTags(server.Recording("studio").string()).count("title") != 0; }));
    ExpectRecordingWithMetadata(server.Recording("studio").string());

    studio.Terminate();
    EXPECT_EQ(studio.Wait(), 0) << log << studio.ReadAll();
}

}  // namespace
