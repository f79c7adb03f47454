#include "htmlui/control_html_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/main_dialog.h"
#include "common/xml/xml_parser.h"
#include "engines/browser/browser_component_test_support.h"
#include "engines/render/render_engine.h"
#include "engines/render/render_engine_testing.h"
#include "engines/render/stub_render_engine_test_support.h"
#include "htmlui/html_dialog_template.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/script_call_test_support.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/com/com_object.h"
#include "platform/com/com_testing.h"
#include "platform/kernel/wait.h"
#include "platform/module/executable_folder_testing.h"
#include "platform/text/bstr.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

using browser_testing::Inspect;
using browser_testing::TestPage;
using haldor::ManualClock;
using haldor::ui::testing::PumpUntil;

constexpr const WCHAR* kShellPageAddress = u"https://pages.test/shell.html";

// The host's answer to a page event, dispatching messages until it comes.
template <class T>
T Answer(std::future<T> answer) {
    PumpUntil([&answer] {
        return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    return answer.get();
}

class HtmlDialogTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        // Nothing from an earlier test may be left in this thread's queue.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        RegisterHtmlDialogTemplate();
        page->HoldLoads(true);
        browser_testing::InstallPage(kShellPageAddress, page);
        dialog->SetPage(kShellPageAddress, u"");
    }
    void TearDown() override {
        dialog.reset();
        BrowserComponentTest::TearDown();
    }

    // Takes the load event's signal, when it is there.
    static bool Loaded(CControlHtmlDlg& loaded) {
        return WaitForSingleObject(loaded.PageLoadedEvent(), 0) == WAIT_OBJECT_0;
    }
    bool Loaded() const { return Loaded(*dialog); }

    // Ends the held load from another thread once the browser shows the page; the clock moves
    // on only when that fails, so a wait that missed the load ends and the test fails on it.
    static std::thread FinishLoadLater(std::shared_ptr<TestPage> page, bool fail = false) {
        return std::thread([page, fail] {
            const bool shown =
                haldor::testing::WaitUntil([&page] { return !page->BrowserId().empty(); });
            const HRESULT hr = !shown ? E_FAIL
                               : fail ? page->FailLoad(-105, u"unreachable").get()
                                      : page->FinishLoad().get();
            if (FAILED(hr)) {
                ADD_FAILURE() << "the load could not be ended";
                ManualClock::Advance(60000);
            }
        });
    }

    std::shared_ptr<TestPage> page = std::make_shared<TestPage>();
    std::unique_ptr<CControlHtmlDlg> dialog = std::make_unique<CControlHtmlDlg>();
};

