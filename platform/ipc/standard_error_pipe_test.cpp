#include "platform/ipc/standard_error_pipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/files/standard_error.h"
#include "platform/files/standard_error_testing.h"
#include "platform/ipc/ipc_test_support.h"

namespace haldor::ipc {
namespace {

using ipc_test::ConnectedPair;
using standard_error_testing::StandardErrorCapture;

std::string ReadFromServer(HANDLE server, DWORD count) {
    std::string bytes(count, '\0');
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(server, bytes.data(), count, &got, nullptr));
    bytes.resize(got);
    return bytes;
}

TEST(StandardErrorPipeTest, StandardErrorReachesThePipeUntilRestored) {
    StandardErrorCapture before;
    ConnectedPair pair("stderr");
    kernel::UniqueFd saved;
    ASSERT_EQ(RedirectStandardErrorToPipe(pair.client, &saved), ERROR_SUCCESS);
    ASSERT_TRUE(WriteStandardError("into the pipe\n", 14));
    EXPECT_EQ(ReadFromServer(pair.server, 14), "into the pipe\n");

    RestoreStandardError(&saved);
    EXPECT_FALSE(saved.valid());
    ASSERT_TRUE(WriteStandardError("back\n", 5));
    EXPECT_EQ(before.Captured(), "back\n");
    RestoreStandardError(&saved);  // nothing saved: nothing changes
    ASSERT_TRUE(WriteStandardError("still\n", 6));
    EXPECT_EQ(before.Captured(), "back\nstill\n");
}

TEST(StandardErrorPipeTest, AWriterWaitsForTheReaderWhileThePipeIsFull) {
    StandardErrorCapture before;
    ConnectedPair pair("stderr-full");
    kernel::UniqueFd saved;
    ASSERT_EQ(RedirectStandardErrorToPipe(pair.client, &saved), ERROR_SUCCESS);
    // Far more than the pipe holds: the one write can only end once the reader took most of it.
    std::string line(16 << 20, 'x');
    line.back() = '\n';
    std::atomic<bool> done{false};
    bool written = false;
    std::thread writer([&] {
        written = WriteStandardError(line.data(), line.size());
        done = true;
    });
    // Reads what arrives until the writer has given up or finished and nothing is left.
    std::string received;
    for (;;) {
        const bool writerDone = done;
        DWORD available = 0;
        ASSERT_TRUE(PeekNamedPipe(pair.server, nullptr, 0, nullptr, &available, nullptr));
        if (available > 0) {
            received += ReadFromServer(pair.server, available);
        } else if (writerDone) {
            break;
        } else {
            std::this_thread::yield();
        }
    }
    writer.join();
    RestoreStandardError(&saved);
    EXPECT_TRUE(written);
    EXPECT_TRUE(received == line);
    EXPECT_EQ(before.Captured(), "");
}

TEST(StandardErrorPipeTest, RefusesHandlesThatAreNoClientEnd) {
    StandardErrorCapture before;
    ConnectedPair pair("stderr-refused");
    ipc_test::Event event;
    for (HANDLE handle : {pair.server, event.handle, static_cast<HANDLE>(nullptr)}) {
        kernel::UniqueFd saved;
        EXPECT_EQ(RedirectStandardErrorToPipe(handle, &saved), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(saved.valid());
    }
    ASSERT_TRUE(WriteStandardError("kept\n", 5));
    EXPECT_EQ(before.Captured(), "kept\n");
}

}  // namespace
}  // namespace haldor::ipc
