#include "special/haldor_hook_thread.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/globals/global_objects.h"
#include "platform/base/hresult.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/keyboard_layout.h"
#include "platform/ui/ui_testing.h"
#include "special/hook_input_packing.h"

namespace {

using haldor::ManualClock;
using haldor::ui::testing::Delivery;
using haldor::ui::testing::InjectKey;
using haldor::ui::testing::InjectPointer;
using haldor::ui::testing::PointerAction;

// What a hook thread's handlers were told, in order; the handlers run on the hook thread.
struct Call {
    std::string what;  // "mouse", "key" or "notify"
    UINT message;
    WPARAM wParam;  // the mouse wParam, the virtual key or the notified wParam
    LPARAM lParam;  // the mouse or key lParam, or the notified lParam
    BYTE modifiers = 0;
    std::u16string text;
    int textCount = 0;
    bool operator==(const Call&) const = default;
};

Call Notified(UINT message, WPARAM wParam, LPARAM lParam) {
    return Call{"notify", message, wParam, lParam, 0, {}, 0};
}

Call MouseHandled(UINT message, WPARAM wParam, LPARAM lParam) {
    return Call{"mouse", message, wParam, lParam, 0, {}, 0};
}

class RecordingHookThread : public CHaldorHookThr {
public:
    RecordingHookThread(INT keyboard, INT mouse) : CHaldorHookThr(keyboard, mouse) {}
    ~RecordingHookThread() override { Stop(); }

    std::vector<Call> Take() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_calls, {});
    }
    // Events of this message or key are swallowed.
    UINT swallowedMouseMessage = 0;
    DWORD swallowedKey = 0;

protected:
    BOOL OnMouse(UINT message, WPARAM wParam, LPARAM lParam, const MSLLHOOKSTRUCT&) override {
        Record(MouseHandled(message, wParam, lParam));
        return message == swallowedMouseMessage;
    }
    BOOL OnKey(UINT message, DWORD virtualKey, LPARAM keyLParam, const KBDLLHOOKSTRUCT&,
               BYTE modifiers, const WCHAR* text, int textCount) override {
        const int shown = textCount > 0 ? textCount : 0;
        Record({"key", message, virtualKey, keyLParam, modifiers, std::u16string(text, shown),
                textCount});
        return virtualKey == swallowedKey;
    }
    void OnNotify(UINT message, WPARAM wParam, LPARAM lParam) override {
        // WM_CHAR carries the address of the event record, which is gone by the time a test looks.
        Record(Notified(message, wParam, message == WM_CHAR ? 0 : lParam));
    }

private:
    void Record(Call call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    std::mutex m_mutex;
    std::vector<Call> m_calls;
};

bool Registered(const CHaldorHookThr* hook) {
    GlobalObjects& globals = Globals();
    CAutoLock lock(&globals.htmlHookThreadsLock);
    for (const auto& [threadId, object] : globals.htmlHookThreads) {
        if (object == hook) {
            return true;
        }
    }
    return false;
}

// The manual clock keeps the injection's wait for the hook from running out on a busy machine.
class HaldorHookThreadTest : public ::testing::Test {
protected:
    void SetUp() override { haldor::ui::testing::ResetInputState(); }
    void TearDown() override { haldor::ui::testing::ResetInputState(); }

    haldor::testing::Watchdog watchdog_;
    ManualClock clock_{1000};
    GlobalObjectsScope globals_;
    RecordingHookThread hook_{1, 1};
};

TEST_F(HaldorHookThreadTest, TheThreadIsRegisteredWhileItRunsAndASecondStartFails) {
    ASSERT_EQ(hook_.Start(), S_OK);
    EXPECT_TRUE(Registered(&hook_));
    EXPECT_EQ(hook_.Start(), E_FAIL);
    EXPECT_TRUE(hook_.IsRunning());
    hook_.Stop();
    EXPECT_FALSE(hook_.IsRunning());
    EXPECT_FALSE(Registered(&hook_));
    // Its hooks went with it: input passes untouched.
    EXPECT_NE(InjectPointer(PointerAction::kRightDown, POINT{5, 5}), Delivery::kSwallowed);
    EXPECT_TRUE(hook_.Take().empty());
    hook_.Stop();  // nothing left to stop
    EXPECT_EQ(hook_.Start(), S_OK);
    EXPECT_TRUE(Registered(&hook_));
}

// A stop that follows a start at once still ends the thread, every time.
TEST_F(HaldorHookThreadTest, AStopRightAfterAStartEndsTheThread) {
    for (int round = 0; round < 50; ++round) {
        ASSERT_EQ(hook_.Start(), S_OK);
        hook_.Stop();
        ASSERT_FALSE(hook_.IsRunning());
    }
    EXPECT_FALSE(Registered(&hook_));
}

