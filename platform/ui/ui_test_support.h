// A window class that records every message its windows receive, for the window tests.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock/test_watchdog.h"
#include "platform/kernel/threads.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"

namespace haldor::ui::testing {

// Pumps the calling (UI) thread's messages until `done`, within the real-time limit.
template <class Predicate>
bool PumpUntil(Predicate done) {
    return haldor::testing::WaitUntil([&done] {
        PumpUntilIdle();
        return done();
    });
}

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    bool operator==(const Received&) const = default;
};

// Journal of the recording class; shared by all threads, cleared by each test's fixture.
class Journal {
public:
    static Journal& Get() {
        static Journal journal;
        return journal;
    }
    void Add(const Received& entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
    }
    std::vector<Received> Entries() {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // The entries for `message` only.
    std::vector<Received> Of(UINT message) {
        std::vector<Received> matching;
        for (const Received& entry : Entries()) {
            if (entry.message == message) {
                matching.push_back(entry);
            }
        }
        return matching;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<Received> entries_;
};

// Messages at WM_APP + 100 answer their wParam + 1, so sends can check the result.
inline constexpr UINT kEchoMessage = WM_APP + 100;

inline LRESULT RecordingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Journal::Get().Add({hwnd, message, wParam});
    if (message == kEchoMessage) {
        return static_cast<LRESULT>(wParam + 1);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline LPCWSTR RecordingClass() {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = RecordingProcedure;
        windowClass.cbWndExtra = 16;
        windowClass.lpszClassName = u"UiTestRecorder";
        return RegisterClassW(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    return u"UiTestRecorder";
}

inline HWND CreateRecordingWindow(HWND parent = nullptr, DWORD style = WS_OVERLAPPEDWINDOW,
                                  LPCWSTR text = u"") {
    return CreateWindowExW(0, RecordingClass(), text, style, 10, 20, 300, 200, parent, nullptr,
                           nullptr, nullptr);
}

// A thread with a window (of the recording class unless `className` names another) that pumps
// messages until WM_QUIT.
class WindowThread {
public:
    explicit WindowThread(LPCWSTR className = nullptr) {
        thread_ = std::thread([this, className] {
            hwnd_ = className ? CreateWindowExW(0, className, u"", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                                100, nullptr, nullptr, nullptr, nullptr)
                              : CreateRecordingWindow();
            threadId_ = GetCurrentThreadId();
            ready_ = true;
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                DispatchMessageW(&msg);
            }
            DestroyWindow(hwnd_);
        });
        EXPECT_TRUE(haldor::testing::WaitUntil([this] { return ready_.load(); }));
    }
    ~WindowThread() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND hwnd() const { return hwnd_; }
    DWORD threadId() const { return threadId_; }

private:
    HWND hwnd_ = nullptr;
    DWORD threadId_ = 0;
    std::atomic<bool> ready_{false};
    std::thread thread_;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingClass();
        ResetInputState();
        Journal::Get().Clear();
        // Nothing from an earlier test may be left in this thread's queue.
        MSG msg;
        for (int i = 0; i < 20000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        }
    }
};

}  // namespace haldor::ui::testing
