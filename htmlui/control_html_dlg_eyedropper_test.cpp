// The page's eyedropper: "SetCapture" starts the desktop-wide hook for the calling frame, which
// then hears of the pointer's moves, a pick or a cancel; a pick or a cancel, "ResetCapture" and
// the dialog's end stop the hook thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/globals/global_objects.h"
#include "engines/browser/browser_component_test_support.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_template.h"
#include "htmlui/page_value_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/kernel/wait.h"
#include "platform/ui/cursors.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_focus.h"
#include "special/control_html_dlg_hook.h"
#include "special/hook_input_packing.h"

namespace {

using browser_testing::Inspect;
using browser_testing::PageCallOutcome;
using browser_testing::PageValue;
using browser_testing::TestPage;
using haldor::ManualClock;
using haldor::ui::testing::Delivery;
using haldor::ui::testing::InjectKey;
using haldor::ui::testing::InjectPointer;
using haldor::ui::testing::InjectWheel;
using haldor::ui::testing::PointerAction;
using haldor::ui::testing::PumpUntil;
using haldor::ui::testing::PumpUntilIdle;

constexpr const WCHAR* kEyedropperPageAddress = u"https://pages.test/eyedropper.html";
constexpr const WCHAR* kPickerFrame = u"picker";
// A point on the monitor left of and above the primary one.
constexpr POINT kLeftAbove{-1500, -20};

bool HookThreadRuns() {
    GlobalObjects& globals = Globals();
    CAutoLock lock(&globals.htmlHookThreadsLock);
    return !globals.htmlHookThreads.empty();
}

class EyedropperTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        haldor::ui::testing::ResetInputState();
        haldor::ui::testing::SetMonitors({
            {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, u"\\\\.\\DISPLAY1", 96, true},
            {{-1920, -300, 0, 780}, {-1920, -300, 0, 780}, u"\\\\.\\DISPLAY2", 96, false},
        });
        RegisterHtmlDialogTemplate();
        page->AddFrame(kPickerFrame, u"https://pages.test/picker.html");
        browser_testing::InstallPage(kEyedropperPageAddress, page);
        dialog->SetPage(kEyedropperPageAddress, u"");
        ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
        ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
        ASSERT_TRUE(PumpUntil(
            [this] { return WaitForSingleObject(dialog->PageLoadedEvent(), 0) == WAIT_OBJECT_0; }));
    }
    void TearDown() override {
        dialog.reset();
        haldor::ui::testing::SetMonitors({});
        haldor::ui::testing::ResetInputState();
        BrowserComponentTest::TearDown();
    }

    PageCallOutcome Call(const std::u16string& name, const std::u16string& frame = kPickerFrame) {
        return page->CallHostHere(name, {}, frame);
    }
    // The scripts frame `frame` was given since the last call for it.
    std::vector<std::u16string> NewScripts(const std::u16string& frame = kPickerFrame) {
        const auto shown = Inspect(dialog->Browser());
        const auto found = shown->frames.find(frame);
        std::vector<std::u16string> all =
            found != shown->frames.end() ? found->second.scripts : std::vector<std::u16string>{};
        std::size_t& seen = seenScripts[frame];
        std::vector<std::u16string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen),
                                          all.end());
        seen = all.size();
        return fresh;
    }
    void StartEyedropper() {
        ASSERT_EQ(Call(u"SetCapture").result, kPageTrue);
        ASSERT_TRUE(HookThreadRuns());
        NewScripts();
    }
    static HCURSOR EyedropperCursor() { return LoadCursorW(nullptr, MAKEINTRESOURCEW(185)); }

    haldor::testing::Watchdog watchdog;
    ManualClock clock{1000};
    GlobalObjectsScope globals;
    std::map<std::u16string, std::size_t> seenScripts;
    std::shared_ptr<TestPage> page = std::make_shared<TestPage>();
    std::unique_ptr<CControlHtmlDlg> dialog = std::make_unique<CControlHtmlDlg>();
};

// The release of the click that started the eyedropper comes within 300 ms and is kept from the
// windows below without a pick; a later left release picks the point and passes.
TEST_F(EyedropperTest, ALeftReleaseWithin300MsOfTheStartIsSwallowedAndALaterOnePicks) {
    struct Case {
        ULONGLONG afterMs;
        bool picks;
    };
    for (const Case c : {Case{200, false}, Case{300, false}, Case{350, true}}) {
        SCOPED_TRACE(c.afterMs);
        StartEyedropper();
        ManualClock::Advance(c.afterMs);
        const Delivery delivery = InjectPointer(PointerAction::kLeftUp, POINT{40, 60});
        PumpUntilIdle();
        EXPECT_EQ(delivery == Delivery::kSwallowed, !c.picks);
        EXPECT_EQ(NewScripts(), c.picks ? std::vector<std::u16string>{u"OnEyedropApply(40,60);"}
                                        : std::vector<std::u16string>{});
        EXPECT_EQ(HookThreadRuns(), !c.picks);
    }
}

