// The page functions that feed a dialog's window state, called as a page calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/globals/global_objects.h"
#include "engines/browser/browser_component_test_support.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_template.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/page_text_store_bounds.h"
#include "htmlui/page_value_test_support.h"
#include "htmlui/window_message_subscriptions.h"
#include "platform/com/variant.h"
#include "platform/kernel/wait.h"
#include "platform/ui/device_notices.h"
#include "platform/ui/regions.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

using browser_testing::Inspect;
using browser_testing::PageCallOutcome;
using browser_testing::PageValue;
using browser_testing::TestPage;
using haldor::ui::testing::PumpUntil;

constexpr const WCHAR* kStatePageAddress = u"https://pages.test/state.html";
constexpr const WCHAR* kStateSideFrame = u"side";

std::optional<std::vector<LONG>> RegionBox(HWND window) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    std::optional<std::vector<LONG>> box;
    if (GetWindowRgn(window, region) != RGN_ERROR) {
        RECT rect{};
        GetRgnBox(region, &rect);
        box = std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom};
    }
    DeleteRgn(region);
    return box;
}

class WindowStatePageCallTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        RegisterHtmlDialogTemplate();
        page->AddFrame(kStateSideFrame, u"https://pages.test/side.html");
        browser_testing::InstallPage(kStatePageAddress, page);
        dialog->SetPage(kStatePageAddress, u"");
        ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
        ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
        ASSERT_TRUE(PumpUntil(
            [this] { return WaitForSingleObject(dialog->PageLoadedEvent(), 0) == WAIT_OBJECT_0; }));
    }
    void TearDown() override {
        dialog.reset();
        BrowserComponentTest::TearDown();
    }

    PageCallOutcome Call(const std::u16string& name, std::vector<PageValue> arguments = {},
                         const std::u16string& frame = kStateSideFrame) {
        return page->CallHostHere(name, std::move(arguments), frame);
    }
    std::vector<std::u16string> FrameScripts(const WCHAR* frame = kStateSideFrame) const {
        const auto shown = Inspect(dialog->Browser());
        const auto found = shown->frames.find(frame);
        return found != shown->frames.end() ? found->second.scripts : std::vector<std::u16string>{};
    }

    GlobalObjectsScope globals;
    std::shared_ptr<TestPage> page = std::make_shared<TestPage>();
    std::unique_ptr<CControlHtmlDlg> dialog = std::make_unique<CControlHtmlDlg>();
};

// The calling frame is asked before the window closes while its flag reads as a number other
// than 0; setting the flag again moves nothing, and a call without a text is answered with the
// type error as its result.
TEST_F(WindowStatePageCallTest, ACloseCallbackFollowsTheFramesFlag) {
    const PageCallOutcome untyped = Call(u"SetCallbackOnClose", {PageValue::Number(1)});
    EXPECT_EQ(untyped.status, S_OK);
    EXPECT_EQ(untyped.result, PageValue::Number(DISP_E_BADVARTYPE));
    EXPECT_TRUE(dialog->m_closeCallbackFrames.Frames().empty());

    const struct {
        const char16_t* flag;
        std::vector<CString> frames;
    } steps[] = {{u"1", {CString(kStateSideFrame)}},
                 {u" 7x", {CString(kStateSideFrame)}},
                 {u"0", {}},
                 {u"x", {}}};
    for (const auto& step : steps) {
        const PageCallOutcome outcome = Call(u"SetCallbackOnClose", {PageValue::Text(step.flag)});
        EXPECT_EQ(outcome.status, S_OK);
        EXPECT_EQ(outcome.result, PageValue::Number(0));
        EXPECT_EQ(dialog->m_closeCallbackFrames.Frames(), step.frames);
    }

    Call(u"SetCallbackOnClose", {PageValue::Text(u"1")});
    dialog->SendMessage(WM_CLOSE);
    EXPECT_EQ(FrameScripts(), std::vector<std::u16string>{u"OnCloseRequest();"});
}

