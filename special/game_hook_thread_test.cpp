#include "special/game_hook_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <vector>

#include "app/haldor_app.h"
#include "common/globals/global_objects.h"
#include "platform/base/hresult.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/threads.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/keyboard_layout.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_focus.h"

namespace game_hook_thread_test {

using haldor::ManualClock;
using haldor::ui::testing::Delivery;
using haldor::ui::testing::InjectKey;
using haldor::ui::testing::InjectPointer;
using haldor::ui::testing::InjectWheel;
using haldor::ui::testing::PointerAction;

constexpr BYTE kNumpad0 = 0x60;
constexpr BYTE kCapsLock = 0x14;
constexpr BYTE kEscape = 0x1B;
constexpr BYTE kTab = 0x09;
constexpr RECT kGameRect{100, 100, 500, 400};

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

// The units of the characters among `posted`.
std::u16string PostedText(const std::vector<Posted>& posted) {
    std::u16string text;
    for (const Posted& one : posted) {
        if (one.message == WM_USER + WM_CHAR || one.message == WM_USER + WM_SYSCHAR) {
            text.push_back(static_cast<char16_t>(one.wParam));
        }
    }
    return text;
}

std::vector<UINT> PostedMessages(const std::vector<Posted>& posted) {
    std::vector<UINT> messages;
    for (const Posted& one : posted) {
        messages.push_back(one.message - WM_USER);
    }
    return messages;
}

// The manual clock keeps the injection's wait for the hook from running out on a busy machine.
// The test thread's queue outlives each test: what one test left posted is dropped.
class GameHookThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        haldor::ui::testing::ResetInputState();
        TakePosted();
    }
    void TearDown() override {
        hook_.Stop();
        if (game_ != nullptr) {
            haldor::ui::testing::DestroyForeignWindow(game_);
        }
        haldor::ui::testing::ResetInputState();
    }

    // The hook posting to this thread, running.
    void StartPostingHere() {
        hook_.SetTargetThreadId(GetCurrentThreadId());
        ASSERT_EQ(hook_.Start(), S_OK);
    }
    // A game window of another program, controlled (`mode`) and in front.
    void ControlGame(DWORD mode = 0) {
        game_ = haldor::ui::testing::CreateForeignWindow(
            {.className = u"GameWindow", .processId = 4242, .threadId = 4243, .rect = kGameRect});
        hook_.SetControlTarget(game_, 0, mode);
        SetForegroundWindow(game_);
    }
    void Type(std::initializer_list<BYTE> keys) {
        for (BYTE key : keys) {
            InjectKey(key, true);
            InjectKey(key, false);
        }
    }

    ManualClock clock_;
    GlobalObjectsScope globals_;
    CZorvicVesmarHookThr hook_{1, 1};
    HWND game_ = nullptr;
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

TEST_F(GameHookThreadTest, KeysAreForwardedWithTheForegroundWindowAndTheirText) {
    StartPostingHere();
    InjectKey('A', true);
    InjectKey('A', false);

    const std::vector<Posted> posted = TakePosted();
    EXPECT_EQ(PostedMessages(posted),
              (std::vector<UINT>{CZorvicVesmarHookThr::kForegroundWindowCode, WM_KEYDOWN, WM_CHAR,
                                 CZorvicVesmarHookThr::kForegroundWindowCode, WM_KEYUP}));
    ASSERT_EQ(posted.size(), 5u);
    EXPECT_EQ(posted[1].wParam, WPARAM{'A'});
    // Repeat count 1; key up sets bit 31, which makes the value negative.
    EXPECT_EQ(posted[1].lParam & 0xFFFF, 1);
    EXPECT_GE(posted[1].lParam, 0);
    EXPECT_EQ(posted[2].wParam, WPARAM{u'a'});
    EXPECT_EQ(posted[2].lParam, posted[1].lParam);
    EXPECT_LT(posted[4].lParam, 0);
}

