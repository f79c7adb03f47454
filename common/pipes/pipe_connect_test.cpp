#include "common/pipes/pipe_connect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/files/standard_error_testing.h"
#include "platform/ipc/ipc_testing.h"
#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"

namespace {

using haldor::ManualClock;
using haldor::testing::WaitForTimedWaits;
using haldor::testing::WaitingCall;

HANDLE const kUntouched = reinterpret_cast<HANDLE>(0x1234);

std::u16string UniqueName(const char* tag) {
    static int counter = 0;
    const std::string name = "\\\\.\\pipe\\connect-test-" + std::to_string(++counter) + "-" + tag;
    return std::u16string(name.begin(), name.end());
}

HANDLE OpenClientEnd(const std::u16string& name) {
    return CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
}

// How long one server poll waits for a client, and how long a failed attempt pauses.
constexpr ULONGLONG kPollMs = 200;
constexpr ULONGLONG kFailurePauseMs = 10;

// Every attempt here waits on the manual clock: a test steps it, or shows that the attempt
// returns without it.
class PipeConnectTest : public ::testing::Test {
protected:
    ~PipeConnectTest() override { CloseHandle(stop_); }

    // One attempt on its own thread, the manual clock stepped until it returns.
    HRESULT OpenSteppingTheClock(CJXPipesConnect& endpoint, HANDLE* pipe, const WCHAR* name,
                                 BOOL client) {
        WaitingCall call([&] { return endpoint.OpenPipe(pipe, name, client, stop_); });
        return call.ResultSteppingTheClock(kPollMs);
    }

    haldor::testing::Watchdog watchdog_;
    ManualClock clock_;
    HANDLE stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CJXPipesConnect endpoint_;
};

TEST_F(PipeConnectTest, ServerPollWithoutClientKeepsItsInstanceAndConnectsLater) {
    const std::u16string name = UniqueName("poll");
    HANDLE pipe = kUntouched;
    {
        WaitingCall poll([&] { return endpoint_.OpenPipe(&pipe, name.c_str(), FALSE, stop_); });
        ASSERT_TRUE(WaitForTimedWaits(1));
        ManualClock::Advance(kPollMs - 1);
        EXPECT_TRUE(poll.StillWaiting());
        ManualClock::Advance(1);
        EXPECT_EQ(poll.Result(), S_FALSE);
    }
    EXPECT_EQ(pipe, kUntouched);
    const HANDLE instance = endpoint_.PendingInstance();
    ASSERT_NE(instance, nullptr);

    EXPECT_EQ(OpenSteppingTheClock(endpoint_, &pipe, name.c_str(), FALSE), S_FALSE);
    EXPECT_EQ(endpoint_.PendingInstance(), instance) << "the next poll waits on the same instance";

    HANDLE client = OpenClientEnd(name);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    // A waiting client ends the poll without the clock moving.
    EXPECT_EQ(endpoint_.OpenPipe(&pipe, name.c_str(), FALSE, stop_), S_OK);
    EXPECT_EQ(pipe, instance);
    EXPECT_EQ(endpoint_.PendingInstance(), nullptr);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(client, "hi", 2, &written, nullptr));
    char buffer[2];
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(pipe, buffer, 2, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "hi");
    CloseHandle(client);
    CloseHandle(pipe);
}

TEST_F(PipeConnectTest, ClientWaitingBeforeTheInstanceConnectsAtOnce) {
    const std::u16string name = UniqueName("early-client");
    HANDLE first = kUntouched;
    ASSERT_EQ(OpenSteppingTheClock(endpoint_, &first, name.c_str(), FALSE), S_FALSE);
    HANDLE client = OpenClientEnd(name);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    HANDLE second = OpenClientEnd(name);  // waits in the listener for the next instance
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    ASSERT_EQ(endpoint_.OpenPipe(&first, name.c_str(), FALSE, stop_), S_OK);

    CJXPipesConnect other;
    HANDLE next = kUntouched;
    // Returns although the clock never moves.
    EXPECT_EQ(other.OpenPipe(&next, name.c_str(), FALSE, stop_), S_OK);
    EXPECT_NE(next, first);
    for (HANDLE h : {first, next, client, second}) {
        CloseHandle(h);
    }
}

