#include "platform/module/child_process_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/environment/environment_test_support.h"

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

}  // namespace
}  // namespace haldor::testing