// Subscribing reads the number as an unsigned decimal; unsubscribing answers whether the frame
// heard of the message, or of any without a number; other frames keep theirs.
TEST_F(WindowStatePageCallTest, WindowMessageSubscriptionsAnswerWhatTheyChanged) {
    EXPECT_EQ(Call(u"WindowSubscribeMsg").status, E_INVALIDARG);
    EXPECT_EQ(Call(u"WindowSubscribeMsg", {PageValue::Number(5)}).status, E_INVALIDARG);
    EXPECT_EQ(Call(u"WindowSubscribeMsg", {PageValue::Text(u"1029")}).result, kPageTrue);
    EXPECT_EQ(Call(u"WindowSubscribeMsg", {PageValue::Text(u"-1")}).result, kPageTrue);
    EXPECT_EQ(Call(u"WindowSubscribeMsg", {PageValue::Text(u"1029")}, u"").result, kPageTrue);

    dialog->SendMessage(1029, 3, -4);
    EXPECT_EQ(FrameScripts(), std::vector<std::u16string>{u"OnWindowMessage(1029, '3', '-4');"});
    EXPECT_EQ(dialog->m_windowMessageSubscriptions.FramesFor(0xFFFFFFFFu),
              std::vector<CString>{CString(kStateSideFrame)});

    EXPECT_EQ(Call(u"WindowUnsubscribeMsg", {PageValue::Text(u"1030")}).result, kPageFalse);
    EXPECT_EQ(Call(u"WindowUnsubscribeMsg", {PageValue::Text(u"1029")}).result, kPageTrue);
    EXPECT_EQ(Call(u"WindowUnsubscribeMsg", {PageValue::Text(u"1029")}).result, kPageFalse);
    EXPECT_EQ(Call(u"WindowUnsubscribeMsg", {PageValue::Text(u"4294967295")}).result, kPageTrue);
    EXPECT_EQ(Call(u"WindowSubscribeMsg", {PageValue::Text(u"7")}).result, kPageTrue);
    EXPECT_EQ(Call(u"WindowSubscribeMsg", {PageValue::Text(u"8")}).result, kPageTrue);
    EXPECT_EQ(Call(u"WindowUnsubscribeMsg").result, kPageTrue);
    EXPECT_EQ(Call(u"WindowUnsubscribeMsg").result, kPageFalse);
    EXPECT_TRUE(dialog->m_windowMessageSubscriptions.FramesFor(7).empty());
    EXPECT_EQ(dialog->m_windowMessageSubscriptions.FramesFor(1029), std::vector<CString>{u""});
}

// Past the limit a new subscription is refused, one already kept is still answered as kept, and
// a frame that leaves makes room again: a page cannot grow the subscriptions without bound.
TEST_F(WindowStatePageCallTest, SubscriptionsStopAtTheirLimit) {
    ASSERT_EQ(Call(u"WindowSubscribeMsg", {PageValue::Text(u"90")}).result, kPageTrue);
    for (UINT message = 1; message < WindowMessageSubscriptions::kMaxSubscriptions; ++message) {
        ASSERT_TRUE(dialog->m_windowMessageSubscriptions.Subscribe(100000 + message, u"main"));
    }
    EXPECT_EQ(Call(u"WindowSubscribeMsg", {PageValue::Text(u"5")}).result, kPageFalse);
    EXPECT_EQ(Call(u"WindowSubscribeMsg", {PageValue::Text(u"90")}).result, kPageTrue);
    EXPECT_TRUE(dialog->m_windowMessageSubscriptions.FramesFor(5).empty());
    EXPECT_EQ(Call(u"WindowUnsubscribeMsg").result, kPageTrue);
    EXPECT_EQ(Call(u"WindowSubscribeMsg", {PageValue::Text(u"5")}).result, kPageTrue);
}

