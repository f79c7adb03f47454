// The window behaviour of HTML dialogs: an auto dialog closes itself when the user leaves it and
// after a modal loop takes the foreground and the pointer back; activation, the close protocol
// and the session's end are told to the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "engines/browser/browser_component_test_support.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_template.h"
#include "htmlui/session_ending_testing.h"
#include "platform/clock/clock_testing.h"
#include "platform/controls/common_notifications.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/text/bstr.h"
#include "platform/ui/device_notices.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/regions.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "records/tracked_window_list.h"

namespace {

using browser_testing::Inspect;
using browser_testing::TestPage;
using haldor::ManualClock;

constexpr const WCHAR* kAutoPageAddress = u"https://pages.test/auto.html";
// The dialog's window on the screen, and points inside and outside it.
constexpr RECT kDialogWindowRect{100, 100, 500, 400};
constexpr POINT kInside{300, 250};
constexpr POINT kOutside{900, 50};

class HtmlDialogWindowTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        haldor::ui::testing::ResetInputState();
        haldor::htmlui_testing::ResetSessionEnding();
        RegisterHtmlDialogTemplate();
        page->HoldLoads(true);
        browser_testing::InstallPage(kAutoPageAddress, page);
        dialog->SetPage(kAutoPageAddress, u"");
        dialog->m_isAutoDialog = TRUE;
    }
    void TearDown() override {
        dialog.reset();
        haldor::ui::testing::ResetInputState();
        BrowserComponentTest::TearDown();
    }

    // Makes, places and shows the window, with the page shown in it.
    void Show() {
        ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
        ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
        dialog->SetWindowPos(nullptr, kDialogWindowRect.left, kDialogWindowRect.top,
                             kDialogWindowRect.right - kDialogWindowRect.left,
                             kDialogWindowRect.bottom - kDialogWindowRect.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
        dialog->ShowWindow(SW_SHOW);
    }
    static void PointAt(POINT point) { ASSERT_TRUE(SetCursorPos(point.x, point.y)); }
    void Tick() { dialog->SendMessage(WM_TIMER, kAutoDialogTimer, 0); }
    // The scripts run in the page's main frame that are exactly `script`.
    long Count(const std::u16string& script) const {
        const auto shown = Inspect(dialog->Browser());
        if (!shown || shown->frames.count(u"") == 0) {
            return 0;
        }
        const auto& scripts = shown->frames.at(u"").scripts;
        return std::count(scripts.begin(), scripts.end(), script);
    }
    bool Visible() const { return IsWindowVisible(dialog->m_hWnd) != FALSE; }
    // The scripts run in frame `frame` of `shown`'s page.
    static std::vector<std::u16string> Scripts(CControlHtmlDlg& shown, const WCHAR* frame) {
        const auto snapshot = Inspect(shown.Browser());
        if (!snapshot || snapshot->frames.count(frame) == 0) {
            return {};
        }
        return snapshot->frames.at(frame).scripts;
    }

    ManualClock clock{1000};
    std::shared_ptr<TestPage> page = std::make_shared<TestPage>();
    std::unique_ptr<CControlHtmlDlg> dialog = std::make_unique<CControlHtmlDlg>();
};