// Mouse events reach OnMouse and then OnNotify with the packed point, negative coordinates
// included; the handler's answer decides whether the event is swallowed.
TEST_F(HaldorHookThreadTest, MouseEventsAreHandedOnPackedAndSwallowedWhenTheHandlerSaysSo) {
    hook_.swallowedMouseMessage = WM_RBUTTONDOWN;
    ASSERT_EQ(hook_.Start(), S_OK);

    EXPECT_NE(InjectPointer(PointerAction::kMove, POINT{-1500, -20}), Delivery::kSwallowed);
    EXPECT_EQ(InjectPointer(PointerAction::kRightDown, POINT{7, 9}), Delivery::kSwallowed);

    const LPARAM negative = PackScreenPoint(POINT{-1500, -20});
    const LPARAM positive = PackScreenPoint(POINT{7, 9});
    EXPECT_EQ(hook_.Take(), (std::vector<Call>{
                                MouseHandled(WM_MOUSEMOVE, 0, negative),
                                Notified(WM_MOUSEMOVE, 0, negative),
                                // The right button is down by the time the hook hears of it.
                                MouseHandled(WM_RBUTTONDOWN, MK_RBUTTON, positive),
                                Notified(WM_RBUTTONDOWN, MK_RBUTTON, positive),
                            }));
}

// A key down is handed to OnKey with the modifiers held before it and the text it types, then
// notified with one WM_CHAR per unit; a key up is only notified.
TEST_F(HaldorHookThreadTest, KeysCarryTheModifiersHeldBeforeThemAndTheirText) {
    ASSERT_EQ(hook_.Start(), S_OK);
    const auto keyLParam = [](BYTE key, bool down) {
        const KBDLLHOOKSTRUCT event{key, MapVirtualKeyW(key, MAPVK_VK_TO_VSC),
                                    LLKHF_INJECTED | (down ? 0 : LLKHF_UP), 0, 0};
        return PackKeyLParam(event);
    };

    InjectKey(VK_RCONTROL, true);
    InjectKey('A', true);
    InjectKey(VK_RCONTROL, false);
    InjectKey('A', false);
    std::vector<Call> calls = hook_.Take();
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0].what, "key");
    EXPECT_EQ(calls[0].wParam, WPARAM{VK_RCONTROL});
    EXPECT_EQ(calls[0].modifiers, 0);  // its own bit comes after it
    EXPECT_EQ(calls[1], Notified(WM_KEYDOWN, VK_RCONTROL, keyLParam(VK_RCONTROL, true)));
    EXPECT_EQ(calls[2].what, "key");
    EXPECT_EQ(calls[2].wParam, WPARAM{'A'});
    EXPECT_EQ(calls[2].modifiers, CHaldorHookThr::kCtrlBit);
    EXPECT_EQ(calls[2].lParam, keyLParam('A', true));
    EXPECT_EQ(calls[3], Notified(WM_KEYDOWN, 'A', keyLParam('A', true)));
    EXPECT_EQ(calls[4].what, "notify");
    EXPECT_EQ(calls[4].message, UINT{WM_CHAR});
    EXPECT_EQ(calls[5], Notified(WM_KEYUP, VK_RCONTROL, keyLParam(VK_RCONTROL, false)));
    EXPECT_EQ(calls[6], Notified(WM_KEYUP, 'A', keyLParam('A', false)));

    // The released Ctrl no longer counts; the dead key types nothing yet, the next key both.
    InjectKey(VK_OEM_7, true);
    InjectKey(VK_OEM_7, false);
    InjectKey('E', true);
    calls = hook_.Take();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].textCount, -1);
    EXPECT_EQ(calls[0].modifiers, 0);
    EXPECT_EQ(calls[1].message, UINT{WM_KEYDOWN});  // no WM_CHAR for a dead key
    EXPECT_EQ(calls[2].message, UINT{WM_KEYUP});
    EXPECT_EQ(calls[3].text, u"\u00e9");
    EXPECT_EQ(calls[3].textCount, 1);
    EXPECT_EQ(calls[5], Notified(WM_CHAR, u'\u00e9', 0));
}