// What each event does while the eyedropper runs: whether it is kept from the windows below,
// what the frame hears, and whether the eyedropper goes on.
TEST_F(EyedropperTest, PressesPickOrCancelAndKeysCancelButPass) {
    struct Case {
        const char* name;
        std::function<Delivery()> inject;
        bool swallowed;
        std::vector<std::u16string> scripts;
        bool runsOn;
    };
    const Case cases[] = {
        {"move",
         [] {
             return InjectPointer(PointerAction::kMove, POINT{12, 34});
         },
         false,
         {u"OnMouseMove(12,34);"},
         true},
        {"left press",
         [] { return InjectPointer(PointerAction::kLeftDown, kLeftAbove); },
         true,
         {u"OnEyedropApply(-1500,-20);"},
         false},
        {"right press",
         [] {
             return InjectPointer(PointerAction::kRightDown, POINT{5, 5});
         },
         true,
         {u"OnEyedropCancel();"},
         false},
        {"middle press",
         [] {
             return InjectPointer(PointerAction::kMiddleDown, POINT{5, 5});
         },
         true,
         {u"OnEyedropCancel();"},
         false},
        {"right release",
         [] {
             return InjectPointer(PointerAction::kRightUp, POINT{5, 5});
         },
         true,
         {},
         true},
        {"wheel", [] { return InjectWheel(WHEEL_DELTA); }, true, {}, true},
        {"key down",
         [] { return InjectKey(VK_ESCAPE, true); },
         false,
         {u"OnEyedropCancel();"},
         false},
        {"system key down",
         [] { return InjectKey(VK_MENU, true); },
         false,
         {u"OnEyedropCancel();"},
         false},
        {"key up", [] { return InjectKey('A', false); }, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        haldor::ui::testing::ResetInputState();
        StartEyedropper();
        ManualClock::Advance(1000);
        const Delivery delivery = c.inject();
        PumpUntilIdle();
        EXPECT_EQ(delivery == Delivery::kSwallowed, c.swallowed);
        EXPECT_EQ(NewScripts(), c.scripts);
        EXPECT_EQ(HookThreadRuns(), c.runsOn);
        Call(u"ResetCapture");
    }
}

// Moves take the mouse capture and show the eyedropper cursor, and report the screen point,
// negative on a monitor left of and above the primary one; the pick lets the capture go.
TEST_F(EyedropperTest, MovesHoldTheCaptureWithTheEyedropperCursorUntilThePick) {
    ASSERT_NE(EyedropperCursor(), nullptr);
    StartEyedropper();
    InjectPointer(PointerAction::kMove, POINT{100, 200});
    InjectPointer(PointerAction::kMove, kLeftAbove);
    PumpUntilIdle();
    EXPECT_EQ(NewScripts(),
              (std::vector<std::u16string>{u"OnMouseMove(100,200);", u"OnMouseMove(-1500,-20);"}));
    EXPECT_EQ(GetCapture(), dialog->m_hWnd);
    EXPECT_EQ(GetCursor(), EyedropperCursor());

    EXPECT_EQ(InjectPointer(PointerAction::kLeftDown, POINT{-1, -1}), Delivery::kSwallowed);
    PumpUntilIdle();
    EXPECT_EQ(NewScripts(), std::vector<std::u16string>{u"OnEyedropApply(-1,-1);"});
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(HookThreadRuns());
    // The hook is gone: input reaches the windows, and the frame hears nothing more.
    EXPECT_NE(InjectPointer(PointerAction::kRightDown, POINT{3, 3}), Delivery::kSwallowed);
    PumpUntilIdle();
    EXPECT_TRUE(NewScripts().empty());
}

// A move the hook posted just before it stopped arrives after the pick: the dialog takes no
// capture for it and the frame hears nothing.
TEST_F(EyedropperTest, AnEventLeftOverFromAStoppedHookChangesNothing) {
    StartEyedropper();
    ASSERT_EQ(Call(u"ResetCapture").result, kPageTrue);
    PostMessageW(dialog->m_hWnd, WM_EYEDROPPER, kEyedropperMoved, PackScreenPoint(POINT{8, 9}));
    PostMessageW(dialog->m_hWnd, WM_EYEDROPPER, kEyedropperCancelled, 0);
    PumpUntilIdle();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(NewScripts().empty());
}

// A second start while the eyedropper runs cancels it in the frame that had it first; the new
// frame then gets the pick.
TEST_F(EyedropperTest, StartingAgainCancelsTheRunningEyedropperFirst) {
    StartEyedropper();
    ASSERT_EQ(Call(u"SetCapture", u"").result, kPageTrue);
    EXPECT_EQ(NewScripts(), std::vector<std::u16string>{u"OnEyedropCancel();"});
    NewScripts(u"");
    InjectPointer(PointerAction::kLeftDown, POINT{70, 80});
    PumpUntilIdle();
    EXPECT_TRUE(NewScripts().empty());
    const std::vector<std::u16string> mainFrame = NewScripts(u"");
    EXPECT_NE(std::find(mainFrame.begin(), mainFrame.end(), u"OnEyedropApply(70,80);"),
              mainFrame.end());
    // Started while it does not run, nobody is told of a cancel.
    ASSERT_EQ(Call(u"SetCapture").result, kPageTrue);
    EXPECT_TRUE(NewScripts().empty());
    EXPECT_TRUE(NewScripts(u"").empty());
}

TEST_F(EyedropperTest, ResetCaptureEndsTheHookThreadWithoutTellingThePage) {
    EXPECT_EQ(Call(u"ResetCapture").result, kPageTrue);  // nothing runs: still true
    StartEyedropper();
    EXPECT_EQ(Call(u"ResetCapture").result, kPageTrue);
    EXPECT_FALSE(HookThreadRuns());
    EXPECT_NE(InjectPointer(PointerAction::kLeftDown, POINT{3, 3}), Delivery::kSwallowed);
    PumpUntilIdle();
    EXPECT_TRUE(NewScripts().empty());
}

// No hook thread outlives the dialog's window, nor the dialog.
TEST_F(EyedropperTest, TheHookThreadEndsWithTheWindowAndTheDialog) {
    StartEyedropper();
    dialog->DestroyWindow();
    EXPECT_FALSE(HookThreadRuns());
    EXPECT_NE(InjectPointer(PointerAction::kLeftDown, POINT{3, 3}), Delivery::kSwallowed);

    dialog = std::make_unique<CControlHtmlDlg>();
    dialog->SetPage(kEyedropperPageAddress, u"");
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    ASSERT_TRUE(dialog->StartEyedropper(kPickerFrame));
    ASSERT_TRUE(HookThreadRuns());
    dialog.reset();
    EXPECT_FALSE(HookThreadRuns());
}

// A page may call before its dialog's window exists (a popup's browser is attached before the
// window is made): nothing would hear of a pick, so "SetCapture" answers false, no hook starts
// and the desktop's presses pass. Once the window is there, the eyedropper starts.
TEST_F(EyedropperTest, NoEyedropperStartsBeforeTheWindowIsMade) {
    CControlHtmlDlg early;
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(early.OnPageCall(u"SetCapture", nullptr, 0, kPickerFrame, 2,
                               PageCaller{u"", u"html:", u"html:"}, &result),
              S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_FALSE);
    EXPECT_FALSE(HookThreadRuns());
    EXPECT_NE(InjectPointer(PointerAction::kLeftDown, POINT{3, 3}), Delivery::kSwallowed);

    ASSERT_TRUE(early.Create(kControlHtmlDlgTemplate));
    EXPECT_TRUE(early.StartEyedropper(kPickerFrame));
    EXPECT_TRUE(HookThreadRuns());
    early.DestroyWindow();
    EXPECT_FALSE(HookThreadRuns());
}

// The window can go while the page is still attached (with its parent's window, or in the
// dialog's teardown before the browser is let go): a running eyedropper ends with it, and a
// later "SetCapture" answers false and starts nothing, so no hook keeps the desktop's presses.
TEST_F(EyedropperTest, OnceTheWindowWentTheEyedropperNeitherRunsNorStarts) {
    StartEyedropper();
    ASSERT_TRUE(::DestroyWindow(dialog->m_hWnd));
    EXPECT_FALSE(HookThreadRuns());
    ASSERT_NE(dialog->Browser(), nullptr);
    EXPECT_EQ(Call(u"SetCapture").result, kPageFalse);
    EXPECT_FALSE(HookThreadRuns());
    EXPECT_NE(InjectPointer(PointerAction::kLeftDown, POINT{3, 3}), Delivery::kSwallowed);
}

// Calls of the page on the component's thread race the dialog's teardown: whichever reach the
// dialog, none leaves a hook behind once the window has gone.
TEST_F(EyedropperTest, StartsRacingTheTeardownLeaveNoHook) {
    std::vector<std::future<PageCallOutcome>> calls;
    for (int index = 0; index < 20; ++index) {
        calls.push_back(page->CallHost(u"SetCapture", {}, kPickerFrame));
    }
    dialog->DestroyWindow();
    for (std::future<PageCallOutcome>& call : calls) {
        call.wait();
    }
    EXPECT_FALSE(HookThreadRuns());
    EXPECT_NE(InjectPointer(PointerAction::kLeftDown, POINT{3, 3}), Delivery::kSwallowed);
}

}  // namespace