TEST_F(PipeConnectTest, StopEventAbortsThePollAndKeepsTheInstanceForAClientThatComesMeanwhile) {
    const std::u16string name = UniqueName("stop");
    HANDLE pipe = kUntouched;
    ASSERT_EQ(OpenSteppingTheClock(endpoint_, &pipe, name.c_str(), FALSE), S_FALSE);
    ASSERT_NE(endpoint_.PendingInstance(), nullptr);
    SetEvent(stop_);
    // Returns although the clock never moves.
    EXPECT_EQ(endpoint_.OpenPipe(&pipe, name.c_str(), FALSE, stop_), E_ABORT);
    EXPECT_EQ(pipe, kUntouched);
    // While the caller attends to its stop, a client connects to the instance still pending.
    HANDLE client = OpenClientEnd(name);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    ResetEvent(stop_);
    EXPECT_EQ(endpoint_.OpenPipe(&pipe, name.c_str(), FALSE, stop_), S_OK);
    EXPECT_NE(pipe, kUntouched);
    CloseHandle(pipe);
    CloseHandle(client);
}

TEST_F(PipeConnectTest, AClientThatConnectsTogetherWithTheStopIsTaken) {
    const std::u16string name = UniqueName("stop-and-client");
    HANDLE pipe = kUntouched;
    ASSERT_EQ(OpenSteppingTheClock(endpoint_, &pipe, name.c_str(), FALSE), S_FALSE);
    HANDLE client = OpenClientEnd(name);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    SetEvent(stop_);
    // Taken at once when the connection was complete before the stop was seen; otherwise by
    // the next call, never dropped. The server end learns of the connection from the pipe
    // layer's I/O thread, whenever that runs: the next call waits for it with the clock still,
    // so only the connection can end its poll (a dropped client would hold it until the
    // watchdog fails the test), where moving the clock could end the poll first.
    HRESULT hr = endpoint_.OpenPipe(&pipe, name.c_str(), FALSE, stop_);
    if (hr == E_ABORT) {
        ResetEvent(stop_);
        hr = endpoint_.OpenPipe(&pipe, name.c_str(), FALSE, stop_);
    }
    EXPECT_EQ(hr, S_OK);
    EXPECT_NE(pipe, kUntouched);
    CloseHandle(pipe);
    CloseHandle(client);
}

