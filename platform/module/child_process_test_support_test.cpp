#include "platform/module/child_process_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"

namespace haldor::testing {
namespace {

const std::string kHelper = HALDOR_CHILD_PROCESS_TEST_HELPER;

TEST(ChildProcessTest, ArgumentsArriveAsGivenWithNothingReadAsShellSyntax) {
    const std::vector<std::string> arguments = {
        "two words", "'single'", "\"double\"", "$HOME", "; exit 3", "*", "a|b > c", "`id`", "",
    };
    std::vector<std::string> command = {kHelper, "args"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ProgramResult result = RunProgram(command);
    EXPECT_EQ(result.exitCode, 0);
    std::string expected;
    for (const std::string& argument : arguments) {
        expected += argument + "\n";
    }
    EXPECT_EQ(result.output, expected);
}

TEST(ChildProcessTest, ExitCodesAndStandardErrorWhenMerged) {
    const ProgramResult merged =
        RunProgram({kHelper, "exit", "7", "complaint"}, {.mergeStandardError = true});
    EXPECT_EQ(merged.exitCode, 7);
    EXPECT_EQ(merged.output, "complaint\n");

    ::testing::internal::CaptureStderr();
    const ProgramResult apart = RunProgram({kHelper, "exit", "0", "aside"});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "aside\n");
    EXPECT_EQ(apart.exitCode, 0);
    EXPECT_EQ(apart.output, "");
}

TEST(ChildProcessTest, InputGoesInAndOutputComesOutLineByLine) {
    ChildProcess child({kHelper, "echo"}, {.withInput = true});
    ASSERT_TRUE(child.started()) << child.why();
    ASSERT_TRUE(child.Write("first\nsecond\n"));
    EXPECT_EQ(child.ReadLine(), "first");
    EXPECT_EQ(child.ReadLine(), "second");
    ASSERT_TRUE(child.Write("no line feed"));
    child.CloseInput();
    EXPECT_EQ(child.ReadLine(), "no line feed") << "the rest at the end of the output";
    EXPECT_EQ(child.ReadLine(), "");
    EXPECT_EQ(child.Wait(), 0);
}

TEST(ChildProcessTest, AChildThatOutlivesTheLimitIsKilled) {
    ChildProcess child({kHelper, "echo"}, {.withInput = true});
    ASSERT_TRUE(child.started()) << child.why();
    // It waits for input that never ends.
    EXPECT_EQ(child.Wait(std::chrono::milliseconds(20)), -1);
    EXPECT_EQ(child.pid(), -1);
}

TEST(ChildProcessTest, AMissingProgramIsNotStartedAndABareNameIsLookedForInPath) {
    ChildProcess missing({"/nonexistent/program"});
    EXPECT_FALSE(missing.started());
    EXPECT_NE(missing.why(), "");
    EXPECT_EQ(missing.ReadLine(), "");
    EXPECT_EQ(missing.Wait(), -1);
    EXPECT_EQ(RunProgram({"/nonexistent/program"}).exitCode, -1);

    const std::filesystem::path helper(kHelper);
    environment::testing::ScopedVariable path("PATH", helper.parent_path().string());
    const ProgramResult found = RunProgram({helper.filename().string(), "args", "found"});
    EXPECT_EQ(found.exitCode, 0);
    EXPECT_EQ(found.output, "found\n");
}

// A watchdog that aborts a test ends what the test started, down to what its children started
// (the helper's shell starts a sleep that nothing else would end), and removes the test's
// temporary folders.
TEST(ChildProcessTest, AWatchdogAbortLeavesNoProcessAndNoFolderBehind) {
    ChildProcess aborted({kHelper, "abort"});
    ASSERT_TRUE(aborted.started()) << aborted.why();
    const std::string line = aborted.ReadLine();
    std::istringstream fields(line);
    pid_t shell = 0;
    pid_t sleeper = 0;
    std::string folder;
    ASSERT_TRUE(fields >> shell >> sleeper >> folder) << line;
    EXPECT_EQ(aborted.Wait(), -1) << "ended by the abort";
    EXPECT_TRUE(ProcessEnds(shell));
    EXPECT_TRUE(ProcessEnds(sleeper));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder).parent_path()));
}

// A test process that is killed leaves its run folder behind; the next one removes it, and
// leaves the folders of runs that still live.
TEST(ChildProcessTest, TheNextRunRemovesTheFoldersOfAKilledOne) {
    const TemporaryFolder mine;
    ChildProcess killed({kHelper, "folder-and-wait"});
    ASSERT_TRUE(killed.started()) << killed.why();
    const std::filesystem::path folder = killed.ReadLine();
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    killed.Kill();
    const std::filesystem::path run = folder.parent_path();
    ASSERT_TRUE(std::filesystem::exists(run)) << "nothing of the killed run removed it";

    const ProgramResult next = RunProgram({kHelper, "folder"});
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(run));
    EXPECT_TRUE(std::filesystem::is_directory(mine.path()));
    const std::filesystem::path nextFolder = next.output.substr(0, next.output.find('\n'));
    EXPECT_FALSE(std::filesystem::exists(nextFolder.parent_path()))
        << "a run that ends normally removes its own";
}

}  // namespace
}  // namespace haldor::testing
