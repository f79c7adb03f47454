#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "common/globals/global_objects.h"
#include "platform/base/hresult.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_testing.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

using MainDialogGameMembersTest = MainDialogTest;

std::uint64_t Value(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

TEST_F(MainDialogGameMembersTest, TheGameMembersStartAsTheDialogIsBuilt) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_EQ(result, kUntouched);
    CHaldorDlg& d = *dialog;

    struct Expected {
        const char* member;
        std::uint64_t actual;
        std::uint64_t expected;
    };
    const Expected table[] = {
        {"game cursor id", d.m_gameControl.cursorId, 0x7F00},
        {"game cursor is a system cursor", d.m_gameControl.cursorIsSystem, 1},
        {"game cursor module length",
         static_cast<std::uint64_t>(d.m_gameControl.cursorModule.GetLength()), 0},
        {"game connection type", d.m_gameControl.connection.type, 0},
        {"game process id", d.m_gameControl.connection.processId, 0},
        {"game window", Value(d.m_gameControl.connection.window), 0},
        {"controlled window", Value(d.m_gameControl.controlTarget), 0},
        {"cursor hiding window", Value(d.m_overlayWindows.hideCursor.get()), 0},
        {"fake cursor window", Value(d.m_overlayWindows.fakeCursor.get()), 0},
        {"first overlay window", Value(d.m_overlayWindows.overlayWindows[0].get()), 0},
        {"second overlay window", Value(d.m_overlayWindows.overlayWindows[1].get()), 0},
        {"first overlay page", Value(d.m_overlayWindows.pages[0].Get()), 0},
        {"second overlay page", Value(d.m_overlayWindows.pages[1].Get()), 0},
        {"overlay pages", d.m_inGameOverlayPages.pages.size(), 0},
        {"game-source control callback", Value(d.m_gameSourceControl.Get()), 0},
        {"game control component", Value(d.m_gameControlComponent.Get()), 0},
        {"message thread owner", Value(d.m_gameHookMessageThread.Owner()), Value(&d)},
        {"message thread running", d.m_gameHookMessageThread.IsRunning(), 0},
        {"message thread control", d.m_gameHookMessageThread.IsControlActive(), 0},
        {"hot-key hook running", d.m_gameHotKeyHookThread.IsRunning(), 0},
        {"hot-key hook external thread", d.m_gameHotKeyHookThread.GetExtId(), 0},
        {"plug-in hook thread", d.m_pluginHookThreadId, 0},
        {"foreground window", Value(d.m_foregroundWindow), 0},
        {"foreground hook", Value(d.m_foregroundHook), 0},
        {"running games", d.m_gameSourceList.sources.size(), 0},
        {"configuration supplier", Value(d.m_configurationSupplier.Get()), 0},
        {"game-capture exceptions", d.m_gameCaptureExceptions.size(), 0},
    };
    for (const Expected& row : table) {
        EXPECT_EQ(row.actual, row.expected) << row.member;
    }
    EXPECT_EQ(d.m_inGameOverlayPages.applicationName, CString(u"Haldor"));
}

TEST_F(MainDialogGameMembersTest, ThePipeSecurityNamesAnApplicationPackageSid) {
    CHaldorDlg dialog;
    const std::u16string text(dialog.m_inGameOverlayPages.pipeSecurity.GetString());
    const std::u16string prefix = u"3,S-1-15-2-";
    ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0) << std::string(text.begin(), text.end());
    // A package SID has seven sub-authorities after 15-2, each a decimal number below 2^32.
    int subAuthorities = 0;
    std::size_t start = prefix.size();
    while (start <= text.size()) {
        std::size_t end = text.find(u'-', start);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        const std::u16string part = text.substr(start, end - start);
        ASSERT_FALSE(part.empty());
        ASSERT_LE(part.size(), 10u);
        ASSERT_EQ(part.find_first_not_of(u"0123456789"), std::u16string::npos);
        EXPECT_LE(std::stoull(std::string(part.begin(), part.end())), 0xFFFFFFFFull);
        ++subAuthorities;
        start = end + 1;
    }
    EXPECT_EQ(subAuthorities, 7);
}

TEST_F(MainDialogGameMembersTest, ConstructionAsksForTheKeyboardOnly) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_EQ(result, kUntouched);
    CAutoLock lock(&dialog->m_rawInputFilter.lock);
    ASSERT_EQ(dialog->m_rawInputFilter.removals.size(), 1u);
    const RAWINPUTDEVICE& keyboard = dialog->m_rawInputFilter.removals[0];
    EXPECT_EQ(keyboard.usUsagePage, 1);
    EXPECT_EQ(keyboard.usUsage, 6);
    EXPECT_EQ(keyboard.dwFlags, 0u);
    EXPECT_EQ(keyboard.hwndTarget, nullptr);
}

// A preview window that notes, as it goes with its view, whether a game hook thread still runs.
class HookWatchingPreview : public CVideoDlg {
public:
    HookWatchingPreview(CHaldorDlg* owner, CHaldorView* view, bool& hookRanAtDestruction)
        : CVideoDlg(owner, view), m_hookRan(hookRanAtDestruction) {}
    ~HookWatchingPreview() override {
        m_hookRan = m_hookRan || m_owner->m_gameHookMessageThread.IsRunning() ||
                    m_owner->m_gameHotKeyHookThread.IsRunning();
    }

private:
    bool& m_hookRan;
};