// Each modifier key sets its bit while it is down, the side-less keys as well as either side's,
// and its release clears it again.
TEST_F(HaldorHookThreadTest, EachModifierKeyCountsUntilItIsReleased) {
    struct Case {
        BYTE key;
        BYTE bit;
    };
    const Case cases[] = {
        {VK_SHIFT, CHaldorHookThr::kShiftBit},   {VK_CONTROL, CHaldorHookThr::kCtrlBit},
        {VK_MENU, CHaldorHookThr::kAltBit},      {VK_LSHIFT, CHaldorHookThr::kShiftBit},
        {VK_RSHIFT, CHaldorHookThr::kShiftBit},  {VK_LCONTROL, CHaldorHookThr::kCtrlBit},
        {VK_RCONTROL, CHaldorHookThr::kCtrlBit}, {VK_LMENU, CHaldorHookThr::kAltBit},
        {VK_RMENU, CHaldorHookThr::kAltBit},
    };
    ASSERT_EQ(hook_.Start(), S_OK);
    // The modifiers the handler was given for the last key down.
    const auto lastKeyModifiers = [this] {
        BYTE modifiers = 0xFF;
        for (const Call& call : hook_.Take()) {
            if (call.what == "key") {
                modifiers = call.modifiers;
            }
        }
        return modifiers;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        InjectKey(c.key, true);
        InjectKey('Q', true);
        InjectKey('Q', false);
        EXPECT_EQ(lastKeyModifiers(), c.bit);
        InjectKey(c.key, false);
        InjectKey('Q', true);
        InjectKey('Q', false);
        EXPECT_EQ(lastKeyModifiers(), 0);
    }
}

TEST_F(HaldorHookThreadTest, AKeyTheHandlerSwallowsReachesNoWindowButIsStillNotified) {
    hook_.swallowedKey = 'X';
    ASSERT_EQ(hook_.Start(), S_OK);
    EXPECT_EQ(InjectKey('X', true), Delivery::kSwallowed);
    EXPECT_NE(InjectKey('Y', true), Delivery::kSwallowed);
    // A release is not the handler's to decide: it always passes.
    EXPECT_NE(InjectKey('X', false), Delivery::kSwallowed);
    const std::vector<Call> calls = hook_.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), Notified(WM_KEYUP, 'X', calls.back().lParam));
}

// Another program's hook that never passes events on, installed after ours.
HHOOK g_newerHook = nullptr;
int g_newerHookCalls = 0;
LRESULT SwallowingHook(int, WPARAM, LPARAM) {
    ++g_newerHookCalls;
    return 1;
}

// Moves the clock in steps of the thread's 100 ms wake-up, waiting after each until the hook
// thread is back in its timed wait, so that it looks at its hooks at every step.
void AdvanceInWakeSteps(ULONGLONG milliseconds) {
    for (ULONGLONG moved = 0; moved < milliseconds; moved += 100) {
        ManualClock::Advance(100);
        ASSERT_TRUE(
            haldor::testing::WaitUntil([] { return ManualClock::PendingWaitCount() == 1; }));
    }
}

// The thread installs a hook again once it has heard nothing for 5000 ms, which puts it in front
// of a hook installed after it; the events it hears keep it where it is.
TEST_F(HaldorHookThreadTest, AHookSilentFor5000MsIsInstalledAgainInFront) {
    ASSERT_EQ(hook_.Start(), S_OK);
    ASSERT_TRUE(haldor::testing::WaitUntil([] { return ManualClock::PendingWaitCount() == 1; }));
    g_newerHookCalls = 0;
    g_newerHook = SetWindowsHookExW(WH_MOUSE_LL, SwallowingHook, nullptr, 0);
    ASSERT_NE(g_newerHook, nullptr);

    EXPECT_EQ(InjectPointer(PointerAction::kMove, POINT{1, 1}), Delivery::kSwallowed);
    AdvanceInWakeSteps(4900);
    InjectPointer(PointerAction::kMove, POINT{2, 2});
    EXPECT_TRUE(hook_.Take().empty());  // the newer hook kept both

    AdvanceInWakeSteps(100);
    // In front again: ours hears the event first and passes it on to the newer one.
    EXPECT_EQ(InjectPointer(PointerAction::kMove, POINT{3, 3}), Delivery::kSwallowed);
    EXPECT_EQ(hook_.Take().size(), 2u);  // OnMouse and OnNotify
    EXPECT_EQ(g_newerHookCalls, 3);

    // Put behind the newer hook once more, it waits 5000 ms from the event it heard last.
    UnhookWindowsHookEx(g_newerHook);
    g_newerHook = SetWindowsHookExW(WH_MOUSE_LL, SwallowingHook, nullptr, 0);
    AdvanceInWakeSteps(4900);
    InjectPointer(PointerAction::kMove, POINT{4, 4});
    EXPECT_TRUE(hook_.Take().empty());
    AdvanceInWakeSteps(100);
    InjectPointer(PointerAction::kMove, POINT{5, 5});
    EXPECT_EQ(hook_.Take().size(), 2u);
    UnhookWindowsHookEx(g_newerHook);
}

}  // namespace