TEST_F(PipeConnectTest, ClosePipeAfterAStopClosesTheInstance) {
    const std::u16string name = UniqueName("stop-close");
    HANDLE pipe = kUntouched;
    ASSERT_EQ(OpenSteppingTheClock(endpoint_, &pipe, name.c_str(), FALSE), S_FALSE);
    SetEvent(stop_);
    EXPECT_EQ(endpoint_.OpenPipe(&pipe, name.c_str(), FALSE, stop_), E_ABORT);
    endpoint_.ClosePipe();
    EXPECT_EQ(endpoint_.PendingInstance(), nullptr);
    EXPECT_EQ(OpenClientEnd(name), INVALID_HANDLE_VALUE) << "no instance serves the name now";
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(PipeConnectTest, ClosePipeWithoutPendingInstanceDoesNothing) {
    endpoint_.ClosePipe();
    EXPECT_EQ(endpoint_.PendingInstance(), nullptr);
    const std::u16string name = UniqueName("close");
    HANDLE pipe = kUntouched;
    ASSERT_EQ(OpenSteppingTheClock(endpoint_, &pipe, name.c_str(), FALSE), S_FALSE);
    endpoint_.ClosePipe();
    endpoint_.ClosePipe();
    EXPECT_EQ(endpoint_.PendingInstance(), nullptr);
    EXPECT_EQ(OpenClientEnd(name), INVALID_HANDLE_VALUE);
}

TEST_F(PipeConnectTest, ClientOpensAServedPipe) {
    const std::u16string name = UniqueName("client");
    HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, 0,
                                     PIPE_UNLIMITED_INSTANCES, 512, 512, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    HANDLE pipe = kUntouched;
    ASSERT_EQ(endpoint_.OpenPipe(&pipe, name.c_str(), TRUE, stop_), S_OK);
    EXPECT_NE(pipe, kUntouched);
    DWORD serverPid = 0;
    EXPECT_TRUE(GetNamedPipeServerProcessId(pipe, &serverPid));
    CloseHandle(pipe);
    CloseHandle(server);
}

TEST_F(PipeConnectTest, ClientErrorsComeBackAsHresultsAfterAPause) {
    struct Case {
        const char* what;
        HRESULT expected;
    };
    const Case cases[] = {
        {"missing", MakeHresult(0x80070002)},
        {"busy", HRESULT_FROM_WIN32(ERROR_PIPE_BUSY)},
    };
    for (const Case& c : cases) {
        const std::u16string name = UniqueName(c.what);
        std::optional<ipc_testing::ScopedDeadPipeServer> dead;
        if (c.expected == HRESULT_FROM_WIN32(ERROR_PIPE_BUSY)) {
            dead.emplace(name.c_str());
        }
        HANDLE pipe = kUntouched;
        WaitingCall attempt([&] { return endpoint_.OpenPipe(&pipe, name.c_str(), TRUE, stop_); });
        ASSERT_TRUE(WaitForTimedWaits(1)) << c.what;
        ManualClock::Advance(kFailurePauseMs - 1);
        EXPECT_TRUE(attempt.StillWaiting()) << c.what << ": a failed attempt pauses first";
        EXPECT_EQ(attempt.ResultSteppingTheClock(kFailurePauseMs), c.expected) << c.what;
        EXPECT_EQ(pipe, kUntouched) << c.what;
    }
}

TEST_F(PipeConnectTest, ServerErrorsComeBackAsHresults) {
    HANDLE pipe = kUntouched;
    EXPECT_EQ(OpenSteppingTheClock(endpoint_, &pipe, u"not a pipe name", FALSE),
              HRESULT_FROM_WIN32(ERROR_INVALID_NAME));
    EXPECT_EQ(pipe, kUntouched);
    EXPECT_EQ(endpoint_.PendingInstance(), nullptr);
    EXPECT_EQ(endpoint_.OpenPipe(nullptr, u"\\\\.\\pipe\\x", FALSE, stop_), E_POINTER);
}

TEST_F(PipeConnectTest, SecurityModeRequestIsRecordedWithTheInstance) {
    struct Case {
        DWORD mode;
        const WCHAR* sidText;
        bool defaultSecurity;
        std::vector<PipeAccessEntry> entries;
    };
    const Case cases[] = {
        {0, u"", false, {{u"S-1-1-0", GENERIC_READ | GENERIC_WRITE}}},
        {1, u"", true, {}},
        {2, u"", true, {}},
        {3,
         u"S-1-5-21-7-8-9-1001",
         false,
         {{u"S-1-1-0", GENERIC_ALL}, {u"S-1-5-21-7-8-9-1001", GENERIC_ALL}}},
        {3, u"", true, {}},
        {3, u"S-1-5-bad", true, {}},
        {4, u"", true, {}},
    };
    for (const Case& c : cases) {
        CJXPipesConnect endpoint;
        endpoint.m_securityMode = c.mode;
        endpoint.m_capabilityName = u"someCapability";
        endpoint.m_sidText = c.sidText;
        const std::u16string name = UniqueName("security");
        HANDLE pipe = kUntouched;
        ASSERT_EQ(OpenSteppingTheClock(endpoint, &pipe, name.c_str(), FALSE), S_FALSE);
        const auto recorded = ipc_testing::RequestedPipeAccess(name.c_str());
        ASSERT_TRUE(recorded.has_value());
        EXPECT_EQ(recorded->defaultSecurity, c.defaultSecurity) << c.mode;
        EXPECT_EQ(recorded->entries, c.entries) << c.mode;
        EXPECT_EQ(endpoint.m_securityMode, c.mode);
    }
}

TEST(LogWin32Failure, WritesOneLineCutAt127Characters) {
    struct Case {
        std::u16string what;
        std::string text;  // the logged text after the time stamp
    };
    const std::u16string fits(116, u'x');    // "x...x failed: 2\n" is 127 characters
    const std::u16string filled(117, u'y');  // 128 characters: the line feed is cut and added
    const Case cases[] = {
        {u"MOpen", "MOpen failed: 2\n"},
        {u"MOpenMap", "MOpenMap failed: 4294967295\n"},
        {fits, std::string(116, 'x') + " failed: 2\n"},
        {filled, std::string(117, 'y') + " failed: 2\n"},
        {std::u16string(300, u'z'), std::string(127, 'z') + "\n"},
    };
    for (const Case& c : cases) {
        standard_error_testing::StandardErrorCapture capture;
        LogWin32Failure(c.what.c_str(), c.what == u"MOpenMap" ? 0xFFFFFFFF : 2);
        const std::string written = capture.Captured();
        const std::size_t stampEnd = written.find("] ");
        ASSERT_NE(stampEnd, std::string::npos) << written;
        EXPECT_EQ(written.substr(stampEnd + 2), c.text);
    }
}

}  // namespace
