#include "platform/files/standard_error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/files/standard_error_testing.h"

namespace {

using standard_error_testing::StandardErrorCapture;

TEST(StandardErrorTest, WritesExactlyTheGivenBytes) {
    StandardErrorCapture capture;
    const std::string bytes("line\0with nul\n", 14);
    EXPECT_TRUE(WriteStandardError(bytes.data(), 5));
    EXPECT_TRUE(WriteStandardError(bytes.data(), bytes.size()));
    EXPECT_EQ(capture.Captured(), std::string("line\0", 5) + bytes);
}

TEST(StandardErrorTest, NothingToWriteWritesNothing) {
    StandardErrorCapture capture;
    EXPECT_TRUE(WriteStandardError(nullptr, 0));
    EXPECT_TRUE(WriteStandardError("abc", 0));
    EXPECT_FALSE(WriteStandardError(nullptr, 3));
    EXPECT_EQ(capture.Captured(), "");
}

TEST(StandardErrorTest, FollowsDescriptorTwoWhenItIsReplaced) {
    StandardErrorCapture outer;
    WriteStandardError("outer 1\n", 8);
    {
        StandardErrorCapture inner;
        WriteStandardError("inner\n", 6);
        EXPECT_EQ(inner.Captured(), "inner\n");
    }
    WriteStandardError("outer 2\n", 8);
    EXPECT_EQ(outer.Captured(), "outer 1\nouter 2\n");
}

TEST(StandardErrorTest, ClosedDescriptorIsAFailure) {
    StandardErrorCapture capture;
    ASSERT_EQ(close(2), 0);
    EXPECT_FALSE(WriteStandardError("lost\n", 5));
}

}  // namespace
