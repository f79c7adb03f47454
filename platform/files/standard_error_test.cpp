#include "platform/files/standard_error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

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

// Descriptor 2 as the write end of a pipe while it lives, as a log capture makes it.
class StandardErrorPipe {
public:
    StandardErrorPipe() {
        EXPECT_EQ(pipe(ends_), 0);
        saved_ = dup(STDERR_FILENO);
        EXPECT_EQ(dup2(ends_[1], STDERR_FILENO), STDERR_FILENO);
    }
    ~StandardErrorPipe() {
        dup2(saved_, STDERR_FILENO);
        for (int fd : {saved_, ends_[0], ends_[1]}) {
            close(fd);
        }
    }
    int reader() const { return ends_[0]; }
    int Pending() const {
        int pending = 0;
        ioctl(ends_[0], FIONREAD, &pending);
        return pending;
    }

private:
    int ends_[2] = {-1, -1};
    int saved_ = -1;
};

TEST(StandardErrorTest, WaitingForEarlierWritesEndsOnlyOnceTheyAreWritten) {
    StandardErrorPipe pipe;
    const int capacity = fcntl(pipe.reader(), F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    const std::string line(static_cast<std::size_t>(capacity) * 8, 'x');
    std::thread writer([&] { EXPECT_TRUE(WriteStandardError(line.data(), line.size())); });
    // A full pipe: the writer is in its write, blocked until the reader makes room.
    while (pipe.Pending() < capacity) {
        std::this_thread::yield();
    }
    std::atomic<std::size_t> read{0};
    std::atomic<std::size_t> readWhenWaited{0};
    std::atomic<bool> waiting{false};
    std::thread waiter([&] {
        waiting = true;
        WaitForEarlierStandardErrorWrites();
        readWhenWaited = read.load();
    });
    // Nothing is read before the wait begins, so the wait cannot end before the reader ran.
    while (!waiting) {
        std::this_thread::yield();
    }
    std::vector<char> chunk(4096);
    while (read < line.size()) {
        const ssize_t got = ::read(pipe.reader(), chunk.data(), chunk.size());
        ASSERT_GT(got, 0);
        read += static_cast<std::size_t>(got);
    }
    writer.join();
    waiter.join();
    // The write had ended: all was read by then but what the pipe held and the one read that
    // had taken its bytes without counting them yet.
    EXPECT_GE(readWhenWaited.load(),
              line.size() - static_cast<std::size_t>(capacity) - chunk.size());
}

TEST(StandardErrorTest, WaitingWithNoWriteInFlightEndsAtOnce) {
    StandardErrorCapture capture;
    WaitForEarlierStandardErrorWrites();
    EXPECT_TRUE(WriteStandardError("after\n", 6));
    WaitForEarlierStandardErrorWrites();
    EXPECT_EQ(capture.Captured(), "after\n");
}

}  // namespace
