// Throughput of a pipe connection, with a bare Unix socket pair moving the same frames as the
// yardstick: 8 MiB frames (bytes per second) and 64-byte messages (messages per second).
// The connection figures include everything a user pays: queueing, the I/O threads of both
// ends, framing and the parse of each received body.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/pipes/pipe_connection.h"
#include "platform/kernel/events.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"

namespace {

constexpr UINT kLargeFrameBody = 8u << 20;
constexpr int kLargeFramesPerRound = 8;
constexpr UINT kSmallMessageBody = 64;
constexpr int kSmallMessagesPerRound = 2000;
constexpr DWORD kRoundLimitMs = 60000;

// Counts what arrives and signals once a round's count is reached.
class CountingConnection : public CJXPipesConn {
public:
    CountingConnection() : CJXPipesConn(0), m_done(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~CountingConnection() override {
        Disconnect(0);
        CloseHandle(m_done);
    }

    HRESULT OnMessage(const WCHAR*, const BYTE* payload, UINT length) override {
        benchmark::DoNotOptimize(payload);
        if (++m_received == m_expected.load()) {
            SetEvent(m_done);
        }
        return S_OK;
    }
    void OnConnect() override { m_linked = true; }

    void ExpectRound(int messages) {
        m_received = 0;
        m_expected = messages;
    }
    bool WaitRound() { return WaitForSingleObject(m_done, kRoundLimitMs) == WAIT_OBJECT_0; }
    bool Linked() const { return m_linked.load(); }

private:
    HANDLE m_done;
    std::atomic<int> m_received{0};
    std::atomic<int> m_expected{-1};
    std::atomic<bool> m_linked{false};
};

// A connected pair of connections on a fresh pipe name.
struct ConnectionPair {
    ConnectionPair() {
        static int counter = 0;
        const std::string name = "\\\\.\\pipe\\haldor-bench-" +
                                 std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(++counter);
        const std::u16string wide(name.begin(), name.end());
        receiver.Listen(wide.c_str(), 0, 0);
        sender.Listen(wide.c_str(), 0, 1);
        while (!receiver.Linked() || !sender.Linked()) {
            std::this_thread::yield();
        }
    }

    CountingConnection receiver;
    CountingConnection sender;
};

ComPtr<CJXPipesMsg> MessageOfBodySize(UINT bodySize) {
    ComPtr<CJXPipesMsg> message(new CJXPipesMsg);
    BYTE* payload = nullptr;
    // "frame" and its NUL take 12 bytes after the tag.
    message->SetHeader(u"frame", bodySize - 16, &payload);
    std::memset(payload, 0x5A, bodySize - 16);
    return message;
}

void ConnectionLargeFrames(benchmark::State& state) {
    ConnectionPair pair;
    ComPtr<CJXPipesMsg> frame = MessageOfBodySize(kLargeFrameBody);
    for (auto _ : state) {
        pair.receiver.ExpectRound(kLargeFramesPerRound);
        for (int i = 0; i < kLargeFramesPerRound; ++i) {
            pair.sender.Send(frame.Get());
        }
        if (!pair.receiver.WaitRound()) {
            state.SkipWithError("frames did not arrive");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kLargeFramesPerRound * (kLargeFrameBody + 4));
}
BENCHMARK(ConnectionLargeFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void ConnectionSmallMessages(benchmark::State& state) {
    ConnectionPair pair;
    const BYTE payload[kSmallMessageBody - 8] = {};
    for (auto _ : state) {
        pair.receiver.ExpectRound(kSmallMessagesPerRound);
        for (int i = 0; i < kSmallMessagesPerRound; ++i) {
            // "m" and its NUL take 4 bytes after the tag: 64-byte bodies.
            pair.sender.SendData(u"m", sizeof payload, payload);
        }
        if (!pair.receiver.WaitRound()) {
            state.SkipWithError("messages did not arrive");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kSmallMessagesPerRound);
}
BENCHMARK(ConnectionSmallMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the same frames (length prefix, then body) through a blocking socket pair,
// one thread writing and one reading exactly.
bool WriteAll(int fd, const BYTE* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, BYTE* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = read(fd, data, size);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void SocketPairFrames(benchmark::State& state, UINT bodySize, int framesPerRound) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        state.SkipWithError("socketpair failed");
        return;
    }
    std::vector<BYTE> frame(4 + bodySize, 0x5A);
    std::memcpy(frame.data(), &bodySize, 4);
    std::vector<BYTE> received(bodySize);
    for (auto _ : state) {
        std::thread writer([&] {
            for (int i = 0; i < framesPerRound; ++i) {
                WriteAll(fds[0], frame.data(), frame.size());
            }
        });
        for (int i = 0; i < framesPerRound; ++i) {
            UINT length = 0;
            ReadAll(fds[1], reinterpret_cast<BYTE*>(&length), 4);
            ReadAll(fds[1], received.data(), length);
        }
        writer.join();
    }
    close(fds[0]);
    close(fds[1]);
}

void SocketPairLargeFrames(benchmark::State& state) {
    SocketPairFrames(state, kLargeFrameBody, kLargeFramesPerRound);
    state.SetBytesProcessed(state.iterations() * kLargeFramesPerRound * (kLargeFrameBody + 4));
}
BENCHMARK(SocketPairLargeFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void SocketPairSmallMessages(benchmark::State& state) {
    SocketPairFrames(state, kSmallMessageBody, kSmallMessagesPerRound);
    state.SetItemsProcessed(state.iterations() * kSmallMessagesPerRound);
}
BENCHMARK(SocketPairSmallMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
