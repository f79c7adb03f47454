// Frames a second from an in-game overlay page to the client reading its pipe, at 1280 x 720 and
// 1920 x 1080: each frame as the page's frame callback hands it on (its one copy into a message,
// kept as the newest frame and queued for the connected client) and read whole at the other end
// before the next is painted, as a client that keeps up reads them; the bare pipe connection
// moving one ready-made frame of the same size the same way is the yardstick.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/pipes/pipe_connection.h"
#include "platform/kernel/events.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"
#include "special/cef_pipe_provider.h"

namespace {

constexpr int kFramesPerRound = 30;
constexpr DWORD kRoundLimitMs = 60000;

// The overlay client: counts the frames that arrive whole.
class ReadingClient : public CJXPipesConn {
public:
    ReadingClient() : CJXPipesConn(0), m_done(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~ReadingClient() override {
        Disconnect(0);
        CloseHandle(m_done);
    }

    HRESULT OnMessage(const WCHAR*, const BYTE* payload, UINT) override {
        benchmark::DoNotOptimize(payload);
        if (++m_received == m_expected.load()) {
            SetEvent(m_done);
        }
        return S_OK;
    }
    void ExpectRound(int frames) {
        m_received = 0;
        m_expected = frames;
    }
    bool WaitRound() { return WaitForSingleObject(m_done, kRoundLimitMs) == WAIT_OBJECT_0; }

private:
    HANDLE m_done;
    std::atomic<int> m_received{0};
    std::atomic<int> m_expected{-1};
};

std::u16string FreshPipeName() {
    static int counter = 0;
    const std::string name = "\\\\.\\pipe\\haldor-overlay-bench-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++counter);
    return std::u16string(name.begin(), name.end());
}

// The page's pipe and frame callback, with a client connected to the pipe; the client got the
// frame kept for it.
struct OverlayPipe {
    OverlayPipe() {
        const std::u16string name = FreshPipeName();
        page->Listen(name.c_str(), 1, 0);
        painter->SetConnection(page.Get());
        const std::vector<BYTE> pixel(4, 0);
        painter->OnPaint(pixel.data(), 1, 1);
        client->ExpectRound(1);
        client->Listen(name.c_str(), 0, 1);
        linked = client->WaitRound();
    }
    ~OverlayPipe() {
        painter->SetConnection(nullptr);
        client->Disconnect(0);
        page->Disconnect(0);
    }

    ComPtr<CCefPipeProviderConnPipe> page{new CCefPipeProviderConnPipe()};
    ComPtr<CCefPipeProviderRenderCB> painter{new CCefPipeProviderRenderCB()};
    ComPtr<ReadingClient> client{new ReadingClient()};
    bool linked = false;
};

// Rounds of frames of the benchmark's size, each read whole by the client before `send` sends
// the next; the frames a second in the counter "frames/s".
template <class Send>
void RunFrameRounds(benchmark::State& state, OverlayPipe& pipe, Send send) {
    if (!pipe.linked) {
        state.SkipWithError("the client did not connect");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerRound; ++i) {
            pipe.client->ExpectRound(1);
            send();
            if (!pipe.client->WaitRound()) {
                state.SkipWithError("a frame did not arrive");
                return;
            }
        }
    }
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kFramesPerRound), benchmark::Counter::kIsRate);
}

std::vector<BYTE> Pixels(const benchmark::State& state) {
    return std::vector<BYTE>(static_cast<std::size_t>(state.range(0) * state.range(1) * 4), 0x5A);
}

void OverlayPageFrames(benchmark::State& state) {
    const LONG width = static_cast<LONG>(state.range(0));
    const LONG height = static_cast<LONG>(state.range(1));
    const std::vector<BYTE> pixels = Pixels(state);
    OverlayPipe pipe;
    RunFrameRounds(state, pipe, [&] { pipe.painter->OnPaint(pixels.data(), width, height); });
}
BENCHMARK(OverlayPageFrames)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The yardstick: one frame of the same size, made once, through the bare connection.
void BareConnectionFrames(benchmark::State& state) {
    const std::vector<BYTE> pixels = Pixels(state);
    const ComPtr<CJXPipesMsg> frame(new CJXPipesMsg());
    WriteFrameMessage(*frame, pixels.data(), static_cast<LONG>(state.range(0)),
                      static_cast<LONG>(state.range(1)));
    OverlayPipe pipe;
    RunFrameRounds(state, pipe, [&] { pipe.page->Send(frame.Get()); });
}
BENCHMARK(BareConnectionFrames)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