// Moves the manual clock 10 ms at a time while a timed wait is pending, until stopped; the test
// reads from the tick count how long the waits lasted.
class SteppingClock {
public:
    SteppingClock()
        : m_thread([this] {
              while (!m_stop) {
                  if (ManualClock::PendingWaitCount() > 0) {
                      ManualClock::Advance(10);
                  } else {
                      std::this_thread::yield();
                  }
              }
          }) {}
    ~SteppingClock() {
        m_stop = true;
        m_thread.join();
    }
    SteppingClock(const SteppingClock&) = delete;
    SteppingClock& operator=(const SteppingClock&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The attribute at `path` of a configuration; none when it is absent.
std::optional<std::u16string> ConfigurationAttribute(const std::u16string& configuration,
                                                     const WCHAR* path) {
    CJXXMLParser document;
    EXPECT_EQ(document.Load(configuration.c_str(), false), S_OK);
    BSTR value = nullptr;
    std::optional<std::u16string> found;
    if (document.GetAttribute(path, &value, nullptr) == S_OK) {
        found = std::u16string(value);
    }
    SysFreeString(value);
    return found;
}

// A load that ends, or fails, ends the wait; the clock never moves, so only the load can.
TEST_F(HtmlDialogTest, NavigateAndWaitReturnsOnceTheLoadEnded) {
    ManualClock clock{1000};
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failed load" : "finished load");
        const std::u16string address = fail ? u"https://pages.test/a" : u"https://pages.test/b";
        auto held = std::make_shared<TestPage>();
        held->HoldLoads(true);
        browser_testing::InstallPage(address, held);
        CControlHtmlDlg loading;
        ASSERT_TRUE(loading.Create(kControlHtmlDlgTemplate));
        loading.SetPage(address.c_str(), u"");
        std::thread finisher = FinishLoadLater(held, fail);
        EXPECT_EQ(loading.NavigateAndWait(60000), S_OK);
        finisher.join();
        EXPECT_EQ(GetTickCount64(), 1000u);
        ASSERT_NE(loading.Browser(), nullptr);
        EXPECT_EQ(Inspect(loading.Browser())->url, address);
    }
}

// A second load resets the event and uses the same browser, the one the window was made with.
TEST_F(HtmlDialogTest, EachLoadWaitsAnewInTheSameBrowser) {
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    page->HoldLoads(false);
    ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
    ASSERT_TRUE(PumpUntil([this] { return Loaded(); }));
    page->HoldLoads(true);
    ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
    EXPECT_FALSE(Loaded());
    EXPECT_EQ(browser_testing::Journal().CountOf("CreateBrowser"), 1u);
    EXPECT_EQ(browser_testing::Journal().CountOf("Navigate"), 2u);
}

TEST_F(HtmlDialogTest, NavigateAndWaitWithoutTimeOnlyStartsTheLoad) {
    ManualClock clock{1000};
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    EXPECT_EQ(dialog->NavigateAndWait(0), S_OK);
    EXPECT_FALSE(Loaded());
    ASSERT_EQ(Answer(page->FinishLoad()), S_OK);
    EXPECT_TRUE(PumpUntil([this] { return Loaded(); }));
}

TEST_F(HtmlDialogTest, ALoadThatNeverEndsIsWaitedForOnlyItsTime) {
    ManualClock clock{1000};
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    {
        SteppingClock stepping;
        EXPECT_EQ(dialog->NavigateAndWait(300), S_OK);
    }
    EXPECT_EQ(GetTickCount64(), 1300u);
    EXPECT_FALSE(Loaded());
}

// A load that cannot start is not waited for: the event is signalled at once.
TEST_F(HtmlDialogTest, AFailureToLoadIsReturnedAndEndsTheWait) {
    ManualClock clock{1000};
    const struct {
        const char* name;
        bool window;
        const WCHAR* page;
        const char* failingCall;
        HRESULT expected;
    } cases[] = {
        {"navigation refused", true, kShellPageAddress, "Navigate", E_ACCESSDENIED},
        {"markup refused", true, u"<p>x</p>", "LoadString", E_ACCESSDENIED},
        {"no browser before the window", false, kShellPageAddress, nullptr, E_NOTIMPL},
        {"markup without a browser", false, u"<p>x</p>", nullptr, E_NOTIMPL},
        {"no page", true, u"", nullptr, E_UNEXPECTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CControlHtmlDlg loading;
        if (c.window) {
            ASSERT_TRUE(loading.Create(kControlHtmlDlgTemplate));
        }
        loading.SetPage(c.page, u"");
        if (c.failingCall != nullptr) {
            browser_testing::Failures().Add(c.failingCall, c.expected);
        }
        EXPECT_EQ(loading.NavigateAndWait(60000), c.expected);
        EXPECT_TRUE(Loaded(loading));
    }
    EXPECT_EQ(GetTickCount64(), 1000u);
}

// Markup loads under the base URL; without one, under the loopback address.
TEST_F(HtmlDialogTest, MarkupLoadsUnderTheBaseUrl) {
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    const struct {
        const WCHAR* baseUrl;
        const WCHAR* address;
    } cases[] = {
        {u"https://base.test/", u"https://base.test/"},
        {u"", kLoopbackPageAddress},
    };
    for (const auto& c : cases) {
        dialog->SetPage(u"<p>shell</p>", c.baseUrl);
        EXPECT_EQ(dialog->NavigateAndWait(0), S_OK);
        const auto shown = Inspect(dialog->Browser());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->url, std::u16string(c.address));
        EXPECT_EQ(shown->content, u"<p>shell</p>");
    }
}

TEST_F(HtmlDialogTest, ScriptsRunOnceThereIsABrowser) {
    EXPECT_EQ(dialog->ExecuteScript(u"OnInitDone();"), E_NOTIMPL);
    EXPECT_EQ(dialog->ExecuteScriptInFrame(u"OnInitDone();", u"side"), E_NOTIMPL);
    page->AddFrame(u"side", u"https://pages.test/side.html");
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
    EXPECT_EQ(dialog->ExecuteScript(u"OnInitDone();"), S_OK);
    EXPECT_EQ(dialog->ExecuteScriptInFrame(u"Side();", u"side"), S_OK);
    const auto shown = Inspect(dialog->Browser());
    ASSERT_TRUE(shown);
    ASSERT_FALSE(shown->frames.at(u"").scripts.empty());
    EXPECT_EQ(shown->frames.at(u"").scripts.back(), u"OnInitDone();");
    ASSERT_FALSE(shown->frames.at(u"side").scripts.empty());
    EXPECT_EQ(shown->frames.at(u"side").scripts.back(), u"Side();");
}

// The window's creation makes the browser as a window of its own inside the dialog, configured
// by the dialog: local files readable, the frame rate and zoom of the flags, only the cookie
// settings of the extra configuration, and the background colour as an opaque colour.
TEST_F(HtmlDialogTest, TheWindowsBrowserIsConfiguredByTheDialog) {
    dialog->SetExtraConfiguration(
        u"<configuration cookiepath=\"/cookies\" web_security=\"1\" windowless_frame_rate=\"5\"/>");
    dialog->m_mode = 0x80000 | 0x1000000;
    dialog->m_backgroundColour = 0x00FF8000;  // blue 0xFF, green 0x80, red 0
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    const auto shown = Inspect(dialog->Browser());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->windowType, u"child");
    EXPECT_EQ(GetParent(shown->window), dialog->m_hWnd);
    const struct {
        const WCHAR* path;
        std::optional<std::u16string> value;
    } expected[] = {
        {u"web_security", u"0"},
        {u"web_security_disabled", u"1"},
        {u"file_access_from_file_urls", u"1"},
        {u"file_access_from_file_urls_allowed", u"1"},
        {u"windowless_frame_rate", u"60"},
        {u"exclusivezoom", u"1"},
        {u"cookiepath", u"/cookies"},
        {u"background_color", u"16744448"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(ConfigurationAttribute(shown->configuration, e.path), e.value)
            << std::string(e.path, e.path + std::char_traits<char16_t>::length(e.path));
    }
    EXPECT_EQ(shown->backgroundColor, 0xFF0080FFu);
    EXPECT_EQ(shown->frameRate, 0u);  // a windowed browser paints itself
}

// The page is told every host function, in the one fixed order, with the registered deferred
// function last, comma-separated without blanks; the browser asks for the list at each load.
TEST_F(HtmlDialogTest, ThePageIsToldEveryHostFunction) {
    const std::vector<std::u16string> expected = {
        u"js_to_c",
        u"GetGlobalProperty",
        u"GetProtectedProperty",
        u"GetLocalProperty",
        u"GetLocalPropertyAsync",
        u"SetLocalProperty",
        u"SetLocalPropertyAsync",
        u"AttachVideoItem",
        u"SearchVideoItem",
        u"DlgShow",
        u"GetLocalProperty2",
        u"GetLocalPropertyAsync2",
        u"SetLocalProperty2",
        u"SetLocalPropertyAsync2",
        u"AttachVideoItem2",
        u"SearchVideoItem2",
        u"DlgShow2",
        u"AttachView",
        u"DetachView",
        u"SetViewportRect",
        u"SetViewportRectSub",
        u"SourcesListOrder",
        u"SourcesListOrderSave",
        u"SourcesListHighlight",
        u"SourcesListSelect",
        u"SourcesListShowProps",
        u"SourcesListSubscribeEvents",
        u"SourcesListUnsubscribeEvents",
        u"EncryptString",
        u"DecryptString",
        u"AppGetProperty",
        u"AppGetPropertyAsync",
        u"AppSetProperty",
        u"AppSetPropertyAsync",
        u"AppCallFunc",
        u"AppCallFuncAsync",
        u"GetFileContent",
        u"GetWebContent",
        u"GetViewId",
        u"SetDialogSize",
        u"SetDialogMinSize",
        u"SetDialogIcon",
        u"SetParentIcon",
        u"SetDialogClippingRect",
        u"SetPropsDialogSize",
        u"SaveScenes",
        u"MouseDownClient",
        u"SetFocus",
        u"SetCapture",
        u"ResetCapture",
        u"OpenFileDialog",
        u"OpenFileDialogAsync",
        u"SaveFileDialog",
        u"SaveFileDialogAsync",
        u"OpenFolderDialog",
        u"OpenFolderDialogAsync",
        u"TrackPopupMenu",
        u"GetCursorPos",
        u"GetWindowPos",
        u"SetCursorPos",
        u"GetScreenPixel",
        u"NewDialog",
        u"NewAutoDialog",
        u"NewWindow",
        u"SetWindowParams",
        u"SetDefaultWindowParams",
        u"CloseDialog",
        u"Close",
        u"SetCallbackOnClose",
        u"CloseWindow",
        u"SetDialogResult",
        u"SetOffscreenConfig",
        u"GetFrame",
        u"GetFrame2",
        u"GetAutoCrop",
        u"PinDialog",
        u"CallInner",
        u"CallInner2",
        u"CallHost",
        u"CallHostFunc",
        u"_resultHostCallback",
        u"_errorHostCallback",
        u"MaximizeWindow",
        u"MinimizeWindow",
        u"RestoreWindow",
        u"MoveWindow",
        u"GetWindowState",
        u"EnableResizingBorder",
        u"GetHWND",
        u"SetWindowTitle",
        u"SetWindowTitleHWND",
        u"WindowSubscribeMsg",
        u"WindowUnsubscribeMsg",
        u"GetSwfSize",
        u"GetVideoDuration",
        u"CallDll",
        u"CallDllEx",
        u"CheckDllGrant",
        u"LoadDll",
        u"GetDllVersion",
        u"GetCompositionEnabled",
        u"OpenUrl",
        u"CopyToClipboard",
        u"PostMessageToParent",
        u"SelScreenArea",
        u"GetPresProperty",
        u"SetPresProperty",
        u"SetBrowserProperty",
        u"AppGetConfig",
        u"AppGetPath",
        u"AppGetPathName",
        u"AppRestartAsAdmin",
        u"AppSubscribeEvents",
        u"AppUnsubscribeEvents",
        u"ItemSubscribeEvents",
        u"ItemUnsubscribeEvents",
        u"SceneActivate",
        u"SceneDeactivate",
        u"LockVideoItemsReset",
        u"DeviceChangeSubscribe",
        u"DeviceChangeUnsubscribe",
        u"CheckEncoderAvailHW",
        u"GetZorvicWindowType",
        u"CookieSet",
        u"CookieDelete",
        u"DownloadCancel",
        u"DownloadSetDetails",
        u"DragDropWrapperEnable",
        u"DragDropWrapperIsEnabled",
        u"NewDialog2",
    };
    std::u16string list;
    for (const std::u16string& name : expected) {
        list += (list.empty() ? u"" : u",") + name;
    }
    CString names;
    ASSERT_EQ(dialog->GetFunctionNames(names), S_OK);
    EXPECT_EQ(std::u16string(names.GetString()), list);

    page->HoldLoads(false);
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
    ASSERT_TRUE(PumpUntil([this] { return Loaded(); }));
    EXPECT_EQ(Inspect(dialog->Browser())->functionNames, list);
}

// A modal dialog's window loads its page as it is made and waits its time for it, 1000 ms when
// it names none and never more than a minute; a navigation that fails at once is not waited for.
TEST_F(HtmlDialogTest, AModalDialogWaitsItsTimeForItsPage) {
    const struct {
        const char* name;
        DWORD timeout;
        HRESULT navigation;
        ULONGLONG waited;
    } cases[] = {
        {"no time named", 0, S_OK, 1000},
        {"its own time", 300, S_OK, 300},
        {"an endless time (\"timeout:-1\") is bounded", 0xFFFFFFFFu, S_OK, 60000},
        {"navigation failed", 0, E_ACCESSDENIED, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock{5000};
        if (FAILED(c.navigation)) {
            browser_testing::Failures().Add("Navigate", c.navigation);
        }
        CControlHtmlDlg modal;
        modal.m_modal = TRUE;
        modal.m_firstLoadTimeout = c.timeout;
        modal.SetPage(kShellPageAddress, u"");
        {
            SteppingClock stepping;
            ASSERT_TRUE(modal.Create(kControlHtmlDlgTemplate));
        }
        EXPECT_EQ(GetTickCount64() - 5000, c.waited);
    }
}

// A modeless dialog's creator loads the page itself; the window's creation does not.
TEST_F(HtmlDialogTest, AModelessWindowLoadsNothingByItself) {
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    ASSERT_NE(dialog->Browser(), nullptr);
    EXPECT_EQ(browser_testing::Journal().CountOf("Navigate"), 0u);
}

// An auto dialog watches the pointer every 100 ms from its window's creation; others do not.
TEST_F(HtmlDialogTest, AnAutoDialogsWindowStartsItsPointerWatch) {
    ManualClock clock{1000};
    for (BOOL autoDialog : {TRUE, FALSE}) {
        SCOPED_TRACE(autoDialog ? "auto dialog" : "plain dialog");
        CControlHtmlDlg watched;
        watched.m_isAutoDialog = autoDialog;
        ASSERT_TRUE(watched.Create(kControlHtmlDlgTemplate));
        MSG msg;
        EXPECT_FALSE(PeekMessageW(&msg, watched.m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE));
        ManualClock::Advance(100);
        const bool ticked = PeekMessageW(&msg, watched.m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE);
        EXPECT_EQ(ticked, autoDialog != FALSE);
        if (ticked) {
            EXPECT_EQ(msg.wParam, 100u);
        }
    }
}

// The window gets the initial size in 96-DPI units scaled to its monitor, and the title.
TEST_F(HtmlDialogTest, TheInitialSizeFollowsTheMonitorsDpi) {
    haldor::ui::testing::SetMonitors(
        {{{0, 0, 2880, 1620}, {0, 0, 2880, 1620}, u"\\\\.\\DISPLAY1", 144, true}});
    dialog->m_initialSize = SIZE{400, 301};
    dialog->m_title = u"Settings";
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    RECT window{};
    ASSERT_TRUE(GetWindowRect(dialog->m_hWnd, &window));
    EXPECT_EQ(window.right - window.left, 600);
    EXPECT_EQ(window.bottom - window.top, 452);  // 451.5, rounded away from zero
    CString title;
    dialog->GetWindowText(title);
    EXPECT_EQ(title, CString(u"Settings"));

    // Without both sides the template's size stays.
    CControlHtmlDlg unsized;
    unsized.m_initialSize = SIZE{400, 0};
    ASSERT_TRUE(unsized.Create(kControlHtmlDlgTemplate));
    RECT kept{};
    ASSERT_TRUE(GetWindowRect(unsized.m_hWnd, &kept));
    EXPECT_NE(kept.right - kept.left, 600);
    haldor::ui::testing::SetMonitors({});
}

// Each page load gets a fresh script context: the previous page's is cut off from the browser,
// and the window's end cuts off the last one.
TEST_F(HtmlDialogTest, EachLoadStartReplacesTheScriptContext) {
    EXPECT_EQ(dialog->CurrentScriptContext(), nullptr);
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    const ComPtr<CZorvicScriptDllCtx> first = dialog->CurrentScriptContext();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->QueryConnection(), S_OK);

    ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return dialog->CurrentScriptContext() != first; }));
    const ComPtr<CZorvicScriptDllCtx> second = dialog->CurrentScriptContext();
    EXPECT_EQ(first->QueryConnection(), RPC_E_DISCONNECTED);
    EXPECT_EQ(second->QueryConnection(), S_OK);

    dialog->DestroyWindow();
    EXPECT_EQ(second->QueryConnection(), RPC_E_DISCONNECTED);
    EXPECT_EQ(dialog->CurrentScriptContext(), nullptr);
}

