#include "platform/ipc/overlapped_io.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ipc/ipc_test_support.h"
#include "platform/ipc/named_pipes.h"

namespace {

using ipc_test::ConnectedPair;
using ipc_test::Event;
using ipc_test::kLimitMs;

TEST(OverlappedIo, PendingReadCompletesWhenDataArrivesAndSignalsItsEvent) {
    ConnectedPair pair("pending-read");
    Event stop;
    Event readDone;
    OVERLAPPED overlapped{};
    overlapped.hEvent = readDone.handle;
    SetEvent(readDone.handle);  // starting the read resets it
    char buffer[16] = {};
    DWORD read = 0;
    EXPECT_FALSE(ReadFile(pair.server, buffer, sizeof buffer, &read, &overlapped));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    EXPECT_FALSE(readDone.IsSet());
    EXPECT_FALSE(HasOverlappedIoCompleted(&overlapped));

    ipc_test::WriteAll(pair.client, "abc");
    // The way a connection's I/O thread waits: stop first, then its read.
    HANDLE waits[] = {stop.handle, readDone.handle};
    ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, kLimitMs), WAIT_OBJECT_0 + 1);
    EXPECT_TRUE(GetOverlappedResult(pair.server, &overlapped, &read, FALSE));
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(std::string(buffer, read), "abc");
}

TEST(OverlappedIo, ReadOfWaitingDataCompletesAtOnce) {
    ConnectedPair pair("immediate-read");
    ipc_test::WriteAll(pair.client, "hello");
    ASSERT_TRUE(ipc_test::WaitUntilAvailable(pair.server, 5));
    Event readDone;
    OVERLAPPED overlapped{};
    overlapped.hEvent = readDone.handle;
    char buffer[3];
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(pair.server, buffer, sizeof buffer, &read, &overlapped));
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(std::string(buffer, read), "hel");
    EXPECT_TRUE(readDone.IsSet());
    EXPECT_EQ(overlapped.InternalHigh, 3u);
    // A zero-byte read completes at once too, with nothing taken.
    EXPECT_TRUE(ReadFile(pair.server, buffer, 0, &read, &overlapped));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(ipc_test::ReadExactly(pair.server, 2), "lo");
}

TEST(OverlappedIo, PeekCountsWithoutTaking) {
    ConnectedPair pair("peek");
    DWORD available = 99;
    DWORD peeked = 99;
    EXPECT_TRUE(PeekNamedPipe(pair.server, nullptr, 0, nullptr, &available, nullptr));
    EXPECT_EQ(available, 0u);

    ipc_test::WriteAll(pair.client, "12345");
    ASSERT_TRUE(ipc_test::WaitUntilAvailable(pair.server, 5));
    char buffer[3];
    DWORD left = 99;
    EXPECT_TRUE(PeekNamedPipe(pair.server, buffer, sizeof buffer, &peeked, &available, &left));
    EXPECT_EQ(peeked, 3u);
    EXPECT_EQ(available, 5u);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(std::string(buffer, peeked), "123");
    EXPECT_EQ(ipc_test::ReadExactly(pair.server, 5), "12345");
}

