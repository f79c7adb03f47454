#include "platform/files/debug_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/debug_output_testing.h"
#include "platform/files/standard_error_testing.h"

namespace {

using debug_output_testing::DebugOutputRecorder;
using standard_error_testing::StandardErrorCapture;

TEST(DebugOutputTest, RecorderTakesEachTextInOrder) {
    DebugOutputRecorder recorder;
    OutputDebugStringA("one\n");
    OutputDebugStringA(nullptr);
    OutputDebugStringA("two\n");
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"one\n", "two\n"}));
}

TEST(DebugOutputTest, DoesNotWriteToWhateverIsStandardErrorNow) {
    // The log capture makes descriptor 2 its own pipe; debugger output written there would be
    // captured again and again.
    StandardErrorCapture capture;
    OutputDebugStringA("debug output test line\n");
    EXPECT_EQ(capture.Captured(), "");
}

}  // namespace