// The load-end script runs after every completed load, not only the first.
TEST_F(HtmlDialogTest, TheLoadEndScriptRunsAfterEachLoad) {
    dialog->m_loadEndScript = u"Ready();";
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    for (int load = 1; load <= 2; ++load) {
        ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
        ASSERT_EQ(Answer(page->FinishLoad()), S_OK);
        const auto shown = Inspect(dialog->Browser());
        ASSERT_TRUE(shown);
        const auto& scripts = shown->frames.at(u"").scripts;
        EXPECT_EQ(std::count(scripts.begin(), scripts.end(), u"Ready();"), load);
    }
}

// The opener's requesting frame hears of the child page's navigation, loads and title; texts the
// child page controls arrive as the very values, whatever quotes and backslashes they hold, and
// the child's own window text stays.
TEST_F(HtmlDialogTest, TheOpenersFrameHearsOfTheChildPage) {
    auto openerPage = std::make_shared<TestPage>();
    openerPage->AddFrame(u"side", u"https://pages.test/side.html");
    const std::u16string openerAddress = u"https://pages.test/opener.html";
    browser_testing::InstallPage(openerAddress, openerPage);
    CControlHtmlDlg opener;
    ASSERT_TRUE(opener.Create(kControlHtmlDlgTemplate));
    opener.SetPage(openerAddress.c_str(), u"");
    ASSERT_EQ(opener.NavigateAndWait(0), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return Loaded(opener); }));

    ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
    ASSERT_EQ(CControlHtmlDlg::CHtmlUIEvent::CreateInstance(&request), S_OK);
    request->SetFrame(u"side", 7);
    dialog->m_opener = &opener;
    dialog->m_openerRequest = request;
    dialog->m_title = u"Child";
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);

    const std::u16string hostile = u"x\");alert(1);//it's\\";
    ASSERT_EQ(Answer(page->RaiseBeforeNavigation(hostile)), S_OK);
    ASSERT_EQ(Answer(page->FinishLoad(404)), S_OK);
    ASSERT_EQ(Answer(page->RaiseTitle(hostile)), S_OK);

    const auto shown = Inspect(opener.Browser());
    ASSERT_TRUE(shown);
    const auto& heard = shown->frames.at(u"side").scripts;
    const struct {
        const char16_t* function;
        std::u16string text;
        const char16_t* rest;
    } expected[] = {
        {u"OnDialogBeforeNavigation", kShellPageAddress, u");"},
        {u"OnDialogLoadStart", kShellPageAddress, u");"},
        {u"OnDialogBeforeNavigation", hostile, u");"},
        {u"OnDialogLoadEnd", kShellPageAddress, u", 404);"},
        {u"OnDialogTitleChange", hostile, u");"},
    };
    ASSERT_EQ(heard.size(), std::size(expected));
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        const auto call = script_testing::ParseCall(CString(heard[i].c_str()));
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(call->function, expected[i].function);
        EXPECT_EQ(call->text, expected[i].text);
        EXPECT_EQ(call->rest, expected[i].rest);
    }
    EXPECT_TRUE(shown->frames.at(u"").scripts.empty());
    CString title;
    dialog->GetWindowText(title);
    EXPECT_EQ(title, CString(u"Child"));
    dialog.reset();
}

