// Message-loop throughput: posting within one thread, posting across two threads, and
// SendMessage round trips across threads.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/kernel/threads.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_functions.h"

namespace {

LRESULT EchoProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == WM_APP ? static_cast<LRESULT>(wParam + 1)
                             : DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateEchoWindow() {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = EchoProcedure;
        windowClass.lpszClassName = u"BenchEcho";
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
    return CreateWindowExW(0, u"BenchEcho", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

// A thread with a window that dispatches until WM_QUIT.
class LoopThread {
public:
    LoopThread() {
        thread_ = std::thread([this] {
            hwnd_ = CreateEchoWindow();
            threadId_ = GetCurrentThreadId();
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                received_.fetch_add(1, std::memory_order_relaxed);
                DispatchMessageW(&msg);
            }
            DestroyWindow(hwnd_);
        });
        while (threadId_.load() == 0) {
            std::this_thread::yield();
        }
    }
    ~LoopThread() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND hwnd() const { return hwnd_; }
    std::uint64_t received() const { return received_.load(std::memory_order_relaxed); }

private:
    HWND hwnd_ = nullptr;
    std::atomic<DWORD> threadId_{0};
    std::atomic<std::uint64_t> received_{0};
    std::thread thread_;
};

constexpr int kBatch = 1000;

void BM_PostWithinThread(benchmark::State& state) {
    HWND hwnd = CreateEchoWindow();
    MSG msg;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            PostMessageW(hwnd, WM_APP, i, 0);
        }
        for (int i = 0; i < kBatch; ++i) {
            PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
            DispatchMessageW(&msg);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    DestroyWindow(hwnd);
}
BENCHMARK(BM_PostWithinThread);

void BM_PostAcrossThreads(benchmark::State& state) {
    LoopThread receiver;
    std::uint64_t posted = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            while (!PostMessageW(receiver.hwnd(), WM_APP, i, 0)) {
                std::this_thread::yield();  // the queue is full: let the receiver catch up
            }
        }
        posted += kBatch;
    }
    while (receiver.received() < posted) {
        std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PostAcrossThreads)->UseRealTime();

void BM_SendAcrossThreads(benchmark::State& state) {
    LoopThread receiver;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SendMessageW(receiver.hwnd(), WM_APP, 1, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendAcrossThreads)->UseRealTime();

// The yardstick for sends: a bare round trip over two eventfds and poll, the least a
// cross-thread send that sleeps while it waits can cost on this machine.
void BM_EventfdRoundTrip(benchmark::State& state) {
    int request = eventfd(0, EFD_CLOEXEC);
    int reply = eventfd(0, EFD_CLOEXEC);
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        std::uint64_t value = 0;
        pollfd fd{request, POLLIN, 0};
        while (poll(&fd, 1, -1) > 0 && read(request, &value, sizeof value) > 0 && !stop) {
            (void)!write(reply, &value, sizeof value);
        }
    });
    std::uint64_t one = 1;
    for (auto _ : state) {
        (void)!write(request, &one, sizeof one);
        pollfd fd{reply, POLLIN, 0};
        poll(&fd, 1, -1);
        std::uint64_t value = 0;
        (void)!read(reply, &value, sizeof value);
    }
    stop = true;
    (void)!write(request, &one, sizeof one);
    echo.join();
    close(request);
    close(reply);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventfdRoundTrip)->UseRealTime();

}  // namespace
