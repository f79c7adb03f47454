#include "special/game_hook_message_thread.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/haldor_app.h"
#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "htmlui/script_dll_ctx.h"
#include "platform/base/hresult.h"
#include "platform/clock/test_watchdog.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_queue.h"
#include "special/game_hook_thread.h"
#include "special/overlay_test_support.h"

namespace game_hook_message_thread_test {

using haldor::testing::WaitUntil;
using overlay_objects_testing::LockedRecordingBrowser;

constexpr WPARAM kF5 = 116;
constexpr LPARAM kKeyLParam = 0x001E0001;

class GameHookMessageThreadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(thread_.Start(), S_OK); }
    void Post(UINT code, WPARAM wParam, LPARAM lParam = 0) {
        ASSERT_TRUE(PostThreadMessageW(thread_.ThreadId(), WM_USER + code, wParam, lParam));
    }
    CZorvicVesmarHookMsgThr thread_{nullptr};
};

TEST_F(GameHookMessageThreadTest, StartsOnceAndStops) {
    EXPECT_NE(thread_.ThreadId(), 0u);
    EXPECT_EQ(thread_.Start(), E_FAIL);
    thread_.SetHookFlags(3);
    thread_.Stop();
    EXPECT_EQ(thread_.HookFlags(), 0) << "a stop clears the hook flags";
    EXPECT_EQ(thread_.ThreadId(), 0u);
    EXPECT_FALSE(thread_.IsRunning());
    thread_.Stop();  // harmless without a thread
    EXPECT_EQ(thread_.Start(), S_OK);
}

TEST_F(GameHookMessageThreadTest, KeyEventsKeepTheModifierState) {
    struct Case {
        BYTE virtualKey;
        BYTE bit;
    };
    for (const Case& c : {Case{VK_SHIFT, CZorvicVesmarHookMsgThr::kShift},
                          Case{VK_RSHIFT, CZorvicVesmarHookMsgThr::kShift},
                          Case{VK_LCONTROL, CZorvicVesmarHookMsgThr::kControl},
                          Case{VK_RMENU, CZorvicVesmarHookMsgThr::kAlt},
                          Case{VK_LWIN, CZorvicVesmarHookMsgThr::kWindows},
                          Case{VK_RWIN, CZorvicVesmarHookMsgThr::kWindows}}) {
        Post(WM_SYSKEYDOWN, c.virtualKey);
        EXPECT_TRUE(WaitUntil([&] { return thread_.Modifiers() == c.bit; })) << int{c.virtualKey};
        Post(WM_KEYUP, c.virtualKey);
        EXPECT_TRUE(WaitUntil([&] { return thread_.Modifiers() == 0; })) << int{c.virtualKey};
    }
}

// The left and the right key of a pair are kept apart: letting go of one leaves the other held.
TEST_F(GameHookMessageThreadTest, TheTwoKeysOfAPairAreKeptApart) {
    Post(WM_KEYDOWN, VK_LSHIFT);
    Post(WM_KEYDOWN, VK_RSHIFT);
    Post(WM_KEYUP, VK_LSHIFT);
    Post(WM_KEYDOWN, VK_LCONTROL);
    EXPECT_TRUE(WaitUntil([&] {
        return thread_.Modifiers() ==
               (CZorvicVesmarHookMsgThr::kShift | CZorvicVesmarHookMsgThr::kControl);
    }));
}

TEST_F(GameHookMessageThreadTest, OtherKeysLeaveTheModifiersAlone) {
    Post(WM_KEYDOWN, VK_CONTROL);
    Post(WM_KEYDOWN, 'A');
    Post(WM_KEYUP, 'A');
    // A mouse message whose wParam happens to read as a modifier key.
    Post(WM_LBUTTONDOWN, VK_SHIFT);
    Post(WM_KEYDOWN, VK_LMENU);
    EXPECT_TRUE(WaitUntil([&] {
        return thread_.Modifiers() ==
               (CZorvicVesmarHookMsgThr::kControl | CZorvicVesmarHookMsgThr::kAlt);
    }));
}

TEST_F(GameHookMessageThreadTest, ADesktopSwitchClearsTheModifiers) {
    Post(WM_KEYDOWN, VK_SHIFT);
    ASSERT_TRUE(WaitUntil([&] { return thread_.Modifiers() != 0; }));
    Post(CZorvicVesmarHookThr::kDesktopSwitchCode, 0);
    EXPECT_TRUE(WaitUntil([&] { return thread_.Modifiers() == 0; }));
}