TEST_F(HtmlDialogTest, ClosingTheShellPostsTheQuitMessage) {
    for (BOOL endsProgram : {TRUE, FALSE}) {
        CControlHtmlDlg shell;
        shell.m_closeEndsProgram = endsProgram;
        ASSERT_TRUE(shell.Create(kControlHtmlDlgTemplate));
        shell.SendMessage(WM_CLOSE);
        MSG msg;
        EXPECT_EQ(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE,
                  endsProgram != FALSE);
        EXPECT_TRUE(IsWindow(shell.m_hWnd));
    }
}

// The browser goes with the window (the component's manager stays with the dialog), and with
// the dialog when its window went another way.
TEST_F(HtmlDialogTest, TheBrowserIsReleasedWithTheWindow) {
    const auto onlyTheManager = [] {
        return browser_testing::LiveObjects().Describe() == std::vector<std::string>{"manager"};
    };
    page->HoldLoads(false);
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    ASSERT_NE(dialog->Browser(), nullptr);
    dialog->DestroyWindow();
    EXPECT_EQ(dialog->Browser(), nullptr);
    EXPECT_TRUE(PumpUntil(onlyTheManager));
    dialog.reset();

    auto orphan = std::make_unique<CControlHtmlDlg>();
    ASSERT_TRUE(orphan->Create(kControlHtmlDlgTemplate));
    ::DestroyWindow(orphan->m_hWnd);
    EXPECT_NE(orphan->Browser(), nullptr);
    orphan.reset();
    EXPECT_TRUE(PumpUntil([] { return browser_testing::LiveObjects().Count() == 0; }));
}

