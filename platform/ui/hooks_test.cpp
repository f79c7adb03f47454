#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/threads.h"
#include "platform/ui/hooks.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_wait.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace haldor::ui::testing {
namespace {

using HooksTest = UiTest;

// Marks in the shared journal that a hook ran: hwnd null, the hook's message and its wParam.
constexpr UINT kHookRan = WM_APP + 500;

struct LowLevelSeen {
    UINT message;
    POINT pt;
    bool buttonDownAlready;
    DWORD threadId;
};
std::mutex seenMutex;
std::vector<LowLevelSeen> seen;

LRESULT MouseHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    {
        std::lock_guard lock(seenMutex);
        seen.push_back({static_cast<UINT>(wParam), event->pt, GetAsyncKeyState(VK_LBUTTON) < 0,
                        GetCurrentThreadId()});
    }
    Journal::Get().Add({nullptr, kHookRan, wParam});
    // Right clicks never reach a window.
    if (wParam == WM_RBUTTONDOWN || wParam == WM_RBUTTONUP) {
        return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(HooksTest, LowLevelHookOnAnotherThreadSeesAClickFirst) {
    haldor::testing::Watchdog watchdog;
    seen.clear();
    HWND hwnd = CreateRecordingWindow(nullptr, WS_POPUP | WS_VISIBLE);  // 10,20 to 310,220
    std::atomic<DWORD> hookThread{0};
    std::atomic<bool> stop{false};
    std::thread installer([&] {
        HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, MouseHook, nullptr, 0);
        EXPECT_NE(hook, nullptr);
        hookThread = GetCurrentThreadId();
        // The hook runs inside this thread's message retrieval.
        MSG msg;
        while (!stop) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            }
        }
        UnhookWindowsHookEx(hook);
    });
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return hookThread.load() != 0; }));
    Journal::Get().Clear();

    EXPECT_EQ(InjectPointer(PointerAction::kLeftDown, POINT{60, 70}), Delivery::kQueued);
    EXPECT_EQ(InjectPointer(PointerAction::kRightDown, POINT{60, 70}), Delivery::kSwallowed);
    PumpUntilIdle();
    stop = true;
    installer.join();

    auto entries = Journal::Get().Entries();
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0], (Received{nullptr, kHookRan, WM_LBUTTONDOWN}));
    EXPECT_EQ(entries[1], (Received{nullptr, kHookRan, WM_RBUTTONDOWN}));
    EXPECT_EQ(entries[2], (Received{hwnd, WM_LBUTTONDOWN, MK_LBUTTON}));
    EXPECT_TRUE(Journal::Get().Of(WM_RBUTTONDOWN).empty());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].pt.x, 60);
    EXPECT_TRUE(seen[0].buttonDownAlready);  // the state changed before the hook ran
    EXPECT_EQ(seen[0].threadId, hookThread.load());
    DestroyWindow(hwnd);
}

struct KeyHookLog {
    std::vector<std::pair<int, WPARAM>> calls;  // (hook number, key)
};
KeyHookLog keyLog;
HHOOK olderHook = nullptr;
HHOOK newerHook = nullptr;

LRESULT OlderKeyHook(int code, WPARAM wParam, LPARAM lParam) {
    keyLog.calls.push_back({1, wParam});
    return wParam == 'X' ? 1 : CallNextHookEx(olderHook, code, wParam, lParam);
}
LRESULT NewerKeyHook(int code, WPARAM wParam, LPARAM lParam) {
    keyLog.calls.push_back({2, wParam});
    return CallNextHookEx(newerHook, code, wParam, lParam);
}
LRESULT ThrowingHook(int, WPARAM, LPARAM) {
    throw std::runtime_error("hook failure");
}

TEST_F(HooksTest, ThreadKeyboardHooksChainAndDiscard) {
    keyLog.calls.clear();
    HWND hwnd = CreateRecordingWindow();
    SetFocus(hwnd);
    olderHook = SetWindowsHookExW(WH_KEYBOARD, OlderKeyHook, nullptr, GetCurrentThreadId());
    newerHook = SetWindowsHookExW(WH_KEYBOARD, NewerKeyHook, nullptr, 0);
    ASSERT_TRUE(olderHook && newerHook);
    Journal::Get().Clear();

    InjectKey('A', true);
    InjectKey('X', true);
    PostMessageW(hwnd, WM_APP, 0, 0);  // not a key: no hook call
    PumpUntilIdle();
    // PumpUntilIdle peeks without removing first (HC_NOREMOVE), then removes (HC_ACTION); the
    // discarded X is gone after the first look.
    EXPECT_EQ(keyLog.calls, (std::vector<std::pair<int, WPARAM>>{
                                {2, 'A'}, {1, 'A'}, {2, 'A'}, {1, 'A'}, {2, 'X'}, {1, 'X'}}));
    auto keys = Journal::Get().Of(WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(Journal::Get().Of(WM_APP).size(), 1u);

    EXPECT_TRUE(UnhookWindowsHookEx(newerHook));
    EXPECT_FALSE(UnhookWindowsHookEx(newerHook));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_HANDLE);
    EXPECT_TRUE(UnhookWindowsHookEx(olderHook));
    DestroyWindow(hwnd);
}

