#include "special/game_hook_message_thread.h"

#include <gtest/gtest.h>

#include "platform/base/hresult.h"
#include "platform/clock/test_watchdog.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_queue.h"
#include "special/game_hook_thread.h"

namespace {

using haldor::testing::WaitUntil;

class GameHookMessageThreadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(thread_.Start(), S_OK); }
    void Post(UINT code, WPARAM wParam) {
        ASSERT_TRUE(PostThreadMessageW(thread_.ThreadId(), WM_USER + code, wParam, 0));
    }
    CZorvicVesmarHookMsgThr thread_{nullptr};
};

TEST_F(GameHookMessageThreadTest, StartsOnceAndStops) {
    EXPECT_NE(thread_.ThreadId(), 0u);
    EXPECT_EQ(thread_.Start(), E_FAIL);
    thread_.Stop();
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
    for (int i = 0; i < 50000; ++i) {
        Post(WM_KEYDOWN, i % 2 == 0 ? VK_SHIFT : 'A');
    }
    thread_.Stop();
    EXPECT_EQ(thread_.ThreadId(), 0u);
}

}  // namespace