// The flag word shapes the window before its first message reaches the dialog.
TEST_F(HtmlDialogTest, TheFlagWordShapesTheWindowsStyles) {
    CControlHtmlDlg shaped;
    shaped.m_mode = 0x2 | 0x10 | 0x20;
    ASSERT_TRUE(shaped.Create(kControlHtmlDlgTemplate));
    const auto style = static_cast<DWORD>(GetWindowLongW(shaped.m_hWnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(shaped.m_hWnd, GWL_EXSTYLE));
    EXPECT_EQ(style & (WS_CAPTION | WS_MAXIMIZEBOX), WS_CAPTION | WS_MAXIMIZEBOX);
    EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0u);
    EXPECT_EQ(exStyle & WS_EX_TOOLWINDOW, 0u);
}

// The window flags choose the browser host's painting: windowless and layered.
TEST_F(HtmlDialogTest, TheFlagWordChoosesAWindowlessBrowser) {
    dialog->m_mode = 0x10000 | 0x40000;
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    const auto shown = Inspect(dialog->Browser());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->windowType, u"offscreen");
    EXPECT_TRUE(shown->hasRenderCallback);
    EXPECT_NE(static_cast<DWORD>(GetWindowLongW(dialog->m_hWnd, GWL_EXSTYLE)) & WS_EX_LAYERED, 0u);
}