TEST(OverlappedIo, PeerCloseBreaksThePipe) {
    ConnectedPair pair("peer-close");
    Event readDone;
    OVERLAPPED overlapped{};
    overlapped.hEvent = readDone.handle;
    char buffer[8];
    DWORD read = 0;
    ASSERT_FALSE(ReadFile(pair.server, buffer, sizeof buffer, &read, &overlapped));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    ipc_test::WriteAll(pair.client, "last");
    ASSERT_EQ(WaitForSingleObject(readDone.handle, kLimitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(GetOverlappedResult(pair.server, &overlapped, &read, TRUE));

    CloseHandle(pair.client);
    pair.client = nullptr;
    EXPECT_FALSE(ReadFile(pair.server, buffer, sizeof buffer, &read, &overlapped));
    EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
    DWORD available = 0;
    EXPECT_FALSE(PeekNamedPipe(pair.server, nullptr, 0, nullptr, &available, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(pair.server, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NO_DATA);
}

TEST(OverlappedIo, PendingReadEndsWithBrokenPipeWhenThePeerCloses) {
    ConnectedPair pair("peer-close-pending");
    Event readDone;
    OVERLAPPED overlapped{};
    overlapped.hEvent = readDone.handle;
    char buffer[8];
    DWORD read = 0;
    ASSERT_FALSE(ReadFile(pair.server, buffer, sizeof buffer, &read, &overlapped));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    CloseHandle(pair.client);
    pair.client = nullptr;
    ASSERT_EQ(WaitForSingleObject(readDone.handle, kLimitMs), WAIT_OBJECT_0);
    EXPECT_FALSE(GetOverlappedResult(pair.server, &overlapped, &read, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
}

TEST(OverlappedIo, CancelAndCloseEndPendingReads) {
    ConnectedPair pair("cancel-read");
    Event readDone;
    OVERLAPPED overlapped{};
    overlapped.hEvent = readDone.handle;
    char buffer[8];
    DWORD read = 0;
    ASSERT_FALSE(ReadFile(pair.client, buffer, sizeof buffer, &read, &overlapped));
    EXPECT_TRUE(CancelIo(pair.client));
    EXPECT_TRUE(readDone.IsSet());
    EXPECT_FALSE(GetOverlappedResult(pair.client, &overlapped, &read, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);

    // Closing the handle cancels as well; data sent afterwards never reaches the buffer.
    ASSERT_FALSE(ReadFile(pair.client, buffer, sizeof buffer, &read, &overlapped));
    CloseHandle(pair.client);
    pair.client = nullptr;
    EXPECT_TRUE(readDone.IsSet());
    EXPECT_EQ(overlapped.Internal, ERROR_OPERATION_ABORTED);
}

TEST(OverlappedIo, LargeWritesCompleteInPartsAndKeepEveryByte) {
    ConnectedPair pair("large-write");
    std::string sent(16 << 20, '\0');  // more than the enlarged socket buffers hold
    for (std::size_t i = 0; i < sent.size(); ++i) {
        sent[i] = static_cast<char>(i * 7 + i / 251);
    }
    std::string received;
    std::thread reader([&] { received = ipc_test::ReadExactly(pair.client, sent.size()); });

    Event writeDone;
    OVERLAPPED overlapped{};
    overlapped.hEvent = writeDone.handle;
    std::size_t done = 0;
    int pendingWrites = 0;
    while (done < sent.size()) {
        DWORD written = 0;
        if (!WriteFile(pair.server, sent.data() + done, static_cast<DWORD>(sent.size() - done),
                       &written, &overlapped)) {
            ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
            ++pendingWrites;
            ASSERT_EQ(WaitForSingleObject(writeDone.handle, kLimitMs), WAIT_OBJECT_0);
            ASSERT_TRUE(GetOverlappedResult(pair.server, &overlapped, &written, FALSE));
        }
        ASSERT_GT(written, 0u);
        done += written;
    }
    reader.join();
    EXPECT_GT(pendingWrites, 0) << "16 MiB does not fit the socket at once";
    EXPECT_TRUE(received == sent);
}

TEST(OverlappedIo, WrongHandlesAndArgumentsFailCleanly) {
    ConnectedPair pair("bad-arguments");
    Event notAPipe;
    char buffer[4];
    DWORD count = 0;
    EXPECT_FALSE(ReadFile(notAPipe.handle, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(WriteFile(nullptr, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(ipc_test::BoundedRead(pair.client, nullptr, 4, &count), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(GetOverlappedResult(pair.client, nullptr, &count, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(CancelIo(notAPipe.handle));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    HANDLE unconnected = ipc_test::CreateServer(ipc_test::UniquePipeName("unconnected"));
    EXPECT_EQ(ipc_test::ReadError(unconnected), ERROR_PIPE_NOT_CONNECTED);
    CloseHandle(unconnected);
}

}  // namespace