TEST_F(GameHookMessageThreadTest, TheControlWindowIsHeldWithItsMode) {
    const HWND game = reinterpret_cast<HWND>(0x1234);
    thread_.SetControlWindow(game, 1);
    EXPECT_TRUE(thread_.IsControlActive());
    EXPECT_EQ(thread_.ControlWindow(), game);
    EXPECT_EQ(thread_.ControlMode(), 1u);
    thread_.SetControlWindow(nullptr, 2);
    EXPECT_FALSE(thread_.IsControlActive());
    EXPECT_EQ(thread_.ControlWindow(), nullptr);
    EXPECT_EQ(thread_.ControlMode(), 2u);
}

TEST_F(GameHookMessageThreadTest, StopsWithAFullQueue) {
    for (int i = 0; i < 5000; ++i) {
        Post(WM_KEYDOWN, i % 2 == 0 ? VK_SHIFT : 'A');
    }
    thread_.Stop();
    EXPECT_EQ(thread_.ThreadId(), 0u);
}

// ---- what the main page hears ----

// The main dialog's receiver of game input, with one page listening to its unnamed event.
class GameInputStatementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        context->SetBrowser(page.Get());
        ASSERT_EQ(dialog.m_eventHandlers.AddHandler(context.Get(), nullptr, u""), S_OK);
    }
    void TearDown() override {
        thread().Stop();
        dialog.m_eventHandlers.RemoveSink(context.Get());
        context->SetBrowser(nullptr);
    }

    CZorvicVesmarHookMsgThr& thread() { return dialog.m_gameHookMessageThread; }
    void Start(INT flags) {
        thread().SetHookFlags(flags);
        ASSERT_EQ(thread().Start(), S_OK);
    }
    void Post(UINT code, WPARAM wParam, LPARAM lParam = kKeyLParam) {
        ASSERT_TRUE(PostThreadMessageW(thread().ThreadId(), WM_USER + code, wParam, lParam));
    }
    // What the page was told of the events posted so far: a desktop switch is posted last and
    // its statement awaited, so every earlier event has been handled.
    std::vector<std::u16string> Told() {
        Post(CZorvicVesmarHookThr::kDesktopSwitchCode, 0, 0);
        EXPECT_TRUE(WaitUntil([&] {
            const std::vector<std::u16string> scripts = page->Scripts();
            return !scripts.empty() && scripts.back() == u"OnInputHookReset()";
        }));
        std::vector<std::u16string> told = page->TakeScripts();
        told.pop_back();
        return told;
    }
    static std::u16string Event(UINT message, WPARAM wParam, LPARAM lParam = kKeyLParam) {
        return Utf8ToUtf16("OnInputHookEvent(" + std::to_string(message) + ", " +
                           std::to_string(wParam) + ", " + std::to_string(lParam) + ")");
    }

    GlobalObjectsScope globals;
    CHaldorDlg dialog;
    ComPtr<LockedRecordingBrowser> page{new LockedRecordingBrowser};
    ComPtr<CZorvicScriptDllCtx> context{new CZorvicScriptDllCtx};
};

// Without secure hot keys ("secure_hotkeys" 0) every key press is told, with the modifiers held;
// a modifier alone and the key-ups are not.
TEST_F(GameInputStatementsTest, WithoutSecureHotKeysEveryKeyPressIsTold) {
    CHaldorApp app;
    app.m_appXml.Load(u"",
                      u"<configuration><appSettings><param key=\"secure_hotkeys\" "
                      u"value=\"0\"/></appSettings></configuration>",
                      false);
    Start(CZorvicVesmarHookMsgThr::kReportKeys);
    EXPECT_FALSE(thread().SecureHotKeys());
    Post(WM_KEYDOWN, VK_LCONTROL);
    Post(WM_KEYDOWN, 'S');
    Post(WM_KEYUP, 'S');
    Post(WM_KEYUP, VK_LCONTROL);
    Post(WM_KEYDOWN, VK_SHIFT);
    Post(WM_KEYUP, VK_SHIFT);
    Post(WM_CHAR, 's');
    EXPECT_EQ(Told(), std::vector<std::u16string>{u"AppOnKeyPress(83, 2);"});
}