// The foreground hook map is the process's: these tests hold the globals.
class ForegroundHookTest : public MainDialogTest {
protected:
    GlobalObjectsScope globals_;
};

void RaiseForeground(HWND window) {
    // Another program's window: the hook skips this process's own.
    haldor::ui::testing::RaiseForeignWinEvent(EVENT_SYSTEM_FOREGROUND, window, 4242, 4243);
    haldor::ui::testing::PumpUntilIdle();
}

TEST_F(ForegroundHookTest, TwoDialogsKeepTheirOwnEntries) {
    auto first = std::make_unique<CHaldorDlg>();
    CHaldorDlg second;
    ASSERT_EQ(first->InstallForegroundHook(), S_OK);
    ASSERT_EQ(second.InstallForegroundHook(), S_OK);
    const HWINEVENTHOOK firstHook = first->m_foregroundHook;
    ASSERT_NE(firstHook, second.m_foregroundHook);
    EXPECT_EQ(CHaldorDlg::FindForegroundHookDialog(firstHook), first.get());
    EXPECT_EQ(CHaldorDlg::FindForegroundHookDialog(second.m_foregroundHook), &second);

    const HWND game = reinterpret_cast<HWND>(0x51000);
    RaiseForeground(game);
    EXPECT_EQ(first->m_foregroundWindow, game);
    EXPECT_EQ(second.m_foregroundWindow, game);

    first.reset();
    EXPECT_EQ(CHaldorDlg::FindForegroundHookDialog(firstHook), nullptr);
    EXPECT_EQ(CHaldorDlg::FindForegroundHookDialog(second.m_foregroundHook), &second);
    EXPECT_EQ(Globals().foregroundHooks.size(), 1u);

    // The hook of the dialog that went is gone from the system too: the event reaches the other.
    const HWND nextGame = reinterpret_cast<HWND>(0x52000);
    RaiseForeground(nextGame);
    EXPECT_EQ(second.m_foregroundWindow, nextGame);
}

TEST_F(ForegroundHookTest, InstallingAgainReplacesTheDialogsEntry) {
    CHaldorDlg dialog;
    ASSERT_EQ(dialog.InstallForegroundHook(), S_OK);
    const HWINEVENTHOOK earlier = dialog.m_foregroundHook;
    ASSERT_EQ(dialog.InstallForegroundHook(), S_OK);
    EXPECT_EQ(CHaldorDlg::FindForegroundHookDialog(earlier), nullptr);
    EXPECT_EQ(CHaldorDlg::FindForegroundHookDialog(dialog.m_foregroundHook), &dialog);
    EXPECT_EQ(Globals().foregroundHooks.size(), 1u);
}

TEST_F(ForegroundHookTest, TeardownWithoutAHookTakesNoMapLock) {
    auto dialog = std::make_unique<CHaldorDlg>();
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        CAutoLock lock(&Globals().foregroundHooksLock);
        SetEvent(held);
        WaitForSingleObject(release, INFINITE);
    });
    ASSERT_EQ(WaitForSingleObject(held, INFINITE), WAIT_OBJECT_0);
    // A teardown that took the lock would wait here until the watchdog ends the run.
    {
        haldor::testing::Watchdog watchdog;
        dialog.reset();
    }
    SetEvent(release);
    holder.join();
    CloseHandle(release);
    CloseHandle(held);
}

// The message thread will reach the dialog's pages and overlay; both threads end with the other
// workers, before the views and the model go, not with their own members.
TEST_F(ForegroundHookTest, TheHookThreadsEndBeforeTheViews) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_EQ(result, kUntouched);
    bool hookRanAtDestruction = false;
    for (const auto& view : dialog->m_views) {
        view->m_videoDlg =
            std::make_unique<HookWatchingPreview>(dialog.get(), view.get(), hookRanAtDestruction);
    }
    ASSERT_EQ(dialog->m_gameHookMessageThread.Start(), S_OK);
    dialog->m_gameHotKeyHookThread.SetTargetThreadId(dialog->m_gameHookMessageThread.ThreadId());
    ASSERT_EQ(dialog->m_gameHotKeyHookThread.Start(), S_OK);

    dialog.reset();
    EXPECT_FALSE(hookRanAtDestruction);
}

TEST_F(ForegroundHookTest, TeardownEndsTheHookThreadsWhileInputFloods) {
    auto dialog = std::make_unique<CHaldorDlg>();
    CZorvicVesmarHookMsgThr& receiver = dialog->m_gameHookMessageThread;
    CZorvicVesmarHookThr& hook = dialog->m_gameHotKeyHookThread;
    ASSERT_EQ(receiver.Start(), S_OK);
    const DWORD receiverId = receiver.ThreadId();
    hook.SetTargetThreadId(receiverId);
    ASSERT_EQ(hook.Start(), S_OK);

    // Typing through the hook, and a backlog queued at the receiver, while the dialog goes.
    std::atomic<bool> typing{true};
    std::thread typist([&] {
        while (typing.load()) {
            haldor::ui::testing::InjectKey(VK_SHIFT, true);
            haldor::ui::testing::InjectKey(VK_SHIFT, false);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        PostThreadMessageW(receiverId, WM_USER + WM_KEYDOWN, 'A', 0);
    }
    {
        haldor::testing::Watchdog watchdog;
        dialog.reset();
    }
    typing.store(false);
    typist.join();
    CAutoLock lock(&Globals().gameHookThreadsLock);
    EXPECT_TRUE(Globals().gameHookThreads.empty());
}

}  // namespace
