#include "htmlui/cef_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "common/xml/xml_parser.h"
#include "engines/browser/browser_component_test_support.h"
#include "htmlui/cef_dialog_configuration.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/com_object.h"
#include "platform/d3d/d3d_testing.h"
#include "platform/d3d/shared_texture_table.h"
#include "platform/mfc/dialog_template.h"
#include "platform/module/modules_testing.h"
#include "platform/text/bstr.h"
#include "platform/ui/cursors.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_surface.h"

namespace {

using browser_testing::Inspect;
using browser_testing::TestPage;

constexpr UINT kTestTemplate = 4101;
constexpr const WCHAR* kHostPageAddress = u"https://pages.test/host.html";

std::u16string AttributeOf(const CString& xml, const WCHAR* path) {
    CJXXMLParser document;
    if (FAILED(document.Load(xml.GetString(), false))) {
        return u"<no document>";
    }
    BSTR value = nullptr;
    std::u16string text =
        document.GetAttribute(path, &value, nullptr) == S_OK ? std::u16string(value) : u"<none>";
    SysFreeString(value);
    return text;
}

// Every page operation the dialog passes on, recorded; answers chosen by the test.
class RecordingDialog : public CCefDialog {
public:
    RecordingDialog() : CCefDialog(kTestTemplate, nullptr) {}
    // The browser goes while this part is whole: a call of the component's threads may be
    // dispatching to an override at that moment.
    ~RecordingDialog() override { DestroyWindow(); }

    HRESULT GetBrowserConfiguration(CString& configuration) override {
        configuration.Replace(u"<configuration", u"<configuration extra=\"kept\"");
        return configurationAnswer;
    }
    HRESULT OnResourceRequest(const CString& url, CString& mimeType, CString& content) override {
        requested = url;
        mimeType = u"text/html";
        content = u"<p>served</p>";
        return resourceAnswer;
    }
    HRESULT OnDownloadBegin(ICefDownloadItem*, CString& path, LONG*) override {
        offeredPath = path;
        path = u"/downloads/renamed.bin";
        return downloadAnswer;
    }

    HRESULT configurationAnswer = S_OK;
    HRESULT resourceAnswer = S_FALSE;
    HRESULT downloadAnswer = S_OK;
    CString requested;
    CString offeredPath;
};

class CefDialogTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        haldor::mfc::DialogTemplate dialogTemplate;
        dialogTemplate.id = kTestTemplate;
        dialogTemplate.style = WS_POPUP | WS_CLIPCHILDREN;
        dialogTemplate.cx = 320;
        dialogTemplate.cy = 180;
        haldor::mfc::RegisterDialogTemplate(dialogTemplate);
        browser_testing::InstallPage(kHostPageAddress, page);
    }
    void TearDown() override {
        dialog.reset();
        page.reset();  // with the downloads it started
        haldor::mfc::UnregisterDialogTemplate(kTestTemplate);
        BrowserComponentTest::TearDown();
    }

    // Dispatches this thread's messages until the page's event has reached the host, since the
    // component's thread may send to the dialog's window.
    template <typename T>
    T Pump(std::future<T> answer) {
        while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageW(&msg);
            }
        }
        return answer.get();
    }

    // Makes the dialog's window (and so its browser) and shows the page in it.
    void CreateShowingPage() {
        ASSERT_TRUE(dialog->Create(kTestTemplate));
        ASSERT_NE(dialog->Browser(), nullptr);
        ASSERT_EQ(dialog->Navigate(kHostPageAddress), S_OK);
        PumpUntilIdle();
    }

    // The load's callbacks move the browser's window, which sends to the dialog's window.
    void PumpUntilIdle() {
        for (int tries = 0; !page->WaitIdle(1); ++tries) {
            ASSERT_LT(tries, 10000) << "the page's events never reached the host";
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageW(&msg);
            }
        }
    }

    std::shared_ptr<TestPage> page = std::make_shared<TestPage>();
    std::unique_ptr<RecordingDialog> dialog = std::make_unique<RecordingDialog>();
};