// The pointer watch: more than 300 ms away closes the dialog once, with "OnClose();", and hides
// it; a return in time, a pin, a modal loop inside or the capture held keep it.
TEST_F(HtmlDialogWindowTest, ThePointerAwayForMoreThan300MsClosesTheDialogOnce) {
    struct Case {
        const char* name;
        std::function<void(CControlHtmlDlg&)> arrange;
        DWORD awayMs;
        bool closes;
    };
    const Case cases[] = {
        {"away 350 ms", [](CControlHtmlDlg&) {}, 350, true},
        {"away exactly 300 ms", [](CControlHtmlDlg&) {}, 300, false},
        {"pinned", [](CControlHtmlDlg& d) { d.m_pinned = true; }, 1000, false},
        {"a child's modal loop inside", [](CControlHtmlDlg& d) { d.EnterModalChild(); }, 1000,
         false},
        {"the dialog holds the capture", [](CControlHtmlDlg& d) { d.SetCapture(); }, 1000, false},
        {"disabled", [](CControlHtmlDlg& d) { d.EnableWindow(FALSE); }, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog = std::make_unique<CControlHtmlDlg>();
        dialog->SetPage(kAutoPageAddress, u"");
        dialog->m_isAutoDialog = TRUE;
        Show();
        c.arrange(*dialog);
        PointAt(kOutside);
        Tick();
        ManualClock::Advance(c.awayMs);
        Tick();
        EXPECT_EQ(Count(u"OnClose();"), c.closes ? 1 : 0);
        EXPECT_EQ(Visible(), !c.closes);
        if (c.closes) {
            // A hidden dialog watches no more: it closes only once.
            ManualClock::Advance(1000);
            Tick();
            EXPECT_EQ(Count(u"OnClose();"), 1);
        }
        ReleaseCapture();
    }
}

// Coming back within 300 ms starts the count again: 250 ms away, back, 250 ms away again keeps
// the dialog; over its own child window (the browser's) the pointer counts as inside.
TEST_F(HtmlDialogWindowTest, ThePointerBackInTimeStartsTheCountAgain) {
    Show();
    PointAt(kOutside);
    Tick();
    ManualClock::Advance(250);
    Tick();
    PointAt(kInside);
    ASSERT_NE(WindowFromPoint(kInside), dialog->m_hWnd);  // the browser's window is there
    Tick();
    PointAt(kOutside);
    Tick();
    ManualClock::Advance(250);
    Tick();
    EXPECT_EQ(Count(u"OnClose();"), 0);
    EXPECT_TRUE(Visible());
    ManualClock::Advance(51);
    Tick();
    EXPECT_EQ(Count(u"OnClose();"), 1);
    EXPECT_FALSE(Visible());
}

// Activation is told to the page and its process; an auto dialog deactivated closes, unless a
// modal loop runs inside it; a plain dialog never does.
TEST_F(HtmlDialogWindowTest, DeactivationClosesAnAutoDialogAndIsToldToThePage) {
    struct Case {
        const char* name;
        BOOL autoDialog;
        bool busy;
        bool closes;
    };
    const Case cases[] = {
        {"auto dialog", TRUE, false, true},
        {"auto dialog with a modal loop inside", TRUE, true, false},
        {"plain dialog", FALSE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog = std::make_unique<CControlHtmlDlg>();
        dialog->SetPage(kAutoPageAddress, u"");
        dialog->m_isAutoDialog = c.autoDialog;
        Show();
        if (c.busy) {
            dialog->EnterModalChild();
        }
        dialog->SendMessage(WM_ACTIVATE, WA_CLICKACTIVE, 0);
        dialog->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
        EXPECT_EQ(Count(u"OnActivate(2);"), 1);
        EXPECT_EQ(Count(u"OnActivate(0);"), 1);
        EXPECT_EQ(Count(u"OnClose();"), c.closes ? 1 : 0);
        EXPECT_EQ(Visible(), !c.closes);
        const auto shown = Inspect(dialog->Browser());
        ASSERT_TRUE(shown);
        ASSERT_GE(shown->processMessages.size(), 2u);
        const auto& last = shown->processMessages.back();
        EXPECT_EQ(last.name, u"ipc_send");
        EXPECT_EQ(last.subName, u"activate");
        EXPECT_EQ(last.arguments, std::vector<std::u16string>{u"0"});
    }
}

// After a modal loop an auto dialog that is not under the pointer takes the foreground and,
// unless pinned, the pointer back 10 pixels inside its window; a plain dialog does neither.
TEST_F(HtmlDialogWindowTest, AfterAModalLoopTheForegroundAndThePointerComeBack) {
    struct Case {
        const char* name;
        BOOL autoDialog;
        bool pinned;
        POINT pointer;
        bool takesForeground;
        POINT pointerAfter;
    };
    const Case cases[] = {
        {"above and right of the window", TRUE, false, kOutside, true, {490, 110}},
        {"left of the window", TRUE, false, {20, 250}, true, {110, 250}},
        {"below and left", TRUE, false, {0, 1000}, true, {110, 390}},
        {"pinned", TRUE, true, kOutside, true, kOutside},
        {"over the dialog", TRUE, false, kInside, false, kInside},
        {"a plain dialog", FALSE, false, kOutside, false, kOutside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog = std::make_unique<CControlHtmlDlg>();
        dialog->SetPage(kAutoPageAddress, u"");
        dialog->m_isAutoDialog = c.autoDialog;
        dialog->m_pinned = c.pinned;
        Show();
        haldor::ui::testing::ResetInputState();
        PointAt(c.pointer);
        dialog->ReclaimForeground();
        EXPECT_EQ(GetForegroundWindow() == dialog->m_hWnd, c.takesForeground);
        POINT now{};
        ASSERT_TRUE(GetCursorPos(&now));
        EXPECT_EQ(now.x, c.pointerAfter.x);
        EXPECT_EQ(now.y, c.pointerAfter.y);
    }
}

// Without close-callback frames, or for a dialog that closes without asking, WM_CLOSE closes
// the dialog: the page hears "OnClose();" and the window hides, and stays for its owner.
TEST_F(HtmlDialogWindowTest, WithoutAPageToAskWmCloseClosesTheDialog) {
    for (bool withoutAsking : {false, true}) {
        SCOPED_TRACE(withoutAsking ? "closes without asking" : "no close-callback frame");
        dialog = std::make_unique<CControlHtmlDlg>();
        dialog->SetPage(kAutoPageAddress, u"");
        page->AddFrame(u"side", u"https://pages.test/side.html");
        dialog->m_closeWithoutAsking = withoutAsking;
        if (withoutAsking) {
            dialog->m_closeCallbackFrames.Add(u"side");
        }
        Show();
        dialog->SendMessage(WM_CLOSE);
        EXPECT_EQ(Count(u"OnClose();"), 1);
        EXPECT_TRUE(Scripts(*dialog, u"side").empty());
        EXPECT_FALSE(Visible());
        EXPECT_TRUE(IsWindow(dialog->m_hWnd));
    }
}

// With a close-callback frame WM_CLOSE only asks the page; the session's query is answered yes
// and told to the frame, as is its end; from then on WM_CLOSE closes (for every dialog: the end
// of the session is the process's).
TEST_F(HtmlDialogWindowTest, AClosingCallbackFrameDecidesUntilTheSessionEnds) {
    page->AddFrame(u"side", u"https://pages.test/side.html");
    dialog->m_closeCallbackFrames.Add(u"side");
    Show();
    dialog->SendMessage(WM_CLOSE);
    EXPECT_EQ(Scripts(*dialog, u"side"), std::vector<std::u16string>{u"OnCloseRequest();"});
    EXPECT_EQ(Count(u"OnClose();"), 0);
    EXPECT_TRUE(Visible());

    EXPECT_EQ(dialog->SendMessage(WM_QUERYENDSESSION, 0, static_cast<LPARAM>(0x80000000u)), 1);
    dialog->SendMessage(WM_ENDSESSION, 1, static_cast<LPARAM>(0x80000000u));
    dialog->SendMessage(WM_CLOSE);
    EXPECT_EQ(Scripts(*dialog, u"side"),
              (std::vector<std::u16string>{u"OnCloseRequest();", u"OnQueryEndSession(2147483648);",
                                           u"OnEndSession(1, 2147483648);", u"OnCloseRequest();"}));
    EXPECT_EQ(Count(u"OnClose();"), 1);
    EXPECT_FALSE(Visible());
}

// A popup opened by name that closes tells its window opener, in the opener's frame, with the
// name escaped for the script; the dialog it owns closes first.
TEST_F(HtmlDialogWindowTest, AClosingPopupTellsItsWindowOpener) {
    page->AddFrame(u"side", u"https://pages.test/side.html");
    Show();
    const std::u16string popupAddress = u"https://pages.test/popup.html";
    auto popupPage = std::make_shared<TestPage>();
    popupPage->HoldLoads(true);
    browser_testing::InstallPage(popupAddress, popupPage);
    auto popup = std::make_unique<CControlHtmlDlg>();
    CControlHtmlDlg* closing = popup.get();
    closing->SetPage(popupAddress.c_str(), u"");
    closing->m_windowOpener = dialog.get();
    closing->m_windowOpenerFrame = u"side";
    closing->m_ownedDialog = std::make_unique<CControlHtmlDlg>();
    closing->m_ownedDialog->SetPage(popupAddress.c_str(), u"");
    ASSERT_TRUE(closing->Create(kControlHtmlDlgTemplate));
    ASSERT_TRUE(closing->m_ownedDialog->Create(kControlHtmlDlgTemplate));
    closing->ShowWindow(SW_SHOW);
    closing->m_ownedDialog->ShowWindow(SW_SHOW);
    dialog->m_namedWindows[u"it's\\n"] = std::move(popup);

    closing->RequestClose();
    EXPECT_EQ(Scripts(*dialog, u"side"),
              std::vector<std::u16string>{u"OnCloseWindow('it\\'s\\\\n');"});
    EXPECT_FALSE(IsWindowVisible(closing->m_hWnd));
    EXPECT_FALSE(IsWindowVisible(closing->m_ownedDialog->m_hWnd));
    EXPECT_TRUE(IsWindow(closing->m_hWnd));
}

// Frames hear of the messages they subscribed to, each once, with wParam unsigned and lParam
// signed; an unsubscribed frame no more.
TEST_F(HtmlDialogWindowTest, SubscribedFramesHearOfTheirWindowMessages) {
    page->AddFrame(u"side", u"https://pages.test/side.html");
    Show();
    constexpr UINT kWatched = WM_USER + 5;
    dialog->m_windowMessageSubscriptions.Subscribe(kWatched, u"side");
    dialog->m_windowMessageSubscriptions.Subscribe(kWatched, u"side");
    dialog->m_windowMessageSubscriptions.Subscribe(kWatched, u"");
    dialog->SendMessage(kWatched, static_cast<WPARAM>(-1), -2);
    dialog->SendMessage(WM_USER + 6, 0, 0);
    const std::u16string told = u"OnWindowMessage(1029, '18446744073709551615', '-2');";
    EXPECT_EQ(Scripts(*dialog, u"side"), std::vector<std::u16string>{told});
    EXPECT_EQ(Count(told), 1);

    dialog->m_windowMessageSubscriptions.Unsubscribe(kWatched, u"side");
    dialog->SendMessage(kWatched, static_cast<WPARAM>(-1), -2);
    EXPECT_EQ(Scripts(*dialog, u"side").size(), 1u);
    EXPECT_EQ(Count(told), 2);
}

// Each mouse message the dialog's own window gets is told to the page by its name.
TEST_F(HtmlDialogWindowTest, MouseMessagesAreToldToThePage) {
    Show();
    const struct {
        UINT message;
        const char16_t* script;
    } cases[] = {
        {WM_MOUSEMOVE, u"OnMouseMove();"},         {WM_LBUTTONDOWN, u"OnLButtonDown();"},
        {WM_LBUTTONUP, u"OnLButtonUp();"},         {WM_LBUTTONDBLCLK, u"OnLButtonDblClk();"},
        {WM_RBUTTONDOWN, u"OnRButtonDown();"},     {WM_RBUTTONUP, u"OnRButtonUp();"},
        {WM_RBUTTONDBLCLK, u"OnRButtonDblClk();"}, {WM_MBUTTONDOWN, u"OnMButtonDown();"},
        {WM_MBUTTONUP, u"OnMButtonUp();"},         {WM_MBUTTONDBLCLK, u"OnMButtonDblClk();"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            std::string(c.script, c.script + std::char_traits<char16_t>::length(c.script)));
        dialog->SendMessage(c.message, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(Count(c.script), 1);
    }
}

// A device interface record as the system broadcasts it: the name follows the header, and the
// stated size counts it.
class DeviceBroadcast {
public:
    DeviceBroadcast(const GUID& interfaceClass, const std::u16string& name, DWORD type) {
        const std::size_t nameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
        m_bytes.resize(nameOffset + (name.size() + 1) * sizeof(WCHAR));
        auto* record = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(m_bytes.data());
        record->dbcc_size = static_cast<DWORD>(m_bytes.size());
        record->dbcc_devicetype = type;
        record->dbcc_classguid = interfaceClass;
        std::memcpy(m_bytes.data() + nameOffset, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    }
    LPARAM lParam() { return reinterpret_cast<LPARAM>(m_bytes.data()); }

private:
    std::vector<unsigned char> m_bytes;
};

// Device arrivals and removals reach the frames that asked, the name escaped for its literal
// (device names are full of backslashes), as a script that parses; other events and record
// types, and a dialog whose page did not ask, are passed on.
TEST_F(HtmlDialogWindowTest, DeviceChangesReachTheAskingFramesAsValidScripts) {
    page->AddFrame(u"side", u"https://pages.test/side.html");
    Show();
    const GUID hidClass{
        0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
    const std::u16string name = u"\\\\?\\HID#VID_1&PID_2'\"</script>\u2028x";
    DeviceBroadcast arrival(hidClass, name, DBT_DEVTYP_DEVICEINTERFACE);
    DeviceBroadcast otherType(hidClass, name, 3);

    dialog->SendMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, arrival.lParam());
    EXPECT_TRUE(Scripts(*dialog, u"side").empty());

    ASSERT_TRUE(dialog->m_deviceChangeFrames.Subscribe(dialog->m_hWnd, u"side"));
    EXPECT_EQ(dialog->SendMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, arrival.lParam()), 0);
    dialog->SendMessage(WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, arrival.lParam());
    dialog->SendMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, arrival.lParam());
    dialog->SendMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, otherType.lParam());
    const std::u16string expected =
        u"OnDeviceChange('{4D1E55B2-F16F-11CF-88CB-001111000030}', "
        u"'\\\\\\\\?\\\\HID#VID_1&PID_2\\'\"</script>\\u2028x');";
    EXPECT_EQ(Scripts(*dialog, u"side"), (std::vector<std::u16string>{expected, expected}));
    browser_testing::ExpectValidJavaScript(expected);
}

// The minimum tracking size is the minimum in 96-DPI units scaled to the window's monitor, and
// only when both sides are set.
TEST_F(HtmlDialogWindowTest, TheMinimumTrackingSizeNeedsBothSidesAndFollowsTheDpi) {
    const struct {
        const char* name;
        UINT dpi;
        SIZE minimum;
        POINT expected;
    } cases[] = {
        {"96 DPI", 96, {400, 300}, {400, 300}},
        {"144 DPI", 144, {400, 300}, {600, 450}},
        {"no width", 96, {0, 300}, {7, 7}},
        {"no height", 144, {400, 0}, {7, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        haldor::ui::testing::SetMonitors(
            {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, u"\\\\.\\DISPLAY1", c.dpi, true}});
        dialog = std::make_unique<CControlHtmlDlg>();
        dialog->SetPage(kAutoPageAddress, u"");
        dialog->m_minimumSize.Set(c.minimum);
        Show();
        MINMAXINFO info{};
        info.ptMinTrackSize = {7, 7};
        dialog->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMinTrackSize.x, c.expected.x);
        EXPECT_EQ(info.ptMinTrackSize.y, c.expected.y);
    }
    haldor::ui::testing::SetMonitors({});
}

// Maximized with 0x400000 the dialog covers its monitor's work area, with 0x800000 the whole
// monitor (widened by the frame of its style without the caption; windows here have no frame);
// positions are relative to the monitor, and a move while maximized keeps the window there.
TEST_F(HtmlDialogWindowTest, AMaximizedDialogCoversTheAreaItsFlagNames) {
    haldor::ui::testing::SetMonitors(
        {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, u"\\\\.\\DISPLAY1", 96, true},
         {{1920, 0, 3200, 1024}, {1920, 40, 3200, 1024}, u"\\\\.\\DISPLAY2", 96, false}});
    const struct {
        const char* name;
        DWORD flags;
        POINT origin;
        RECT area;
    } cases[] = {
        {"work area", 0x400000, {100, 100}, {0, 0, 1920, 1040}},
        {"whole monitor", 0x800000, {2000, 100}, {1920, 0, 3200, 1024}},
        {"both: the work area", 0xC00000, {2000, 100}, {1920, 40, 3200, 1024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog = std::make_unique<CControlHtmlDlg>();
        dialog->SetPage(kAutoPageAddress, u"");
        dialog->m_mode = c.flags;
        ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
        dialog->SetWindowPos(nullptr, c.origin.x, c.origin.y, 400, 300,
                             SWP_NOZORDER | SWP_NOACTIVATE);
        RECT expected = c.area;
        ASSERT_TRUE(AdjustWindowRectEx(&expected, dialog->GetStyle() & ~WS_DLGFRAME, FALSE,
                                       dialog->GetExStyle()));

        MINMAXINFO info{};
        dialog->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        const RECT& monitor =
            c.origin.x < 1920 ? RECT{0, 0, 1920, 1080} : RECT{1920, 0, 3200, 1024};
        EXPECT_EQ(info.ptMaxSize.x, expected.right - expected.left);
        EXPECT_EQ(info.ptMaxSize.y, expected.bottom - expected.top);
        EXPECT_EQ(info.ptMaxPosition.x, expected.left - monitor.left);
        EXPECT_EQ(info.ptMaxPosition.y, expected.top - monitor.top);

        dialog->ShowWindow(SW_MAXIMIZE);
        ASSERT_TRUE(IsZoomed(dialog->m_hWnd));
        dialog->SetWindowPos(nullptr, c.origin.x + 5, c.origin.y + 5, 200, 100,
                             SWP_NOZORDER | SWP_NOACTIVATE);
        RECT window{};
        ASSERT_TRUE(GetWindowRect(dialog->m_hWnd, &window));
        EXPECT_EQ(window.left, expected.left);
        EXPECT_EQ(window.top, expected.top);
        EXPECT_EQ(window.right, expected.right);
        EXPECT_EQ(window.bottom, expected.bottom);
    }
    haldor::ui::testing::SetMonitors({});
}

// The window's region, as its bounding box; nullopt when it has none.
std::optional<RECT> WindowRegionBox(HWND window) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    std::optional<RECT> box;
    if (GetWindowRgn(window, region) != RGN_ERROR) {
        box.emplace();
        GetRgnBox(region, &*box);
    }
    DeleteRgn(region);
    return box;
}

// A clipped dialog shows only where its client area meets the clipping rectangle, in window
// coordinates, after every move too; apart, it shows nothing; an empty rectangle unclips it.
TEST_F(HtmlDialogWindowTest, ClippingShowsWhereTheClientAreaMeetsTheRectangle) {
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    dialog->SetWindowPos(nullptr, 50, 50, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(WindowRegionBox(dialog->m_hWnd));

    dialog->SetClippingRect({100, 100, 200, 200});
    auto box = WindowRegionBox(dialog->m_hWnd);
    ASSERT_TRUE(box);
    EXPECT_EQ((std::vector<LONG>{box->left, box->top, box->right, box->bottom}),
              (std::vector<LONG>{50, 50, 100, 100}));

    dialog->SetWindowPos(nullptr, 120, 130, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    box = WindowRegionBox(dialog->m_hWnd);
    ASSERT_TRUE(box);
    EXPECT_EQ((std::vector<LONG>{box->left, box->top, box->right, box->bottom}),
              (std::vector<LONG>{0, 0, 80, 70}));

    dialog->SetWindowPos(nullptr, 0, 0, 300, 300, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    box = WindowRegionBox(dialog->m_hWnd);
    ASSERT_TRUE(box);
    EXPECT_EQ((std::vector<LONG>{box->left, box->top, box->right, box->bottom}),
              (std::vector<LONG>{0, 0, 80, 70}));

    dialog->SetClippingRect({900, 900, 1000, 1000});
    box = WindowRegionBox(dialog->m_hWnd);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->right - box->left, 0);

    dialog->SetClippingRect({});
    EXPECT_FALSE(WindowRegionBox(dialog->m_hWnd));
}

// The sizing border a page switched on lies over the whole client area, whatever size the
// dialog takes later.
TEST_F(HtmlDialogWindowTest, TheSizingBorderFollowsTheDialogsSize) {
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    dialog->SetWindowPos(nullptr, 50, 50, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(dialog->m_border.Show(dialog->m_hWnd, 4));
    for (const SIZE size : {SIZE{400, 300}, SIZE{120, 90}}) {
        dialog->SetWindowPos(nullptr, 0, 0, size.cx, size.cy,
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        RECT client{};
        dialog->GetClientRect(&client);
        RECT border{};
        ::GetClientRect(dialog->m_border.m_hWnd, &border);
        EXPECT_EQ((std::vector<LONG>{border.right, border.bottom}),
                  (std::vector<LONG>{client.right, client.bottom}));
        EXPECT_EQ(::GetWindow(dialog->m_hWnd, GW_CHILD), dialog->m_border.m_hWnd)
            << "the border lies on top";
    }
}

// The dialog's own background is its background colour, one brush for every paint; its
// controls keep their own colours.
TEST_F(HtmlDialogWindowTest, TheDialogsBackgroundIsItsBackgroundColour) {
    dialog->m_backgroundColour = 0x00336699;
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    const HDC dc = GetDC(dialog->m_hWnd);
    const auto ask = [&](UINT message) {
        return reinterpret_cast<HBRUSH>(SendMessageW(dialog->m_hWnd, message,
                                                     reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(dialog->m_hWnd)));
    };
    const HBRUSH background = ask(WM_CTLCOLORDLG);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(haldor::mfc::testing::BrushColour(background), 0x00336699u);
    EXPECT_EQ(ask(WM_CTLCOLORDLG), background);
    EXPECT_NE(ask(WM_CTLCOLORSTATIC), background);
    ReleaseDC(dialog->m_hWnd, dc);
}

// A windowless page hears of every message of the dialog's window, and of keys meant for the
// dialog's other windows, each once; a windowed page only of moves.
TEST_F(HtmlDialogWindowTest, AWindowlessPageGetsTheDialogsMessagesAsInput) {
    constexpr UINT kAnyMessage = WM_USER + 7;
    for (bool windowless : {true, false}) {
        SCOPED_TRACE(windowless ? "windowless" : "windowed");
        dialog = std::make_unique<CControlHtmlDlg>();
        dialog->m_mode = windowless ? 0x10000 : 0;
        ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
        const std::size_t before = Inspect(dialog->Browser())->inputs.size();
        dialog->SendMessage(kAnyMessage, 1, 2);
        dialog->SendMessage(WM_MOVE, 0, MAKELPARAM(30, 40));
        MSG own{dialog->m_hWnd, WM_KEYDOWN, 'A', 1, 500, {}};
        dialog->PreTranslateMessage(&own);
        const HWND other = haldor::ui::testing::CreateRecordingWindow();
        MSG child{other, WM_CHAR, 'b', 1, 600, {}};
        dialog->PreTranslateMessage(&child);
        DestroyWindow(other);

        const auto inputs = Inspect(dialog->Browser())->inputs;
        std::vector<std::vector<LONG_PTR>> received;
        for (std::size_t i = before; i < inputs.size(); ++i) {
            if (inputs[i].message != WM_GETDLGCODE) {  // the dialog manager's question
                received.push_back({static_cast<LONG_PTR>(inputs[i].message),
                                    static_cast<LONG_PTR>(inputs[i].wParam), inputs[i].lParam});
            }
        }
        // The dialog's own key is dispatched to its window: it arrives through that, once.
        const std::vector<std::vector<LONG_PTR>> expected =
            windowless ? std::vector<std::vector<LONG_PTR>>{{kAnyMessage, 1, 2},
                                                            {WM_MOVE, 0, MAKELPARAM(30, 40)},
                                                            {WM_MOVE, 0, 0},
                                                            {WM_KEYDOWN, 'A', 1},
                                                            {WM_CHAR, 'b', 1}}
                       : std::vector<std::vector<LONG_PTR>>{{WM_MOVE, 0, 0}};
        EXPECT_EQ(received, expected);
    }
}

// The first show maximizes or minimizes the window as its flags ask; later shows leave it as
// the user put it.
TEST_F(HtmlDialogWindowTest, TheFirstShowMaximizesOrMinimizesAsTheFlagsAsk) {
    const struct {
        const char* name;
        DWORD flags;
        bool zoomed;
        bool iconic;
    } cases[] = {
        {"no flag", 0, false, false},
        {"maximized", 0x100000, true, false},
        {"minimized", 0x200000, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog = std::make_unique<CControlHtmlDlg>();
        dialog->m_mode = c.flags;
        ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
        dialog->ShowWindow(SW_SHOW);
        EXPECT_EQ(IsZoomed(dialog->m_hWnd) != FALSE, c.zoomed);
        EXPECT_EQ(IsIconic(dialog->m_hWnd) != FALSE, c.iconic);
        dialog->ShowWindow(SW_HIDE);
        dialog->ShowWindow(SW_SHOWNORMAL);
        EXPECT_FALSE(IsZoomed(dialog->m_hWnd));
        EXPECT_FALSE(IsIconic(dialog->m_hWnd));
    }
}

// A tracked dialog keeps its placement, in 96-DPI units, when its window goes; the next dialog
// of that name gets it at its first show, scaled to its monitor's DPI and no smaller than its
// minimum, and later shows leave the window where the user put it.
TEST_F(HtmlDialogWindowTest, ATrackedDialogIsShownWhereItWasLeft) {
    CHaldorDlg main;
    const auto monitorAt = [](UINT dpi) {
        haldor::ui::testing::SetMonitors(
            {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, u"\\\\.\\DISPLAY1", dpi, true}});
    };
    const auto tracked = [&main] {
        auto made = std::make_unique<CControlHtmlDlg>();
        made->m_mainDialog = &main;
        made->m_trackPlacement = TRUE;
        made->m_windowName = u"props";
        return made;
    };
    monitorAt(144);
    dialog = tracked();
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    dialog->SetWindowPos(nullptr, 300, 200, 900, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    dialog->DestroyWindow();
    const CTrackHtmlWindowList& kept = main.m_settings.m_trackedHtmlWindows;
    ASSERT_EQ(kept.windows.count(u"props"), 1u);
    const RECT normal = kept.windows.at(u"props").placement.rcNormalPosition;
    EXPECT_EQ((std::vector<LONG>{normal.left, normal.top, normal.right, normal.bottom}),
              (std::vector<LONG>{300, 200, 900, 600}));

    monitorAt(96);
    dialog = tracked();
    dialog->m_minimumSize.Set(SIZE{700, 300});
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    dialog->ShowWindow(SW_SHOW);
    RECT shown{};
    dialog->GetWindowRect(&shown);
    EXPECT_EQ((std::vector<LONG>{shown.left, shown.top, shown.right, shown.bottom}),
              (std::vector<LONG>{300, 200, 1000, 600}));

    dialog->ShowWindow(SW_HIDE);
    dialog->SetWindowPos(nullptr, 20, 30, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    dialog->ShowWindow(SW_SHOW);
    dialog->GetWindowRect(&shown);
    EXPECT_EQ(shown.left, 20);
    EXPECT_EQ(shown.top, 30);
    dialog.reset();
    haldor::ui::testing::SetMonitors({});
}

// The view's settings page asks its page to read its settings again, and the pointer watch of
// an auto dialog starts anew from there.
TEST_F(HtmlDialogWindowTest, UpdatingTheControlsTellsThePageAndRestartsThePointerWatch) {
    Show();
    PointAt(kOutside);
    Tick();
    ManualClock::Advance(250);
    EXPECT_EQ(dialog->RunUpdateControls(), S_OK);
    EXPECT_EQ(Count(u"UpdateControls();"), 1);
    Tick();
    ManualClock::Advance(250);
    Tick();
    EXPECT_TRUE(Visible()) << "500 ms outside, but only 250 since the update";
    ManualClock::Advance(100);
    Tick();
    EXPECT_FALSE(Visible());

    CControlHtmlDlg unmade;
    EXPECT_EQ(unmade.RunUpdateControls(), S_OK) << "without a browser nothing runs";
}

// A main dialog that answers every property read, recording the key and the level.
class PanelServingMainDialog : public CHaldorDlg {
public:
    HRESULT GetProperty(const WCHAR* key, BSTR* value, UINT level) override {
        askedKey = key;
        askedLevel = level;
        *value = SysAllocString(u"<p>panel</p>");
        return S_OK;
    }
    CString askedKey;
    UINT askedLevel = 0;
};

// The page's resource requests are served by the main dialog at the page's own trust level; a
// dialog without a main dialog serves nothing.
TEST_F(HtmlDialogWindowTest, ThePagesResourceRequestsAreServedAtItsOwnLevel) {
    Show();
    const auto request = [this] {
        auto outcome = page->RequestResource(u"html:panel");
        haldor::ui::testing::PumpUntil([&outcome] {
            return outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        return outcome.get();
    };
    EXPECT_TRUE(FAILED(request().status));

    PanelServingMainDialog main;
    dialog->m_mainDialog = &main;
    dialog->m_trustLevel = 20;
    const auto served = request();
    EXPECT_EQ(served.status, S_OK);
    EXPECT_EQ(served.mimeType, u"text/html");
    EXPECT_EQ(served.content, u"<p>panel</p>");
    EXPECT_EQ(main.askedKey, CString(u"html:panel"));
    EXPECT_EQ(main.askedLevel, 20u);
    dialog.reset();
}

}  // namespace
