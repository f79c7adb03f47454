#include "special/game_hook_thread.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/globals/global_objects.h"
#include "platform/base/hresult.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/threads.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_testing.h"

namespace {

using haldor::ui::testing::InjectKey;
using haldor::ui::testing::InjectPointer;
using haldor::ui::testing::PointerAction;

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The messages the hook posted to the calling thread so far.
std::vector<Posted> TakePosted() {
    std::vector<Posted> posted;
    MSG message{};
    while (PeekMessageW(&message, nullptr, WM_USER, 0xFFFF, PM_REMOVE)) {
        posted.push_back({message.message, message.wParam, message.lParam});
    }
    return posted;
}

// The manual clock keeps the injection's wait for the hook from running out on a busy machine.
// The test thread's queue outlives each test: what one test left posted is dropped.
class GameHookThreadTest : public ::testing::Test {
protected:
    void SetUp() override { TakePosted(); }
    haldor::ManualClock clock_;
    GlobalObjectsScope globals_;
    CZorvicVesmarHookThr hook_{1, 1};
};

TEST_F(GameHookThreadTest, StartRegistersTheThreadAndStopRemovesIt) {
    ASSERT_EQ(hook_.Start(), S_OK);
    EXPECT_EQ(hook_.Start(), E_FAIL);
    {
        GlobalObjects& globals = Globals();
        CAutoLock lock(&globals.gameHookThreadsLock);
        ASSERT_EQ(globals.gameHookThreads.size(), 1u);
        EXPECT_EQ(globals.gameHookThreads.begin()->second, &hook_);
    }
    hook_.Stop();
    EXPECT_FALSE(hook_.IsRunning());
    EXPECT_TRUE(Globals().gameHookThreads.empty());
    hook_.Stop();  // nothing left to stop
    EXPECT_EQ(hook_.Start(), S_OK);
}

TEST_F(GameHookThreadTest, KeysAreForwardedWithTheForegroundWindowFirst) {
    hook_.SetTargetThreadId(GetCurrentThreadId());
    ASSERT_EQ(hook_.Start(), S_OK);

    InjectKey('A', true);
    InjectKey('A', false);

    const std::vector<Posted> posted = TakePosted();
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[0].message, WM_USER + CZorvicVesmarHookThr::kForegroundWindowCode);
    EXPECT_EQ(posted[1].message, WM_USER + WM_KEYDOWN);
    EXPECT_EQ(posted[1].wParam, WPARAM{'A'});
    // Repeat count 1; key up sets bit 31, which makes the value negative.
    EXPECT_EQ(posted[1].lParam & 0xFFFF, 1);
    EXPECT_GE(posted[1].lParam, 0);
    EXPECT_EQ(posted[2].message, WM_USER + CZorvicVesmarHookThr::kForegroundWindowCode);
    EXPECT_EQ(posted[3].message, WM_USER + WM_KEYUP);
    EXPECT_EQ(posted[3].lParam & 0xFFFF, 1);
    EXPECT_LT(posted[3].lParam, 0);
}

TEST_F(GameHookThreadTest, MouseEventsCarryTheScreenPointAndTheButtons) {
    hook_.SetTargetThreadId(GetCurrentThreadId());
    ASSERT_EQ(hook_.Start(), S_OK);

    InjectPointer(PointerAction::kMove, {-5, 300});
    InjectPointer(PointerAction::kLeftDown, {-5, 300});

    const std::vector<Posted> posted = TakePosted();
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[0].message, WM_USER + CZorvicVesmarHookThr::kWindowUnderCursorCode);
    EXPECT_EQ(posted[1].message, WM_USER + WM_MOUSEMOVE);
    // x keeps its low 16 bits only, so a negative x does not spill into y.
    EXPECT_EQ(posted[1].lParam, LPARAM{(300 << 16) | 0xFFFB});
    EXPECT_EQ(posted[1].wParam & MK_LBUTTON, 0u);
    EXPECT_EQ(posted[3].message, WM_USER + WM_LBUTTONDOWN);
    EXPECT_EQ(posted[3].wParam & MK_LBUTTON, MK_LBUTTON);
    InjectPointer(PointerAction::kLeftUp, {-5, 300});
}

TEST_F(GameHookThreadTest, EachEventGoesToTheTargetAndToTheExternalThread) {
    struct Case {
        DWORD target;
        DWORD external;
        size_t copies;
    };
    const DWORD self = GetCurrentThreadId();
    ASSERT_EQ(hook_.Start(), S_OK);
    for (const Case& c : {Case{self, 0, 1}, Case{0, self, 1}, Case{self, self, 2}, Case{0, 0, 0}}) {
        hook_.SetTargetThreadId(c.target);
        hook_.SetExtId(c.external);
        InjectKey('B', true);
        InjectKey('B', false);
        EXPECT_EQ(TakePosted().size(), 4 * c.copies) << c.target << " " << c.external;
    }
}

TEST_F(GameHookThreadTest, TheIdSettersAnswerThePreviousId) {
    EXPECT_EQ(hook_.SetTargetThreadId(7), 0u);
    EXPECT_EQ(hook_.SetTargetThreadId(8), 7u);
    EXPECT_EQ(hook_.SetExtId(9), 0u);
    EXPECT_EQ(hook_.GetExtId(), 9u);
    EXPECT_EQ(hook_.SetExtId(0), 9u);
    EXPECT_EQ(hook_.GetExtId(), 0u);
}

TEST_F(GameHookThreadTest, AStoppedHookForwardsNothing) {
    hook_.SetTargetThreadId(GetCurrentThreadId());
    ASSERT_EQ(hook_.Start(), S_OK);
    hook_.Stop();
    InjectKey('C', true);
    InjectKey('C', false);
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(GameHookThreadTest, ADesktopSwitchIsForwarded) {
    hook_.SetTargetThreadId(GetCurrentThreadId());
    ASSERT_EQ(hook_.Start(), S_OK);
    haldor::ui::testing::RaiseForeignWinEvent(EVENT_SYSTEM_DESKTOPSWITCH, nullptr, 4242, 4243);
    std::vector<Posted> posted;
    ASSERT_TRUE(haldor::testing::WaitUntil([&] {
        for (const Posted& one : TakePosted()) {
            posted.push_back(one);
        }
        return !posted.empty();
    }));
    EXPECT_EQ(posted[0].message, WM_USER + CZorvicVesmarHookThr::kDesktopSwitchCode);
}

}  // namespace
