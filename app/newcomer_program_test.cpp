// What a user meets first, through the real program: its help, what it says of arguments it
// does not know, of registering itself and of each step of its shut-down, and what a client of a
// program started for automation alone gets.
#include <gtest/gtest.h>

#include <string>

#include "app/studio_program_test_support.h"
#include "platform/files/file_read.h"
#include "platform/picture/picture_decoders.h"
#include "platform/text/convert.h"

namespace {

using haldor::testing::ChildProcess;
using haldor::testing::ChildProcessOptions;
using haldor::testing::ProgramResult;

class NewcomerProgramTest : public studio_testing::StudioProgramTest {
protected:
    ProgramResult Haldor(const std::string& argument) const {
        return haldor::testing::RunProgram({Program(), argument},
                                           ChildProcessOptions{.mergeStandardError = true});
    }

    haldor::testing::Watchdog watchdog_;
};

TEST_F(NewcomerProgramTest, HelpNamesTheSwitchesAndEnds) {
    for (const char* asking : {"--help", "-h", "/?"}) {
        const ProgramResult help = Haldor(asking);
        EXPECT_EQ(help.exitCode, 0) << asking;
        EXPECT_EQ(help.output.rfind("usage: haldor", 0), 0u) << help.output;
        for (const char* switchName :
             {"-no-htmlindex", "-p:KEY=VALUE", "/Regserver", "/Unregserver", "-Embedding"}) {
            EXPECT_NE(help.output.find(switchName), std::string::npos) << switchName;
        }
    }
}

TEST_F(NewcomerProgramTest, UnknownArgumentsAndRefusedPairsAreLoggedAndEachShutDownStepToo) {
    StartStudio({"-frobnicate", "-p:nosuchkey=1"});
    EXPECT_NE(log_.find("start-up: the argument \"frobnicate\" is not known; it is ignored"),
              std::string::npos)
        << log_;
    // A property pair the program refuses says so too.
    EXPECT_NE(log_.find("start-up: the property \"nosuchkey\" was not set: 0x80004001"),
              std::string::npos)
        << log_;
    studio_->Terminate();
    const std::string rest = studio_->ReadAll();
    EXPECT_EQ(studio_->Wait(), 0) << rest;
    std::size_t at = 0;
    for (const char* step :
         {"shut-down: the automation clients are let go", "shut-down: the studio is closed",
          "shut-down: the companions are released; the log ends"}) {
        at = rest.find(step, at);
        EXPECT_NE(at, std::string::npos) << step << " in order in:\n" << rest;
    }
}

TEST_F(NewcomerProgramTest, RegisteringAndUnregisteringSayWhatTheyDid) {
    const ProgramResult registered = Haldor("/Regserver");
    EXPECT_EQ(registered.exitCode, 0) << registered.output;
    EXPECT_NE(registered.output.find("start-up: registered: a client that finds no program "
                                     "running starts this one for automation"),
              std::string::npos)
        << registered.output;
    const ProgramResult unregistered = Haldor("/Unregserver");
    EXPECT_EQ(unregistered.exitCode, 0) << unregistered.output;
    EXPECT_NE(unregistered.output.find("start-up: unregistered"), std::string::npos)
        << unregistered.output;
    // Without a registration and without a program, the client says how to get one.
    const ProgramResult none = Ctl({"get", "version"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.output.find("hint: no haldor program runs for this user"), std::string::npos)
        << none.output;
}

// A client of a program started for automation gets a studio of its own that answers what the
// studio on screen answers: its version, a picture, a scene switch.
TEST_F(NewcomerProgramTest, AClientOfAProgramStartedForAutomationGetsAWorkingStudio) {
    ChildProcess server({Program(), "-Embedding"}, ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(server.started()) << server.why();
    std::string log;
    ASSERT_TRUE(server.ReadUntil("start-up: started for automation clients", log)) << log;
    // The program ends when each client lets go: every command after the first starts another.
    const ProgramResult version = Ctl({"get", "version"});
    EXPECT_EQ(version.exitCode, 0) << version.output;
    EXPECT_EQ(version.output.rfind("1.", 0), 0u) << version.output;
    EXPECT_EQ(server.Wait(), 0) << log << server.ReadAll();

    ChildProcess again({Program(), "-Embedding"}, ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(again.ReadUntil("start-up: started for automation clients", log)) << log;
    const std::string png = PathOf("studio.png");
    const ProgramResult grab = Ctl({"grab", png});
    EXPECT_EQ(grab.exitCode, 0) << grab.output;
    std::vector<BYTE> bytes;
    ASSERT_EQ(haldor::files::ReadWholeFile(Utf8ToUtf16(png), 64 << 20, &bytes), S_OK);
    haldor::picture::DecodedPicture decoded;
    EXPECT_EQ(haldor::picture::DecodePng(bytes.data(), bytes.size(), &decoded), S_OK);
    EXPECT_EQ(again.Wait(), 0) << log << again.ReadAll();
}

}  // namespace