TEST(HtmlDialogPageTest, AFileNameIsReadFromTheProgramsFolder) {
    module_testing::SetExecutableFolder(u"/opt/haldor");
    const struct {
        const WCHAR* given;
        const WCHAR* page;
    } cases[] = {
        {u"panel.html", u"/opt/haldor\\panel.html"},
        {u"pages\\a b.html", u"/opt/haldor\\pages\\a b.html"},
        {u":x", u"/opt/haldor\\:x"},  // its only colon is its first character
        {u"C:\\x\\p.html", u"C:\\x\\p.html"},
        {u"https://x/p.html", u"https://x/p.html"},
        {u"\\\\srv\\share\\p.html", u"\\\\srv\\share\\p.html"},
        {u"/srv/pages/p.html", u"/srv/pages/p.html"},
        {u"<html>x</html>", u"<html>x</html>"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        CControlHtmlDlg dialog;
        dialog.SetPage(c.given, u"base");
        EXPECT_EQ(dialog.m_page, CString(c.page)) << "case " << (&c - cases);
        EXPECT_EQ(dialog.m_baseUrl, CString(u"base"));
    }
    module_testing::ResetExecutableFolder();
}

// ---- with the main dialog ----

class HtmlDialogWithMainDialogTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        RegisterHtmlDialogTemplate();
        auto made = std::make_unique<CHaldorView>();
        made->m_number = 1;
        made->m_active = 1;
        made->m_videoDlg = std::make_unique<CVideoDlg>(&main, made.get());
        host = haldor::ui::testing::CreateRecordingWindow();
        made->m_previewDialogWindow = host;
        made->m_videoDlg->Attach(
            haldor::ui::testing::CreateRecordingWindow(host, WS_CHILD | WS_VISIBLE));
        main.m_views.push_back(std::move(made));
    }
    void TearDown() override {
        DestroyWindow(view().m_videoDlg->Detach());
        DestroyWindow(host);
        main.m_views.clear();
        CWnd::DeleteTempMap();
        BrowserComponentTest::TearDown();
    }
    CHaldorView& view() { return *main.m_views.front(); }

    CHaldorDlg main;
    HWND host = nullptr;
};