// Secure hot keys are on unless the parameter turns them off: plain typing is not told; a key
// with Ctrl, Alt or a Windows key, or F1 to F12, is told at its down and at its up (whatever was
// let go of first), each repeat of its down too; every modifier event is told.
TEST_F(GameInputStatementsTest, SecureHotKeysTellHotKeysAndModifiersOnly) {
    Start(CZorvicVesmarHookMsgThr::kReportKeys);
    EXPECT_TRUE(thread().SecureHotKeys());
    Post(WM_KEYDOWN, VK_SHIFT);
    Post(WM_KEYDOWN, 'A');
    Post(WM_KEYUP, 'A');
    Post(WM_KEYUP, VK_SHIFT);
    Post(WM_KEYDOWN, VK_CONTROL);
    Post(WM_KEYDOWN, 'A');
    Post(WM_KEYUP, VK_CONTROL);
    Post(WM_KEYUP, 'A');
    Post(WM_KEYDOWN, kF5);
    Post(WM_KEYDOWN, kF5);
    Post(WM_KEYUP, kF5);
    Post(WM_KEYUP, kF5);
    Post(WM_KEYDOWN, 'B');
    Post(WM_KEYUP, 'B');
    EXPECT_EQ(Told(), (std::vector<std::u16string>{
                          Event(WM_KEYDOWN, VK_SHIFT), Event(WM_KEYUP, VK_SHIFT),
                          Event(WM_KEYDOWN, VK_CONTROL), Event(WM_KEYDOWN, 'A'),
                          Event(WM_KEYUP, VK_CONTROL), Event(WM_KEYUP, 'A'), Event(WM_KEYDOWN, kF5),
                          Event(WM_KEYDOWN, kF5), Event(WM_KEYUP, kF5)}));
}

// Keys are told in secure mode only when the hook flags ask for keys; mouse events only when
// they ask for the mouse, also without secure hot keys.
TEST_F(GameInputStatementsTest, TheHookFlagsChooseWhatIsTold) {
    Start(CZorvicVesmarHookMsgThr::kReportMouse);
    Post(WM_KEYDOWN, VK_CONTROL);
    Post(WM_KEYDOWN, 'A');
    Post(WM_MOUSEMOVE, 0x1, 0x00C8012C);
    Post(WM_LBUTTONDOWN, 0x1, -1);
    EXPECT_EQ(Told(), (std::vector<std::u16string>{Event(WM_MOUSEMOVE, 1, 0x00C8012C),
                                                   Event(WM_LBUTTONDOWN, 1, -1)}));
    thread().Stop();
    Start(CZorvicVesmarHookMsgThr::kReportKeys);
    Post(WM_MOUSEMOVE, 0, 0);
    Post(WM_KEYDOWN, kF5);
    EXPECT_EQ(Told(), std::vector<std::u16string>{Event(WM_KEYDOWN, kF5)});
}

// A desktop switch is told, and the keys held before it are forgotten.
TEST_F(GameInputStatementsTest, ADesktopSwitchIsToldAndForgetsTheModifiers) {
    CHaldorApp app;
    app.m_appXml.Load(u"",
                      u"<configuration><appSettings><param key=\"secure_hotkeys\" "
                      u"value=\"0\"/></appSettings></configuration>",
                      false);
    Start(0);
    Post(WM_KEYDOWN, VK_LCONTROL);
    EXPECT_TRUE(Told().empty());
    Post(WM_KEYDOWN, 'A');
    EXPECT_EQ(Told(), std::vector<std::u16string>{u"AppOnKeyPress(65, 0);"});
}

// Without a listening page nothing is made or run.
TEST_F(GameInputStatementsTest, NoPageNoStatement) {
    dialog.m_eventHandlers.RemoveSink(context.Get());
    Start(CZorvicVesmarHookMsgThr::kReportKeys | CZorvicVesmarHookMsgThr::kReportMouse);
    Post(WM_KEYDOWN, kF5);
    Post(WM_MOUSEMOVE, 0, 0);
    Post(CZorvicVesmarHookThr::kDesktopSwitchCode, 0, 0);
    Post(WM_KEYDOWN, VK_SHIFT);
    ASSERT_TRUE(WaitUntil([&] { return thread().Modifiers() != 0; }));
    EXPECT_TRUE(page->Scripts().empty());
}

}  // namespace game_hook_message_thread_test