TEST_F(HooksTest, AThrowingHookIsUnhookedAndTheKeyDelivered) {
    HWND hwnd = CreateRecordingWindow();
    SetFocus(hwnd);
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, ThrowingHook, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(InjectKey('B', true), Delivery::kQueued);
    EXPECT_FALSE(UnhookWindowsHookEx(hook));  // already gone
    PumpUntilIdle();
    EXPECT_EQ(Journal::Get().Of(WM_KEYDOWN).size(), 1u);
    DestroyWindow(hwnd);
}

// The creation hook: records each window it is shown and, while `vetoTitle` is set, refuses
// the windows with that title.
HHOOK cbtHook = nullptr;
struct CbtSeen {
    HWND hwnd;
    std::u16string title;
    std::size_t journalSizeThen;
};
std::vector<CbtSeen> cbtSeen;
const char16_t* vetoTitle = nullptr;

LRESULT CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        auto* info = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
        std::u16string title = info->lpcs->lpszName ? info->lpcs->lpszName : u"";
        cbtSeen.push_back({reinterpret_cast<HWND>(wParam), title, Journal::Get().Entries().size()});
        if (vetoTitle != nullptr && title == vetoTitle) {
            return 1;
        }
    }
    return CallNextHookEx(cbtHook, code, wParam, lParam);
}

TEST_F(HooksTest, CreationHookSeesEachWindowBeforeItsFirstMessage) {
    cbtSeen.clear();
    cbtHook = SetWindowsHookExW(WH_CBT, CreationHook, nullptr, 0);
    ASSERT_NE(cbtHook, nullptr);
    HWND parent = CreateRecordingWindow(nullptr, WS_OVERLAPPEDWINDOW, u"Parent");
    HWND child = CreateRecordingWindow(parent, WS_CHILD, u"Child");
    ASSERT_TRUE(parent && child);
    ASSERT_EQ(cbtSeen.size(), 2u);
    EXPECT_EQ(cbtSeen[0].hwnd, parent);
    EXPECT_EQ(cbtSeen[0].title, u"Parent");
    EXPECT_EQ(cbtSeen[0].journalSizeThen, 0u);  // before WM_NCCREATE
    EXPECT_EQ(cbtSeen[1].hwnd, child);
    EXPECT_EQ(Journal::Get().Of(WM_NCCREATE).size(), 2u);
    EXPECT_TRUE(UnhookWindowsHookEx(cbtHook));
    DestroyWindow(parent);
}

TEST_F(HooksTest, ACreationHookThatAnswersNonZeroFailsTheCreation) {
    cbtSeen.clear();
    cbtHook = SetWindowsHookExW(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(cbtHook, nullptr);
    vetoTitle = u"Refused";
    HWND refused = CreateRecordingWindow(nullptr, WS_OVERLAPPEDWINDOW, u"Refused");
    vetoTitle = nullptr;
    EXPECT_EQ(refused, nullptr);
    ASSERT_EQ(cbtSeen.size(), 1u);
    EXPECT_FALSE(IsWindow(cbtSeen[0].hwnd));
    EXPECT_TRUE(Journal::Get().Of(WM_NCCREATE).empty());
    EXPECT_TRUE(UnhookWindowsHookEx(cbtHook));
}

TEST_F(HooksTest, CreationHooksOfAnotherThreadDoNotSeeThisThreadsWindows) {
    cbtSeen.clear();
    std::thread other([] { cbtHook = SetWindowsHookExW(WH_CBT, CreationHook, nullptr, 0); });
    other.join();
    HWND hwnd = CreateRecordingWindow();
    EXPECT_NE(hwnd, nullptr);
    EXPECT_TRUE(cbtSeen.empty());
    UnhookWindowsHookEx(cbtHook);  // may already be gone with its thread
    DestroyWindow(hwnd);
}

TEST_F(HooksTest, InstallationRejectsBadArguments) {
    struct Case {
        int id;
        HOOKPROC proc;
        DWORD threadId;
        DWORD error;
    };
    const Case cases[] = {
        {WH_KEYBOARD, nullptr, 0, ERROR_INVALID_PARAMETER},
        {99, OlderKeyHook, 0, ERROR_INVALID_PARAMETER},
        {WH_KEYBOARD_LL, OlderKeyHook, GetCurrentThreadId(), ERROR_INVALID_PARAMETER},
        {WH_KEYBOARD, OlderKeyHook, 0x7FFFFFF0, ERROR_INVALID_THREAD_ID},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(SetWindowsHookExW(c.id, c.proc, nullptr, c.threadId), nullptr) << c.id;
        EXPECT_EQ(GetLastError(), c.error) << c.id;
    }
}

}  // namespace
}  // namespace haldor::ui::testing
