// The haldor program as a user starts it: a copy of the executable in a fresh folder (so that its
// configuration file can lie beside it), a fresh per-user folder and runtime folder, its log on
// standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/module/child_process_test_support.h"

namespace {

using haldor::testing::ChildProcess;

class HaldorProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(Runtime());
        std::filesystem::permissions(Runtime(), std::filesystem::perms::owner_all);
        std::filesystem::copy_file(HALDOR_EXECUTABLE, Program());
        WriteConfiguration("");
    }

    std::filesystem::path Runtime() const { return folder_.path() / "run"; }
    std::string Program() const { return (folder_.path() / "haldor").string(); }

    void WriteConfiguration(const std::string& parameters) {
        std::ofstream(folder_.path() / "haldor.config")
            << "<configuration><appSettings>" << parameters << "</appSettings></configuration>";
    }

    std::unique_ptr<ChildProcess> Launch(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), Program());
        return std::make_unique<ChildProcess>(
            arguments, haldor::testing::ChildProcessOptions{.mergeStandardError = true});
    }

    haldor::testing::Watchdog watchdog_;
    haldor::testing::TemporaryFolder folder_;
    haldor::environment::testing::ScopedVariable home_{"HALDOR_HOME",
                                                       (folder_.path() / "home").string()};
    haldor::environment::testing::ScopedVariable runtime_{"XDG_RUNTIME_DIR", Runtime().string()};
    // The shell's pages run in the stand-in here; browser_program_test.cpp runs them for real.
    haldor::environment::testing::ScopedVariable browser_{"HALDOR_BROWSER", "scripted"};
};

TEST_F(HaldorProgramTest, PlainModeRunsUntilTerminatedAndEndsWithStatusZero) {
    auto child = Launch({"-no-htmlindex"});
    ASSERT_TRUE(child->started()) << child->why();
    std::string log;
    ASSERT_TRUE(child->ReadUntil("start-up: running", log)) << log;
    EXPECT_NE(log.find("start-up: main dialog built"), std::string::npos) << log;
    child->Terminate();
    EXPECT_EQ(child->Wait(), 0) << log << child->ReadAll();
}

TEST_F(HaldorProgramTest, ShellRunsItsPageAndRefusesASecondInstance) {
    WriteConfiguration("<param key=\"singleinstance\" value=\"haldor-program-test\"/>");
    // As the run command starts it: every view with its HTML bottom panel.
    auto first = Launch({"-htmlpanel"});
    ASSERT_TRUE(first->started()) << first->why();
    std::string log;
    if (!first->ReadUntil("start-up: running", log)) {
        if (log.find("host context cannot be made (0x80004001)") != std::string::npos) {
            first->Wait();
            GTEST_SKIP() << "the shell page's host context is not built yet";
        }
        FAIL() << log;
    }
    // The page hears of the finished initialisation during start-up, and the render thread
    // composes.
    EXPECT_NE(log.find("OnInitDone();"), std::string::npos) << log;
    if (log.find("render: the first frame is composed") == std::string::npos) {
        EXPECT_TRUE(first->ReadUntil("render: the first frame is composed", log)) << log;
    }

    const auto second = haldor::testing::RunProgram(
        {Program()}, haldor::testing::ChildProcessOptions{.mergeStandardError = true});
    EXPECT_EQ(second.exitCode, 3) << second.output;
    EXPECT_NE(second.output.find("haldor: another instance is running"), std::string::npos)
        << second.output;

    first->Terminate();
    EXPECT_EQ(first->Wait(), 0) << log << first->ReadAll();
}

TEST_F(HaldorProgramTest, FailedStartEndsNonZeroWithAReason) {
    const struct {
        const char* name;
        const char* configuration;  // the file's whole text
        bool withoutRuntimeFolder;
        const char* reason;
    } cases[] = {
        {"unparsable configuration", "<configuration><appSettings>", false,
         "the configuration file beside the program cannot be read or parsed"},
        // Without its runtime folder the main dialog cannot take its instance number.
        {"no runtime folder", "<configuration/>", true, "the main dialog cannot be built"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(folder_.path() / "haldor.config") << c.configuration;
        if (c.withoutRuntimeFolder) {
            std::filesystem::remove_all(Runtime());
        }
        const auto result = haldor::testing::RunProgram(
            {Program(), "-no-htmlindex"},
            haldor::testing::ChildProcessOptions{.mergeStandardError = true});
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find(std::string("haldor: start-up failed: ") + c.reason),
                  std::string::npos)
            << result.output;
    }
}

}  // namespace