// A dialog going away gives the main dialog back what it borrowed: the view it hosts, and its
// page's context as an event sink.
TEST_F(HtmlDialogWithMainDialogTest, TheDestructorGivesViewsAndSinksBack) {
    auto html = std::make_unique<CControlHtmlDlg>();
    html->m_mainDialog = &main;
    ASSERT_TRUE(html->Create(kControlHtmlDlgTemplate));
    const HWND preview = view().m_videoDlg->m_hWnd;
    ASSERT_TRUE(main.AttachViewToHtmlDialog(0, html.get()));
    ASSERT_EQ(GetParent(preview), html->m_hWnd);
    const ComPtr<CZorvicScriptDllCtx> sink = html->CurrentScriptContext();
    ASSERT_NE(sink, nullptr);
    main.m_eventHandlers.AddHandler(sink.Get(), nullptr, u"OnSceneChange");
    ASSERT_TRUE(main.m_eventHandlers.HasHandlers(u"OnSceneChange"));

    html.reset();
    EXPECT_EQ(view().m_htmlHost, nullptr);
    EXPECT_EQ(GetParent(preview), host);
    EXPECT_FALSE(main.m_eventHandlers.HasHandlers(u"OnSceneChange"));
}

// A render engine that keeps every description it is asked for and makes nothing.
class RefusingEngine : public haldor::testing::StubRenderEngine {
public:
    HRESULT CreateObject(const WCHAR* xml, const BYTE*, IRenderObject**) override {
        descriptions.emplace_back(xml);
        return E_ACCESSDENIED;
    }