// The first frame registers the window for device notices, the last one to leave ends the
// registration; only while registered do device changes reach the frames.
TEST_F(WindowStatePageCallTest, DeviceNoticesLastWhileAFrameListens) {
    const GUID portClass{
        0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};
    const auto raise = [&] {
        return RaiseDeviceInterfaceChange(DBT_DEVICEARRIVAL, portClass, u"\\\\?\\port");
    };
    EXPECT_EQ(raise(), 0);
    EXPECT_EQ(Call(u"DeviceChangeSubscribe").result, kPageTrue);
    EXPECT_EQ(Call(u"DeviceChangeSubscribe", {}, u"").result, kPageTrue);
    EXPECT_TRUE(dialog->m_deviceChangeFrames.IsRegistered());
    EXPECT_EQ(raise(), 1) << "one registration for the window, however many frames";
    const std::vector<std::u16string> told{
        u"OnDeviceChange('{86E0D1E0-8089-11D0-9CE4-08003E301F73}', '\\\\\\\\?\\\\port');"};
    EXPECT_EQ(FrameScripts(), told);
    EXPECT_EQ(FrameScripts(u""), told);

    EXPECT_EQ(Call(u"DeviceChangeUnsubscribe").result, kPageFalse)
        << "the main frame still listens";
    EXPECT_EQ(Call(u"DeviceChangeUnsubscribe", {}, u"").result, kPageTrue);
    EXPECT_FALSE(dialog->m_deviceChangeFrames.IsRegistered());
    EXPECT_EQ(raise(), 0);

    // A notice that reaches the window unregistered is passed on, not told.
    const std::size_t nameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    std::vector<unsigned char> record(nameOffset + sizeof(WCHAR));
    auto* header = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(record.data());
    header->dbcc_size = static_cast<DWORD>(record.size());
    header->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    dialog->SendMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                        reinterpret_cast<LPARAM>(record.data()));
    EXPECT_EQ(FrameScripts(), told);
}

// The window's registration ends with the window; without a window nothing registers.
TEST_F(WindowStatePageCallTest, TheRegistrationEndsWithTheWindow) {
    ASSERT_EQ(Call(u"DeviceChangeSubscribe").result, kPageTrue);
    dialog->DestroyWindow();
    EXPECT_FALSE(dialog->m_deviceChangeFrames.IsRegistered());
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(dialog->OnPageCall(u"DeviceChangeSubscribe", nullptr, 0, u"", 0,
                                 PageCaller{u"", u"html:", u"html:"}, &result),
              S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_FALSE);
    EXPECT_FALSE(dialog->m_deviceChangeFrames.IsRegistered());
}

TEST_F(WindowStatePageCallTest, PinningTakesExactlyOneText) {
    const struct {
        std::vector<PageValue> arguments;
        const char16_t* pinned;
    } cases[] = {
        {{}, u"0"},
        {{PageValue::Text(u"1")}, u"1"},
        {{PageValue::Number(0)}, u"1"},
        {{PageValue::Text(u"0"), PageValue::Text(u"0")}, u"1"},
        {{PageValue::Text(u"abc")}, u"0"},
        {{PageValue::Text(u"-3")}, u"1"},
    };
    for (const auto& c : cases) {
        const PageCallOutcome outcome = Call(u"PinDialog", c.arguments);
        EXPECT_EQ(outcome.status, S_OK);
        EXPECT_EQ(outcome.result, PageValue::Text(c.pinned));
        EXPECT_EQ(dialog->m_pinned.load(), std::u16string(c.pinned) == u"1");
    }
}