TEST(CefDialogConfigurationTest, TheHostDecidesHowAndWhereTheBrowserShows) {
    const HWND window = reinterpret_cast<HWND>(static_cast<LONG_PTR>(4294967306));
    struct Case {
        const char* name;
        HWND window;
        bool offscreen;
        RECT client;
        std::vector<std::pair<const WCHAR*, std::u16string>> expected;
    };
    const Case cases[] = {
        {"offscreen",
         window,
         true,
         {0, 0, 640, 360},
         {{u"accelerated_compositing", u"1"},
          {u"window\\parent", u"4294967306"},
          {u"window\\type", u"offscreen"},
          {u"window\\transparent", u"1"},
          {u"window\\cx", u"<none>"},
          {u"window\\stylerem", u"<none>"}}},
        {"child in a window",
         window,
         false,
         {0, 0, 640, 360},
         {{u"window\\type", u"child"},
          {u"window\\x", u"0"},
          {u"window\\y", u"0"},
          {u"window\\cx", u"640"},
          {u"window\\cy", u"360"},
          {u"window\\transparent", u"<none>"},
          {u"window\\stylerem", u"<none>"}}},
        {"popup before the window",
         nullptr,
         false,
         {0, 0, 1, 1},
         {{u"window\\parent", u"0"},
          {u"window\\type", u"popup"},
          {u"window\\stylerem", u"268435456"},
          {u"window\\cx", u"1"},
          {u"window\\cy", u"1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString configuration = u"<configuration frame_rate=\"30\"/>";
        ASSERT_EQ(
            CompleteHostedBrowserConfiguration(configuration, c.window, c.offscreen, c.client),
            S_OK);
        EXPECT_EQ(AttributeOf(configuration, u"frame_rate"), u"30");
        for (const auto& [path, value] : c.expected) {
            EXPECT_EQ(AttributeOf(configuration, path), value) << Utf16ToUtf8(path);
        }
    }
}

TEST(CefDialogConfigurationTest, TextThatDoesNotParseStartsANewConfiguration) {
    CString configuration = u"<configuration";
    ASSERT_EQ(CompleteHostedBrowserConfiguration(configuration, nullptr, true, RECT{}), S_OK);
    CJXXMLParser document;
    ASSERT_EQ(document.Load(configuration.GetString(), false), S_OK);
    BSTR root = nullptr;
    ASSERT_EQ(document.GetRootName(&root), S_OK);
    EXPECT_EQ(std::u16string(root), u"configuration");
    SysFreeString(root);
    EXPECT_EQ(AttributeOf(configuration, u"window\\type"), u"offscreen");
}

TEST_F(CefDialogTest, NavigateSendsLocalPathsAsEscapedForwardSlashes) {
    EXPECT_EQ(dialog->Navigate(u"https://x/y"), E_NOTIMPL);
    ComPtr<ICefBrowser> browser = NewBrowser();
    ASSERT_EQ(dialog->AttachBrowser(browser.Get()), S_OK);
    const struct {
        const WCHAR* given;
        const WCHAR* sent;
    } cases[] = {
        {u"C:\\a b\\x.html", u"C:/a%20b/x.html"},
        {u"\\\\srv\\s\\x.html", u"//srv/s/x.html"},
        {u"https://x/y?a=b c", u"https://x/y?a=b c"},
        {u"ab:\\late", u"ab:\\late"},  // ":\" must stand at the second character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.given));
        ASSERT_EQ(dialog->Navigate(c.given), S_OK);
        EXPECT_EQ(Inspect(browser.Get())->url, c.sent);
    }
}

// A browser handed over before the dialog has a window is created hidden, with the derived
// dialog's configuration kept.
TEST_F(CefDialogTest, ABrowserAttachedBeforeTheWindowIsAHiddenPopup) {
    ComPtr<ICefBrowser> browser = NewBrowser();
    ASSERT_EQ(dialog->AttachBrowser(browser.Get()), S_OK);
    const auto snapshot = Inspect(browser.Get());
    ASSERT_TRUE(snapshot->created);
    EXPECT_EQ(snapshot->windowType, u"popup");
    EXPECT_TRUE(snapshot->hasCallback);
    EXPECT_EQ(AttributeOf(snapshot->configuration.c_str(), u"extra"), u"kept");
    EXPECT_EQ(AttributeOf(snapshot->configuration.c_str(), u"window\\stylerem"), u"268435456");
}

TEST_F(CefDialogTest, AFailingConfigurationStepLeavesTheBrowserUncreated) {
    ComPtr<ICefBrowser> browser = NewBrowser();
    dialog->configurationAnswer = E_ACCESSDENIED;
    EXPECT_EQ(dialog->AttachBrowser(browser.Get()), E_ACCESSDENIED);
    EXPECT_FALSE(Inspect(browser.Get())->created);
}

TEST_F(CefDialogTest, TheWindowAdoptsItsBrowserAsAChildAtTheTopLeft) {
    CreateShowingPage();
    const auto snapshot = Inspect(dialog->Browser());
    EXPECT_EQ(snapshot->windowType, u"child");
    ASSERT_NE(snapshot->window, nullptr);
    EXPECT_EQ(GetParent(snapshot->window), dialog->GetSafeHwnd());
    EXPECT_NE(GetWindowLongW(snapshot->window, GWL_STYLE) & WS_CHILD, 0);
    RECT client{};
    dialog->GetClientRect(&client);
    EXPECT_EQ(snapshot->width, client.right);
    EXPECT_EQ(snapshot->height, client.bottom);
    EXPECT_FLOAT_EQ(snapshot->zoom, 1.0f);
    EXPECT_FALSE(snapshot->hasRenderCallback);
}

TEST_F(CefDialogTest, DestroyingTheWindowDetachesAndReleasesTheBrowser) {
    CreateShowingPage();
    ComPtr<ICefBrowser> browser = dialog->Browser();
    ASSERT_TRUE(dialog->DestroyWindow());
    EXPECT_EQ(dialog->Browser(), nullptr);
    EXPECT_FALSE(Inspect(browser.Get())->hasCallback);
}

// A browser that keeps the callbacks it was given even after the host takes them back, as a
// component with calls still on its threads would; everything else it declines.
class KeepingBrowser : public ComObject<ICefBrowser> {
public:
    HRESULT Create(BSTR) override { return S_OK; }
    HRESULT GetConfiguration(BSTR* configuration) override {
        *configuration = SysAllocString(u"<configuration/>");
        return S_OK;
    }
    HRESULT SetCallback(ICefBrowserCB* callback) override {
        if (callback != nullptr) {
            kept = callback;
        }
        return S_OK;
    }
    HRESULT SetRenderCallback(ICefBrowserRenderCB* callback) override {
        if (callback != nullptr) {
            keptRender = callback;
        }
        return S_OK;
    }
    HRESULT Navigate(BSTR) override { return E_NOTIMPL; }
    HRESULT LoadString(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT Resize(LONG, LONG) override { return S_OK; }
    HRESULT SendInput(DWORD, UINT, WPARAM, LPARAM, LONG) override { return E_NOTIMPL; }
    HRESULT ExecuteScript(BSTR) override { return E_NOTIMPL; }
    HRESULT ExecuteScriptInFrame(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT GetRenderProcessId(DWORD*) override { return E_NOTIMPL; }
    HRESULT GetWindowHandle(HWND* window) override {
        *window = nullptr;
        return S_OK;
    }
    HRESULT SetZoom(float) override { return S_OK; }
    HRESULT GetZoom(float* zoom) override {
        *zoom = 1.0f;
        return S_OK;
    }
    HRESULT SetHidden(LONG) override { return E_NOTIMPL; }
    HRESULT SendProcessMessage(BSTR, BSTR, SAFEARRAY*) override { return E_NOTIMPL; }

    ComPtr<ICefBrowserCB> kept;
    ComPtr<ICefBrowserRenderCB> keptRender;
};

// Calls that arrive once the dialog is gone reach nothing of it (the sanitizers would see a
// freed dialog touched) and answer E_UNEXPECTED, leaving what they were handed as it was.
TEST_F(CefDialogTest, ACallbackAfterTheDialogIsGoneAnswersFailureAndTouchesNothing) {
    ComPtr<KeepingBrowser> browser(new KeepingBrowser);
    dialog->m_offscreen = TRUE;
    dialog->m_layered = TRUE;
    ASSERT_EQ(dialog->AttachBrowser(browser.Get()), S_OK);
    ASSERT_TRUE(dialog->Create(kTestTemplate));
    ASSERT_TRUE(browser->kept);
    ASSERT_TRUE(browser->keptRender);
    dialog.reset();

    ICefBrowserCB* late = browser->kept.Get();
    BSTR url = SysAllocString(u"https://pages.test/late");
    BSTR names = nullptr;
    BSTR mimeType = nullptr;
    BSTR content = nullptr;
    BSTR path = SysAllocString(u"/tmp/offered.bin");
    VARIANT result{};
    const std::vector<BYTE> pixels(2 * 2 * 4, 0xFF);
    const std::pair<const char*, std::function<HRESULT()>> calls[] = {
        {"function names", [&] { return late->GetFunctionNames(&names); }},
        {"page call",
         [&] { return late->OnPageCall(url, nullptr, 0, url, 1, url, url, url, &result); }},
        {"new window", [&] { return late->OnNewWindow(url, nullptr, url, 0, url); }},
        {"load start", [&] { return late->OnLoadStart(url); }},
        {"load end", [&] { return late->OnLoadEnd(url, 200); }},
        {"load error", [&] { return late->OnLoadError(url, -105, url, url); }},
        {"title", [&] { return late->OnTitleChange(url); }},
        {"resource", [&] { return late->OnResourceRequest(url, &mimeType, &content); }},
        {"before navigation", [&] { return late->OnBeforeNavigation(url); }},
        {"download begin", [&] { return late->OnDownloadBegin(nullptr, &path, nullptr); }},
        {"download update", [&] { return late->OnDownloadUpdate(nullptr, 0, nullptr); }},
        {"cursor", [&] { return late->OnSetCursor(0, LoadCursorW(nullptr, IDC_ARROW)); }},
        {"frame", [&] { return browser->keptRender->OnPaint(pixels.data(), 2, 2); }},
        {"accelerated frame",
         [&] { return browser->keptRender->OnAcceleratedPaint(nullptr, 0, 2, 2); }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_EQ(call(), E_UNEXPECTED) << name;
    }
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(mimeType, nullptr);
    EXPECT_EQ(content, nullptr);
    EXPECT_EQ(std::u16string(path), u"/tmp/offered.bin");
    SysFreeString(url);
    SysFreeString(path);
}

// Letting the browser go cuts its callbacks from the dialog at once: a call the component took
// just before, arriving later, no longer reaches the dialog, which lives on without a browser.
TEST_F(CefDialogTest, ACallbackAfterTheBrowserWentNoLongerReachesTheDialog) {
    ComPtr<KeepingBrowser> browser(new KeepingBrowser);
    ASSERT_EQ(dialog->AttachBrowser(browser.Get()), S_OK);
    ASSERT_TRUE(dialog->Create(kTestTemplate));
    const ComPtr<ICefBrowserCB> late = browser->kept;
    ASSERT_TRUE(late);
    BSTR title = SysAllocString(u"late");
    EXPECT_EQ(late->OnTitleChange(title), S_OK);
    ASSERT_TRUE(dialog->DestroyWindow());
    EXPECT_EQ(late->OnTitleChange(title), E_UNEXPECTED);
    SysFreeString(title);

    // A browser attached again gets a callback of its own.
    ComPtr<KeepingBrowser> next(new KeepingBrowser);
    ASSERT_EQ(dialog->AttachBrowser(next.Get()), S_OK);
    ASSERT_TRUE(next->kept);
    EXPECT_NE(next->kept.Get(), late.Get());
}

TEST_F(CefDialogTest, ResourceAnswersAndDownloadPathsGoBackToThePage) {
    CreateShowingPage();
    const auto served = Pump(page->RequestResource(u"html:panel"));
    EXPECT_EQ(served.status, S_OK);  // any success of the dialog serves the resource
    EXPECT_EQ(served.mimeType, u"text/html");
    EXPECT_EQ(served.content, u"<p>served</p>");
    EXPECT_EQ(dialog->requested, u"html:panel");
    dialog->resourceAnswer = E_FAIL;
    EXPECT_TRUE(FAILED(Pump(page->RequestResource(u"html:other")).status));

    browser_testing::DownloadState download;
    download.fullPath = u"/tmp/suggested.bin";
    download.mimeType = u"application/octet-stream";
    const auto taken = Pump(page->StartDownload(download));
    EXPECT_EQ(taken.status, S_OK);
    EXPECT_EQ(taken.path, u"/downloads/renamed.bin");
    dialog->downloadAnswer = S_FALSE;
    const auto declined = Pump(page->StartDownload(download));
    EXPECT_EQ(declined.status, S_FALSE);
    EXPECT_NE(declined.path, u"/downloads/renamed.bin");
}

// A bare host takes nothing a page offers: no functions, no calls, no windows.
TEST_F(CefDialogTest, TheBareDialogAnswersPagesAsAHostWithoutPageLogic) {
    CreateShowingPage();
    EXPECT_EQ(Inspect(dialog->Browser())->functionNames, u"");
    EXPECT_EQ(Pump(page->CallHost(u"anything", {})).status, S_FALSE);
    const auto opened = Pump(page->OpenWindow(u"https://pages.test/popup", u"popup"));
    EXPECT_EQ(opened.status, S_FALSE);
    EXPECT_FALSE(opened.adopted);
    EXPECT_EQ(Pump(page->RaiseBeforeNavigation(u"https://pages.test/next")), S_OK);
    EXPECT_EQ(Pump(page->RaiseTitle(u"title")), S_OK);
}

// The same DPI only moves the window; a new one re-zooms the page too.
TEST_F(CefDialogTest, ADpiChangeMovesTheWindowAndZoomsOnlyWhenTheDpiDiffers) {
    dialog->m_perMonitorScale = TRUE;
    CreateShowingPage();
    RECT suggested{100, 50, 500, 350};
    dialog->SendMessage(WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(dialog->Dpi(), 96);
    EXPECT_FLOAT_EQ(Inspect(dialog->Browser())->zoom, 1.0f);
    RECT placed{};
    GetWindowRect(dialog->GetSafeHwnd(), &placed);
    EXPECT_EQ(placed.left, 100);
    EXPECT_EQ(placed.top, 50);

    dialog->SendMessage(WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(dialog->Dpi(), 144);
    EXPECT_FLOAT_EQ(Inspect(dialog->Browser())->zoom, 1.5f);
    RECT page{0, 0, 101, 11};
    dialog->ScalePointByZoom(page);
    EXPECT_EQ(page.right, 151);
    EXPECT_EQ(page.bottom, 16);  // 16.5 truncated
}

TEST_F(CefDialogTest, TheKeyboardWindowMenuAndBackwardSwitchAreSwallowed) {
    ASSERT_TRUE(dialog->Create(kTestTemplate));
    const UINT swallowed[] = {0xF100, 0xF100 | 0x000D, 0xF050};  // SC_KEYMENU, SC_PREVWINDOW
    for (UINT command : swallowed) {
        EXPECT_EQ(dialog->SendMessage(WM_SYSCOMMAND, command, 0), 0);
    }
}

// Windowless dialogs: frames painted into the window and the page's cursor.
// The browser paints a windowless page's frames by itself, paced on the platform clock. On the
// manual clock it paints none until a test moves the clock, so the frames a test delivers are
// the only ones that reach the window.
class OffscreenCefDialogTest : public CefDialogTest {
protected:
    void SetUp() override {
        CefDialogTest::SetUp();
        dialog->m_offscreen = TRUE;
        dialog->m_layered = TRUE;
    }

    static std::vector<BYTE> TwoByTwo() {
        // BGRA, rows top-down: blue and green above, red and white below.
        return {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    }
    static void ExpectTwoByTwo(HWND window) {
        haldor::ui::testing::WindowSurfaceSnapshot surface;
        ASSERT_TRUE(haldor::ui::testing::ReadWindowSurface(window, surface));
        ASSERT_EQ(surface.width, 2);
        ASSERT_EQ(surface.height, 2);
        EXPECT_EQ(surface.pixels[0], 0xFF0000FFu);
        EXPECT_EQ(surface.pixels[1], 0xFF00FF00u);
        EXPECT_EQ(surface.pixels[2], 0xFFFF0000u);
        EXPECT_EQ(surface.pixels[3], 0xFFFFFFFFu);
    }

    haldor::ManualClock clock_;
};

TEST_F(OffscreenCefDialogTest, AFrameFromThePageLandsRightWayUpInTheLayeredWindow) {
    CreateShowingPage();
    EXPECT_NE(dialog->GetExStyle() & WS_EX_LAYERED, 0u);
    EXPECT_TRUE(Inspect(dialog->Browser())->hasRenderCallback);
    EXPECT_EQ(Inspect(dialog->Browser())->windowType, u"offscreen");
    EXPECT_EQ(Pump(page->DeliverFrame(2, 2, TwoByTwo())), S_OK);
    ExpectTwoByTwo(dialog->GetSafeHwnd());
    BYTE alpha = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(dialog->GetSafeHwnd(), nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 255);
}

// The window's actual style decides the path, not the flag the dialog was made with.
// Blitted into the window's top left, the rest of the window as it was.
TEST_F(OffscreenCefDialogTest, AWindowThatIsNoLongerLayeredIsPaintedPlainly) {
    CreateShowingPage();
    dialog->ModifyStyleEx(WS_EX_LAYERED, 0);
    const std::vector<BYTE> frame = TwoByTwo();
    EXPECT_EQ(dialog->OnPaintSoftware(frame.data(), 2, 2), S_OK);
    haldor::ui::testing::WindowSurfaceSnapshot surface;
    ASSERT_TRUE(haldor::ui::testing::ReadWindowSurface(dialog->GetSafeHwnd(), surface));
    RECT window{};
    dialog->GetWindowRect(&window);
    ASSERT_EQ(surface.width, window.right - window.left);
    ASSERT_EQ(surface.height, window.bottom - window.top);
    const auto at = [&surface](int x, int y) {
        return surface.pixels[static_cast<std::size_t>(y) * surface.width + x];
    };
    EXPECT_EQ(at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(at(1, 0), 0xFF00FF00u);
    EXPECT_EQ(at(0, 1), 0xFFFF0000u);
    EXPECT_EQ(at(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(at(2, 0), 0u);
    EXPECT_EQ(at(0, 2), 0u);
    EXPECT_EQ(surface.presents, 1u);
}

TEST_F(OffscreenCefDialogTest, AnEmptyFrameDrawsNothing) {
    CreateShowingPage();
    const std::vector<BYTE> frame = TwoByTwo();
    for (auto [width, height] : {std::pair{0, 2}, {2, 0}, {-1, 2}}) {
        EXPECT_EQ(dialog->OnPaintSoftware(frame.data(), width, height), S_OK);
    }
    haldor::ui::testing::WindowSurfaceSnapshot surface;
    ASSERT_TRUE(haldor::ui::testing::ReadWindowSurface(dialog->GetSafeHwnd(), surface));
    EXPECT_EQ(surface.presents, 0u);
}

TEST_F(OffscreenCefDialogTest, OnlyAWindowlessPageSetsTheCursor) {
    const HCURSOR hand = LoadCursorW(nullptr, IDC_SIZENS);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    CreateShowingPage();
    SetCursor(arrow);
    EXPECT_EQ(Pump(page->SetCursor(hand)), S_OK);
    EXPECT_EQ(GetCursor(), hand);
    SetCursor(arrow);
    EXPECT_TRUE(dialog->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(dialog->GetSafeHwnd()),
                                    MAKELPARAM(1, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), hand);

    RecordingDialog windowed;
    ASSERT_TRUE(windowed.Create(kTestTemplate));
    SetCursor(arrow);
    EXPECT_EQ(windowed.OnBrowserSetCursor(0, hand), S_OK);
    EXPECT_EQ(GetCursor(), arrow);
}

// Accelerated frames: the browser paints a shared texture, the dialog draws it through the
// graphics device.
class AcceleratedCefDialogTest : public OffscreenCefDialogTest {
protected:
    void SetUp() override {
        OffscreenCefDialogTest::SetUp();
        d3d_testing::Reset();
    }
    void TearDown() override {
        for (HANDLE texture : textures) {
            SharedTextures().Remove(texture);
        }
        module_testing::RestoreSystemLibraries();
        OffscreenCefDialogTest::TearDown();
        d3d_testing::Reset();
    }

    // A texture of `width` x `height` whose rows are red 1, 2, 3, ... from the first row on.
    HANDLE RowTexture(LONG width, LONG height) {
        HANDLE texture = SharedTextures().Add();
        textures.push_back(texture);
        std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i + 2] = static_cast<BYTE>(i / 4 / width + 1);
            pixels[i + 3] = 0xFF;
        }
        SharedTextures().Write(texture, width, height, std::move(pixels));
        return texture;
    }

    // The red value of each row of the window's surface, top first.
    std::vector<int> SurfaceRows() const {
        haldor::ui::testing::WindowSurfaceSnapshot surface;
        EXPECT_TRUE(haldor::ui::testing::ReadWindowSurface(dialog->GetSafeHwnd(), surface));
        std::vector<int> rows;
        for (int row = 0; row < surface.height; ++row) {
            rows.push_back((surface.pixels[static_cast<std::size_t>(row) * surface.width] >> 16) &
                           0xFF);
        }
        return rows;
    }

    std::vector<HANDLE> textures;
};

TEST_F(AcceleratedCefDialogTest, AFrameIsDrawnFlippedIntoTheLayeredWindow) {
    CreateShowingPage();
    const HANDLE texture = RowTexture(2, 3);
    EXPECT_EQ(Pump(page->DeliverAcceleratedFrame(texture, 2, 3)), S_OK);
    // The shared texture holds the picture bottom row first.
    EXPECT_EQ(SurfaceRows(), (std::vector<int>{3, 2, 1}));
}

TEST_F(AcceleratedCefDialogTest, TheDeviceIsKeptAndATextureOpenedOncePerHandle) {
    CreateShowingPage();
    const HANDLE first = RowTexture(2, 2);
    ASSERT_EQ(dialog->OnPaintAccelerated(first, 0, 2, 2), S_OK);
    ASSERT_EQ(dialog->OnPaintAccelerated(first, 0, 2, 2), S_OK);
    EXPECT_EQ(d3d_testing::Counts().devicesCreated, 1);
    EXPECT_EQ(d3d_testing::Counts().sharedOpens, 1);
    EXPECT_EQ(d3d_testing::Counts().texturesCreated, 1);

    const HANDLE second = RowTexture(2, 2);
    ASSERT_EQ(dialog->OnPaintAccelerated(second, 0, 2, 2), S_OK);
    EXPECT_EQ(d3d_testing::Counts().devicesCreated, 1);
    EXPECT_EQ(d3d_testing::Counts().sharedOpens, 2);
    EXPECT_EQ(d3d_testing::Counts().texturesCreated, 2);  // the render texture goes with it
    EXPECT_EQ(d3d_testing::Counts().factoriesCreated, 1);
}

TEST_F(AcceleratedCefDialogTest, ARemovedDeviceIsDroppedAndTheNextFrameStartsOver) {
    CreateShowingPage();
    const HANDLE texture = RowTexture(2, 2);
    ASSERT_EQ(dialog->OnPaintAccelerated(texture, 0, 2, 2), S_OK);
    d3d_testing::RemoveDevices();
    EXPECT_EQ(dialog->OnPaintAccelerated(texture, 0, 2, 2), S_OK);
    EXPECT_EQ(d3d_testing::Counts().devicesCreated, 2);
    EXPECT_EQ(d3d_testing::Counts().sharedOpens, 2);
    EXPECT_EQ(SurfaceRows(), (std::vector<int>{2, 1}));
}

TEST_F(AcceleratedCefDialogTest, AHandleThatDoesNotOpenFailsTheFrameOnly) {
    CreateShowingPage();
    const HANDLE good = RowTexture(2, 2);
    ASSERT_EQ(dialog->OnPaintAccelerated(good, 0, 2, 2), S_OK);
    HANDLE gone = RowTexture(2, 2);
    SharedTextures().Remove(gone);
    EXPECT_EQ(dialog->OnPaintAccelerated(gone, 0, 2, 2), E_INVALIDARG);
    // The record went with the failure, and a new device could not open the handle either.
    EXPECT_EQ(d3d_testing::Counts().devicesCreated, 2);
    EXPECT_EQ(d3d_testing::Counts().sharedOpens, 3);
    // The next good frame starts over on a new device.
    EXPECT_EQ(dialog->OnPaintAccelerated(good, 0, 2, 2), S_OK);
    EXPECT_EQ(d3d_testing::Counts().devicesCreated, 3);
    EXPECT_EQ(dialog->OnPaintAccelerated(good, 0, 0, 2), S_OK);  // an empty frame: nothing
    EXPECT_EQ(d3d_testing::Counts().sharedOpens, 4);
}

TEST_F(AcceleratedCefDialogTest, WithoutTheNewerFactoryTheOlderOneServes) {
    ASSERT_TRUE(module_testing::SetSystemFunctionAbsent(u"dxgi.dll", "CreateDXGIFactory2", true));
    CreateShowingPage();
    EXPECT_EQ(dialog->OnPaintAccelerated(RowTexture(1, 2), 0, 1, 2), S_OK);
    EXPECT_EQ(SurfaceRows(), (std::vector<int>{2, 1}));
    ASSERT_TRUE(module_testing::SetSystemFunctionAbsent(u"dxgi.dll", "CreateDXGIFactory1", true));
    RecordingDialog other;
    other.m_offscreen = TRUE;
    other.m_layered = TRUE;
    ASSERT_TRUE(other.Create(kTestTemplate));
    EXPECT_EQ(other.OnPaintAccelerated(RowTexture(1, 2), 0, 1, 2), E_FAIL);
}

// A window that is not layered gets a swap chain, whose buffer follows the page's size.
TEST_F(AcceleratedCefDialogTest, ASwapChainPresentsAndFollowsANewSize) {
    CreateShowingPage();
    dialog->ModifyStyleEx(WS_EX_LAYERED, 0);
    const HANDLE texture = RowTexture(2, 2);
    ASSERT_EQ(dialog->OnPaintAccelerated(texture, 0, 2, 2), S_OK);
    EXPECT_EQ(SurfaceRows(), (std::vector<int>{2, 1}));
    std::vector<BYTE> larger(2 * 3 * 4, 0);
    for (std::size_t row = 0; row < 3; ++row) {
        larger[row * 8 + 2] = static_cast<BYTE>(row + 1);
    }
    ASSERT_TRUE(SharedTextures().Write(texture, 2, 3, std::move(larger)));
    ASSERT_EQ(dialog->OnPaintAccelerated(texture, 0, 2, 3), S_OK);
    EXPECT_EQ(SurfaceRows(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(d3d_testing::Counts().swapChainsCreated, 1);
    EXPECT_EQ(d3d_testing::Counts().presents, 2);
}

}  // namespace