    std::vector<std::u16string> descriptions;
};

// A windowless dialog's window asks the main dialog's render engine for its composition; a
// windowed one asks nothing.
TEST_F(HtmlDialogWithMainDialogTest, AWindowlessDialogComposesThroughTheMainDialogsEngine) {
    const ComPtr<RefusingEngine> engine(new RefusingEngine);
    main.m_renderEngine = engine;
    for (DWORD flags : {0x0u, 0x10000u}) {
        SCOPED_TRACE(flags);
        engine->descriptions.clear();
        CControlHtmlDlg html;
        html.m_mainDialog = &main;
        html.m_mode = flags;
        ASSERT_TRUE(html.Create(kControlHtmlDlgTemplate));
        EXPECT_EQ(engine->descriptions.empty(), flags == 0);
    }
    main.m_renderEngine.Reset();
}

// A windowless dialog describes its scene again for every new client size.
TEST_F(HtmlDialogWithMainDialogTest, AWindowlessDialogsSceneFollowsItsClientSize) {
    ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
    ComPtr<IRenderEngine> engine;
    ASSERT_EQ(CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                               reinterpret_cast<void**>(engine.GetAddressOf())),
              S_OK);
    auto hooks = render_testing::RenderEngineHooks::Of(engine.Get());
    ASSERT_TRUE(hooks);
    main.m_renderEngine = engine;
    {
        CControlHtmlDlg html;
        html.m_mainDialog = &main;
        html.m_mode = 0x10000;
        ASSERT_TRUE(html.Create(kControlHtmlDlgTemplate));
        const std::size_t before = hooks->Journal().CountOf("Update");
        html.SetWindowPos(nullptr, 0, 0, 432, 321, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        const auto updates = hooks->Journal().EntriesOf("Update");
        ASSERT_EQ(updates.size(), before + 1);
        EXPECT_NE(updates.back().arguments.find("biWidth=\"432\" biHeight=\"321\""),
                  std::string::npos)
            << updates.back().arguments;
        EXPECT_EQ(updates.back().result, S_OK);
    }
    main.m_renderEngine.Reset();
    engine = nullptr;
    com_testing::ResetComClassTable();
}

// The dialog's own modal loop raises the modal flag and keeps the main dialog's modeless windows
// disabled while it runs, and only then.
class ModalProbe : public CControlHtmlDlg {
public:
    BOOL OnInitDialog() override {
        const BOOL answer = CControlHtmlDlg::OnInitDialog();
        modalWhileRunning = m_modal;
        disableCountWhileRunning = m_mainDialog->m_modelessDisableCount;
        PostMessageW(m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return answer;
    }
    BOOL modalWhileRunning = FALSE;
    LONG disableCountWhileRunning = 0;
};

TEST_F(HtmlDialogWithMainDialogTest, DoModalDisablesModelessWindowsForItsLoop) {
    ModalProbe probe;
    probe.m_mainDialog = &main;
    EXPECT_EQ(probe.DoModal(), IDCANCEL);
    EXPECT_TRUE(probe.modalWhileRunning);
    EXPECT_LT(probe.disableCountWhileRunning, 0);
    EXPECT_FALSE(probe.m_modal);
    EXPECT_EQ(main.m_modelessDisableCount, 0);
}

}  // namespace