TEST_F(GameHookThreadTest, MouseEventsCarryTheScreenPointAndTheButtonsHeld) {
    StartPostingHere();
    InjectPointer(PointerAction::kMove, {-5, 300});
    InjectPointer(PointerAction::kLeftDown, {-5, 300});
    InjectPointer(PointerAction::kRightDown, {-5, 300});
    InjectPointer(PointerAction::kLeftUp, {-5, 300});

    const std::vector<Posted> posted = TakePosted();
    ASSERT_EQ(posted.size(), 8u);
    EXPECT_EQ(posted[0].message, WM_USER + CZorvicVesmarHookThr::kWindowUnderCursorCode);
    EXPECT_EQ(posted[1].message, WM_USER + WM_MOUSEMOVE);
    // x keeps its low 16 bits only, so a negative x does not spill into y.
    EXPECT_EQ(posted[1].lParam, LPARAM{(300 << 16) | 0xFFFB});
    EXPECT_EQ(posted[1].wParam & (MK_LBUTTON | MK_RBUTTON), 0u);
    EXPECT_EQ(posted[3].wParam & (MK_LBUTTON | MK_RBUTTON), MK_LBUTTON);
    EXPECT_EQ(posted[5].wParam & (MK_LBUTTON | MK_RBUTTON), MK_LBUTTON | MK_RBUTTON);
    EXPECT_EQ(posted[7].wParam & (MK_LBUTTON | MK_RBUTTON), MK_RBUTTON);
    InjectPointer(PointerAction::kRightUp, {-5, 300});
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
        Type({'B'});
        // The foreground window, the key down, its character, the foreground window, the key up.
        EXPECT_EQ(TakePosted().size(), 5 * c.copies) << c.target << " " << c.external;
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
    StartPostingHere();
    hook_.Stop();
    Type({'C'});
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(GameHookThreadTest, ADesktopSwitchIsForwarded) {
    StartPostingHere();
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

// The allowed hot keys are Alt+Tab, Ctrl+Escape and the codes of "hook_allowhotkeys" from 1 to
// 65535; any other piece is skipped.
TEST_F(GameHookThreadTest, TheAllowedHotKeysComeFromTheParameter) {
    EXPECT_EQ(hook_.AllowedHotKeys(), (std::set<WORD>{0x21B, 0x409}));
    CHaldorApp app;
    app.m_appXml.Load(u"",
                      u"<configuration><appSettings><param key=\"hook_allowhotkeys\" "
                      u"value=\"1033,0,70000,abc,1601,-5\"/></appSettings></configuration>",
                      false);
    const CZorvicVesmarHookThr configured(1, 1);
    EXPECT_EQ(configured.AllowedHotKeys(), (std::set<WORD>{539, 1033, 1601}));
}

// With the controlled game in front a key is swallowed, down and up, but never a modifier, Caps
// Lock or a Windows key, and never the down of an allowed hot key; everything is forwarded all
// the same.
TEST_F(GameHookThreadTest, KeysOfTheControlledGameAreSwallowedButAllowedHotKeysPass) {
    StartPostingHere();
    EXPECT_NE(InjectKey('A', true), Delivery::kSwallowed) << "nothing controlled yet";
    InjectKey('A', false);
    ControlGame();
    struct Step {
        BYTE key;
        bool down;
        bool swallowed;
    };
    const Step steps[] = {
        {'A', true, true},        {'A', false, true},          {VK_LMENU, true, false},
        {kTab, true, false},  // Alt+Tab
        {kTab, false, true},      {VK_LMENU, false, false},    {VK_LCONTROL, true, false},
        {kEscape, true, false},  // Ctrl+Escape
        {kEscape, false, true},   {VK_LCONTROL, false, false}, {VK_LCONTROL, true, false},
        {'Q', true, true},  // Ctrl+Q: not allowed
        {'Q', false, true},       {VK_LCONTROL, false, false}, {VK_SHIFT, true, false},
        {VK_SHIFT, false, false}, {kCapsLock, true, false},    {kCapsLock, false, false},
        {VK_LWIN, true, false},   {VK_LWIN, false, false},     {VK_RMENU, true, false},
        {VK_RMENU, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << int{step.key} << (step.down ? " down" : " up"));
        EXPECT_EQ(InjectKey(step.key, step.down) == Delivery::kSwallowed, step.swallowed);
    }
    const std::vector<Posted> posted = TakePosted();
    EXPECT_EQ(std::count_if(posted.begin(), posted.end(),
                            [](const Posted& one) {
                                return one.message == WM_USER + WM_KEYDOWN ||
                                       one.message == WM_USER + WM_SYSKEYDOWN;
                            }),
              12);
    hook_.SetControlTarget(nullptr, 0, 0);
    EXPECT_NE(InjectKey('A', true), Delivery::kSwallowed);
    InjectKey('A', false);
}

// A click in the controlled window's client area is swallowed and brings it to the front; the
// wheel there is swallowed and leaves the foreground; a move is not swallowed, but in
// mouse-capture mode every mouse event is.
TEST_F(GameHookThreadTest, ClicksInTheControlledWindowAreSwallowed) {
    StartPostingHere();
    ControlGame();
    const HWND other = haldor::ui::testing::CreateForeignWindow(
        {.className = u"Other", .processId = 77, .threadId = 78, .rect = {600, 100, 700, 200}});
    SetForegroundWindow(other);
    EXPECT_NE(InjectPointer(PointerAction::kMove, {200, 200}), Delivery::kSwallowed);
    EXPECT_EQ(InjectWheel(120), Delivery::kSwallowed);
    EXPECT_EQ(GetForegroundWindow(), other) << "the wheel leaves the foreground";
    EXPECT_EQ(InjectPointer(PointerAction::kLeftDown, {200, 200}), Delivery::kSwallowed);
    EXPECT_EQ(GetForegroundWindow(), game_);
    EXPECT_EQ(InjectPointer(PointerAction::kLeftUp, {200, 200}), Delivery::kSwallowed);
    EXPECT_NE(InjectPointer(PointerAction::kLeftDown, {650, 150}), Delivery::kSwallowed)
        << "outside the game";
    InjectPointer(PointerAction::kLeftUp, {650, 150});

    hook_.SetControlTarget(game_, 0, CZorvicVesmarHookThr::kMouseCaptureMode);
    EXPECT_EQ(InjectPointer(PointerAction::kMove, {650, 150}), Delivery::kSwallowed);
    EXPECT_EQ(InjectPointer(PointerAction::kRightDown, {650, 150}), Delivery::kSwallowed);
    EXPECT_EQ(InjectPointer(PointerAction::kRightUp, {650, 150}), Delivery::kSwallowed);
    // Each event is still forwarded, with the window it is for.
    const std::vector<Posted> posted = TakePosted();
    EXPECT_EQ(posted.back().message, WM_USER + WM_RBUTTONUP);
    EXPECT_EQ(posted[posted.size() - 2].wParam, reinterpret_cast<WPARAM>(other));
    haldor::ui::testing::DestroyForeignWindow(other);
}

// Alt held and a code typed on the numpad types one character when Alt goes up: from the OEM
// page with its glyphs for a code begun with 1 to 9, from the ANSI page (UTF-8 here, where a lone
// byte above 0x7F is no character) for one begun with 0; only the last eight digits count and
// only the low byte is converted. Any other key clears the code.
TEST_F(GameHookThreadTest, AltAndANumpadCodeTypeOneCharacter) {
    StartPostingHere();
    struct Case {
        std::vector<BYTE> digits;
        bool interrupted;
        std::u16string typed;
    };
    const Case cases[] = {
        {{1, 3, 0}, false, u"\u00e9"},                    // 130 in page 437
        {{0, 2, 3, 3}, false, u"\ufffd"},                 // 233 alone is no UTF-8 character
        {{0, 6, 5}, false, u"A"},                         // 65
        {{2, 1}, false, u"\u00a7"},                       // 21: the glyph of a control code
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, false, u"\u00a7"},  // 23456789 % 256 = 21
        {{0}, false, u""},                                // 0 types nothing
        {{1, 3}, true, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.digits.size() << " digits");
        InjectKey(VK_LMENU, true);
        for (BYTE digit : c.digits) {
            InjectKey(static_cast<BYTE>(kNumpad0 + digit), true);
            InjectKey(static_cast<BYTE>(kNumpad0 + digit), false);
        }
        if (c.interrupted) {
            InjectKey('X', true);
            InjectKey('X', false);
        }
        TakePosted();
        InjectKey(VK_LMENU, false);
        EXPECT_EQ(PostedText(TakePosted()), c.typed);
    }
}

// A dead key types nothing at once; the key after it types, and the dead key kept is translated
// once more, so the layout's pending accent is as the typing left it.
TEST_F(GameHookThreadTest, ADeadKeyPostsItsDownWithoutACharacter) {
    StartPostingHere();
    InjectKey(VK_OEM_7, true);
    const std::vector<Posted> dead = TakePosted();
    EXPECT_EQ(PostedMessages(dead),
              (std::vector<UINT>{CZorvicVesmarHookThr::kForegroundWindowCode, WM_KEYDOWN}));
    InjectKey(VK_OEM_7, false);
    Type({'B'});
    EXPECT_EQ(PostedText(TakePosted()), u"b");
    // The accent the dead key left pending meets the next key.
    Type({'E'});
    EXPECT_EQ(PostedText(TakePosted()), u"\u00e9");
}

// A hook silent for 5000 ms is set again, in front of a hook set after it; what it does not
// swallow it passes on to the hooks behind it.
std::atomic<int> g_newerCalls{0};
LRESULT SwallowingKeyHook(int, WPARAM, LPARAM) {
    ++g_newerCalls;
    return 1;
}

TEST_F(GameHookThreadTest, ASilentHookIsSetAgainAndPassesEventsOn) {
    StartPostingHere();
    ASSERT_TRUE(haldor::testing::WaitUntil([] { return ManualClock::PendingWaitCount() == 1; }));
    g_newerCalls = 0;
    const HHOOK newer = SetWindowsHookExW(WH_KEYBOARD_LL, SwallowingKeyHook, nullptr, 0);
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(InjectKey('D', true), Delivery::kSwallowed);
    InjectKey('D', false);
    EXPECT_TRUE(TakePosted().empty()) << "the newer hook swallowed both";
    ASSERT_TRUE(haldor::testing::StepTheWaitsBy(4900, 100));
    InjectKey('D', true);
    EXPECT_TRUE(TakePosted().empty());
    ASSERT_TRUE(haldor::testing::StepTheWaitsBy(100, 100));
    // In front again, the hook hears the event first and passes it on to the newer one.
    g_newerCalls = 0;
    EXPECT_EQ(InjectKey('D', false), Delivery::kSwallowed);
    EXPECT_EQ(g_newerCalls, 1);
    EXPECT_EQ(PostedMessages(TakePosted()),
              (std::vector<UINT>{CZorvicVesmarHookThr::kForegroundWindowCode, WM_KEYUP}));
    UnhookWindowsHookEx(newer);
}

}  // namespace game_hook_thread_test
