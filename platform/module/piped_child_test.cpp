#include "platform/module/piped_child.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/clock/test_watchdog.h"
#include "platform/module/child_process_test_support.h"

namespace {

using haldor::process_start::MakeStreamPair;
using haldor::process_start::PipedChild;
using haldor::testing::kRealTimeLimitMs;

// Reads until a NUL; what came before it.
std::string ReceiveUntilNul(haldor::process_start::StreamEnd& stream) {
    std::string text;
    char byte = 0;
    while (stream.Receive(&byte, 1) == 1 && byte != '\0') {
        text += byte;
    }
    return text;
}

// The child reads what this side sends at descriptor 3 and answers at descriptor 4; killing it
// also ends what it started, and ends the stream.
TEST(PipedChild, TalksOverItsStreamAndEndsWithWhatItStarted) {
    DWORD error = 0;
    std::unique_ptr<PipedChild> child =
        PipedChild::Start({HALDOR_CHILD_PROCESS_TEST_HELPER, "stream-echo"}, true, &error);
    ASSERT_NE(child, nullptr) << error;
    const std::string message("hello", 6);
    ASSERT_TRUE(child->Stream().SendAll(message.data(), message.size()));
    EXPECT_EQ(ReceiveUntilNul(child->Stream()), "hello");
    const pid_t helper = static_cast<pid_t>(std::atoi(ReceiveUntilNul(child->Stream()).c_str()));
    ASSERT_GT(helper, 0);
    EXPECT_FALSE(child->WaitForEnd(0));

    child->Kill();
    EXPECT_TRUE(child->WaitForEnd(kRealTimeLimitMs));
    char rest = 0;
    EXPECT_EQ(child->Stream().Receive(&rest, 1), 0);
    EXPECT_FALSE(child->Stream().SendAll("x", 1));
    EXPECT_TRUE(haldor::testing::ProcessEnds(helper));
}

TEST(PipedChild, AMissingProgramIsNamedAsSuch) {
    DWORD error = 0;
    EXPECT_EQ(PipedChild::Start({"/nonexistent/program"}, false, &error), nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A thread waiting for bytes is woken by Shutdown of its own end, so a reader can be stopped
// while the other side is silent.
TEST(StreamEnd, ShutdownWakesAWaitingReceive) {
    auto ends = MakeStreamPair();
    haldor::process_start::StreamEnd& ours = ends.first;
    ASSERT_TRUE(ours.Valid() && ends.second.Valid());
    ssize_t got = -2;
    std::thread reader([&ours, &got] {
        char byte = 0;
        got = ours.Receive(&byte, 1);
    });
    ours.Shutdown();
    reader.join();
    EXPECT_EQ(got, 0);
    EXPECT_FALSE(ours.SendAll("x", 1));
}

}  // namespace
