// Test helper: threads write numbered lines "<thread>.<number>" to standard error without a
// pause while the main thread starts the error log (log file: the one argument), lets at least
// kLinesWhileCaptured lines through it, and stops it again. The debugger output is the standard
// error the helper was started with, so every line shows there once, whether it went past the
// capture or through it. "before" and "after" mark the ends. Exit code 0 when every step
// succeeded.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/error_log.h"
#include "platform/files/standard_error.h"

namespace {

constexpr int kThreads = 4;
constexpr int kLinesWhileCaptured = 200;

std::atomic<int> g_ready{0};
std::atomic<int> g_lines{0};
std::atomic<bool> g_failed{false};
std::atomic<bool> g_finish{false};

void WriteLine(const std::string& line) {
    if (!WriteStandardError(line.data(), line.size())) {
        g_failed = true;
    }
}

void WaitForLines(int count) {
    const int until = g_lines + count;
    while (g_lines < until) {
        std::this_thread::yield();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    CZorvicErrorLog& errorLog = TheErrorLog();
    WriteLine("before\n");
    if (FAILED(errorLog.SetLogOutputFile(CString(argv[1])))) {
        return 1;
    }
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            // All start together, so that their lines interleave.
            ++g_ready;
            while (g_ready < kThreads) {
                std::this_thread::yield();
            }
            for (int i = 0; !g_finish; ++i) {
                WriteLine(std::to_string(t) + "." + std::to_string(i) + "\n");
                ++g_lines;
            }
        });
    }
    WaitForLines(kThreads * 10);
    const HRESULT started = errorLog.Start();
    WaitForLines(kLinesWhileCaptured);
    errorLog.Stop();
    WaitForLines(kThreads * 10);
    g_finish = true;
    for (std::thread& writer : writers) {
        writer.join();
    }
    WriteLine("after\n");
    return SUCCEEDED(started) && !g_failed ? 0 : 1;
}