// The page's rectangle clips the window in screen coordinates; fewer than four numbers, or no
// text, unclip it.
// A page shapes the windows it opens later: options and title by name, replaced and removed by
// the exact name, and defaults for the names without options of their own.
TEST_F(WindowStatePageCallTest, WindowOptionsAreStoredByNameAndAsDefaults) {
    const PageValue zero = PageValue::Number(0);
    EXPECT_EQ(Call(u"SetWindowParams", {PageValue::Number(3)}).result,
              PageValue::Number(DISP_E_BADVARTYPE));
    EXPECT_EQ(Call(u"SetWindowParams",
                   {PageValue::Text(u"mixer"), PageValue::Text(u"cx:800&cy:600&flags:65536"),
                    PageValue::Text(u"Mixer")})
                  .result,
              zero);
    CHtmlWindowParams found;
    ASSERT_TRUE(dialog->m_windowOptions.FindNamedWindowParams(u"mixer", found));
    CHtmlWindowParams expected;
    expected.width = 800;
    expected.height = 600;
    expected.flags = 65536;
    expected.title = u"Mixer";
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(dialog->m_windowOptions.FindNamedWindowParams(u"Mixer", found));

    // Options without a title text keep none; no options remove the name's entry.
    EXPECT_EQ(Call(u"SetWindowParams",
                   {PageValue::Text(u"mixer"), PageValue::Text(u"cx:300"), PageValue::Number(1)})
                  .result,
              zero);
    ASSERT_TRUE(dialog->m_windowOptions.FindNamedWindowParams(u"mixer", found));
    EXPECT_EQ(found.width, 300);
    EXPECT_TRUE(found.title.IsEmpty());
    EXPECT_EQ(Call(u"SetWindowParams", {PageValue::Text(u"mixer")}).result, zero);
    EXPECT_FALSE(dialog->m_windowOptions.FindNamedWindowParams(u"mixer", found));

    EXPECT_EQ(
        Call(u"SetDefaultWindowParams", {PageValue::Text(u"cy:200"), PageValue::Text(u"T")}).result,
        zero);
    ASSERT_TRUE(dialog->m_windowOptions.FindNewWindowParams(u"any", found));
    EXPECT_EQ(found.height, 200);
    EXPECT_EQ(found.title, CString(u"T"));
    EXPECT_EQ(Call(u"SetDefaultWindowParams", {}).result, zero);
    EXPECT_FALSE(dialog->m_windowOptions.FindNewWindowParams(u"any", found));
}

// A page keeps options for a bounded number of names: a new one past it is refused and nothing
// is stored, while the names it has can still be given new options.
TEST_F(WindowStatePageCallTest, WindowOptionsStopAtWhatAPageMayKeep) {
    for (std::size_t index = 0; index < kMaxPageStoreNames; ++index) {
        ASSERT_TRUE(dialog->m_windowOptions.SetWindowParams(
            CString(u"w") + CString(std::to_string(index).c_str()), CHtmlWindowParams{}));
    }
    const PageCallOutcome refused =
        Call(u"SetWindowParams", {PageValue::Text(u"one more"), PageValue::Text(u"cx:1")});
    EXPECT_EQ(refused.status, kPageStoreFull);
    CHtmlWindowParams found;
    EXPECT_FALSE(dialog->m_windowOptions.FindNamedWindowParams(u"one more", found));
    EXPECT_EQ(Call(u"SetWindowParams", {PageValue::Text(u"w0"), PageValue::Text(u"cx:5")}).result,
              PageValue::Number(0));
    ASSERT_TRUE(dialog->m_windowOptions.FindNamedWindowParams(u"w0", found));
    EXPECT_EQ(found.width, 5);

    const std::u16string longTitle(kMaxPageStoreEntryLength, u't');
    EXPECT_EQ(Call(u"SetWindowParams",
                   {PageValue::Text(u"w1"), PageValue::Text(u"cx:6"), PageValue::Text(longTitle)})
                  .status,
              kPageStoreFull);
}

