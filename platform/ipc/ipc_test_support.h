// Helpers for the pipe and section tests. Test code only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/clock/test_watchdog.h"
#include "platform/ipc/named_pipes.h"
#include "platform/ipc/overlapped_io.h"
#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"

extern char** environ;

namespace ipc_test {

// Real-time limit for anything a test waits for that should come at once.
constexpr DWORD kLimitMs = haldor::testing::kRealTimeLimitMs;

// "\\.\pipe\ipc-test-<n>-<tag>": a name no other test of this process uses.
inline std::u16string UniquePipeName(const char* tag) {
    static int counter = 0;
    std::string name = "\\\\.\\pipe\\ipc-test-" + std::to_string(++counter) + "-" + tag;
    return std::u16string(name.begin(), name.end());
}

inline HANDLE CreateServer(const std::u16string& name) {
    return CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, 0,
                            PIPE_UNLIMITED_INSTANCES, 512, 512, 0, nullptr);
}

inline HANDLE OpenClient(const std::u16string& name) {
    return CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
}

// A server instance with a client connected to it, closed at the end.
struct ConnectedPair {
    explicit ConnectedPair(const char* tag) : name(UniquePipeName(tag)) {
        server = CreateServer(name);
        EXPECT_NE(server, INVALID_HANDLE_VALUE);
        client = OpenClient(name);
        EXPECT_NE(client, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_PIPE_CONNECTED);
    }
    // A test that closed one end sets it to null.
    ~ConnectedPair() {
        if (client != nullptr) {
            CloseHandle(client);
        }
        CloseHandle(server);
    }
    ConnectedPair(const ConnectedPair&) = delete;
    ConnectedPair& operator=(const ConnectedPair&) = delete;

    std::u16string name;
    HANDLE server;
    HANDLE client;
};

// A manual-reset event, closed at the end.
struct Event {
    Event() : handle(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Event() { CloseHandle(handle); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    bool IsSet() const { return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0; }

    HANDLE handle;
};

// Writes all of `text` with plain (waiting) writes.
inline void WriteAll(HANDLE pipe, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(pipe, text.data() + done, static_cast<DWORD>(text.size() - done),
                              &written, nullptr))
            << GetLastError();
        done += written;
    }
}

// One read of at most `size` bytes into `buffer`, waiting at most kLimitMs: ERROR_SUCCESS with
// *read set, the read's error, or ERROR_TIMEOUT (the read cancelled) when nothing came.
inline DWORD BoundedRead(HANDLE pipe, char* buffer, DWORD size, DWORD* read) {
    Event done;
    OVERLAPPED overlapped{};
    overlapped.hEvent = done.handle;
    *read = 0;
    if (!ReadFile(pipe, buffer, size, read, &overlapped)) {
        if (GetLastError() != ERROR_IO_PENDING) {
            return GetLastError();
        }
        if (WaitForSingleObject(done.handle, kLimitMs) != WAIT_OBJECT_0) {
            CancelIo(pipe);
            return ERROR_TIMEOUT;
        }
        if (!GetOverlappedResult(pipe, &overlapped, read, TRUE)) {
            return GetLastError();
        }
    }
    return ERROR_SUCCESS;
}

// Reads exactly `count` bytes; a read that fails or does not come in time fails the test.
inline std::string ReadExactly(HANDLE pipe, std::size_t count) {
    std::string text;
    char buffer[4096];
    while (text.size() < count) {
        DWORD read = 0;
        const DWORD want = static_cast<DWORD>(std::min(sizeof buffer, count - text.size()));
        const DWORD error = BoundedRead(pipe, buffer, want, &read);
        if (error != ERROR_SUCCESS) {
            ADD_FAILURE() << "read failed: " << error;
            break;
        }
        text.append(buffer, read);
    }
    return text;
}

// The error that ends the next read, for a pipe whose peer is expected to be gone.
inline DWORD ReadError(HANDLE pipe) {
    char byte;
    DWORD read = 0;
    return BoundedRead(pipe, &byte, 1, &read);
}

// Waits until `pipe` holds at least `count` bytes; false when they did not come in time.
inline bool WaitUntilAvailable(HANDLE pipe, DWORD count) {
    return haldor::testing::WaitUntil([&] {
        DWORD available = 0;
        return PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available >= count;
    });
}

// The peer program's command line, for a haldor::testing::ChildProcess (the ipc test executable
// knows the peer's path).
inline std::vector<std::string> PeerCommand(const char* mode, const std::u16string& pipeName) {
    return {HALDOR_IPC_PEER_PATH, mode, std::string(pipeName.begin(), pipeName.end())};
}

}  // namespace ipc_test