TEST_F(WindowStatePageCallTest, TheClippingRectangleComesFromFourNumbers) {
    dialog->SetWindowPos(nullptr, 50, 50, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    const struct {
        std::vector<PageValue> arguments;
        std::optional<std::vector<LONG>> region;
    } cases[] = {
        {{PageValue::Text(u"100,100,200,200")}, std::vector<LONG>{50, 50, 100, 100}},
        {{PageValue::Text(u"100,100,200")}, std::nullopt},
        {{PageValue::Text(u" 60, 70,120x,130,junk,9")}, std::vector<LONG>{10, 20, 70, 80}},
        {{}, std::nullopt},
        {{PageValue::Text(u"0,0,75,75"), PageValue::Text(u"")}, std::vector<LONG>{0, 0, 25, 25}},
        {{PageValue::Number(5)}, std::nullopt},
    };
    for (const auto& c : cases) {
        const PageCallOutcome outcome = Call(u"SetDialogClippingRect", c.arguments);
        EXPECT_EQ(outcome.status, S_OK);
        EXPECT_EQ(outcome.result, kPageTrue);
        EXPECT_EQ(RegionBox(dialog->m_hWnd), c.region);
    }
}

// A rectangle of a page is read no further than its fourth number, however long the text.
TEST_F(WindowStatePageCallTest, AHugeRectangleTextIsReadOnlyAsFarAsItsFourNumbers) {
    dialog->SetWindowPos(nullptr, 50, 50, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    std::u16string text = u"100,100,200,200";
    text.append(4'000'000, u',');
    const PageCallOutcome outcome = Call(u"SetDialogClippingRect", {PageValue::Text(text)});
    EXPECT_EQ(outcome.result, kPageTrue);
    EXPECT_EQ(RegionBox(dialog->m_hWnd), (std::vector<LONG>{50, 50, 100, 100}));
}

// With a window name the named popup is clipped on the window thread and the frame is answered
// with the status: a name not open is an invalid argument.
TEST_F(WindowStatePageCallTest, ANamedWindowIsClippedOnTheWindowThread) {
    auto popup = std::make_unique<CControlHtmlDlg>();
    ASSERT_TRUE(popup->Create(kControlHtmlDlgTemplate));
    popup->SetWindowPos(nullptr, 50, 50, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    CControlHtmlDlg* named = popup.get();
    dialog->m_namedWindows[u"tool"] = std::move(popup);

    const PageCallOutcome clipped = Call(
        u"SetDialogClippingRect", {PageValue::Text(u"100,100,200,200"), PageValue::Text(u"tool")});
    ASSERT_EQ(clipped.status, S_OK);
    ASSERT_EQ(clipped.result.type, VT_I4);
    EXPECT_FALSE(RegionBox(named->m_hWnd)) << "not before the window thread runs it";
    ASSERT_TRUE(PumpUntil([this] { return FrameScripts().size() == 1; }));
    EXPECT_EQ(FrameScripts().back(), NumberAnswer(clipped.result.number, 0).str());
    EXPECT_EQ(RegionBox(named->m_hWnd), (std::vector<LONG>{50, 50, 100, 100}));
    EXPECT_FALSE(RegionBox(dialog->m_hWnd));

    const PageCallOutcome unknown =
        Call(u"SetDialogClippingRect", {PageValue::Text(u"1,2,3,4"), PageValue::Text(u"Tool")});
    ASSERT_TRUE(PumpUntil([this] { return FrameScripts().size() == 2; }));
    EXPECT_EQ(FrameScripts().back(), NumberAnswer(unknown.result.number, E_INVALIDARG).str());

    dialog->m_namedWindows[u"empty"] = nullptr;
    const PageCallOutcome empty =
        Call(u"SetDialogClippingRect", {PageValue::Text(u"1,2,3,4"), PageValue::Text(u"empty")});
    ASSERT_TRUE(PumpUntil([this] { return FrameScripts().size() == 3; }));
    EXPECT_EQ(FrameScripts().back(), NumberAnswer(empty.result.number, E_UNEXPECTED).str());
}

}  // namespace
