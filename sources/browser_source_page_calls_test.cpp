// A browser source's page calling the host through the browser component's test page, against
// the real main dialog: the calls answered at once, the requests run on the window thread and
// their answers in the calling frame, downloads, and the callback's life after the source.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_dialog.h"
#include "control/events/shell_page_test_support.h"
#include "engines/browser/browser_component_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/files/file_test_support.h"
#include "platform/ui/shell_execute_testing.h"
#include "sources/browser_source_callback.h"
#include "sources/browser_source_page_calls.h"
#include "sources/source_render_test_support.h"
#include "sources/video_source.h"

namespace {

using browser_testing::PageCallOutcome;
using browser_testing::PageValue;

PageValue Boolean(bool value) {
    PageValue result;
    result.type = VT_BOOL;
    result.number = value ? -1 : 0;
    return result;
}

class BrowserSourcePageCallsTest : public SourceOnRenderEngineTest {
protected:
    void SetUp() override {
        SourceOnRenderEngineTest::SetUp();
        dialog.m_uiEvents.BindWindow(dialog.m_hWnd);
        dialog.m_appEventQueue.SetPageHost(&shell);
        source->type = SOURCE_KIND_WEB_PAGE;
        haldor::ui::testing::TakeShellExecuteRequests();
    }
    void TearDown() override {
        source->Unload();
        RunRequests();
        // A browser that ran a script is let go on its component thread, a moment after its page.
        page.reset();
        EXPECT_TRUE(
            haldor::testing::WaitUntil([] { return browser_testing::LiveObjects().Count() == 0; }));
        dialog.m_appEventQueue.SetPageHost(nullptr);
        dialog.m_uiEvents.UnbindWindow();
        SourceOnRenderEngineTest::TearDown();
    }

    // Shows `text` with the test page installed at `loaded` (the text when not given), or
    // with `page` when one was made already.
    void Load(const std::u16string& text = u"https://h/page.html", std::u16string loaded = {}) {
        if (page == nullptr || page->Snapshot().has_value()) {
            page = std::make_shared<browser_testing::TestPage>();
        }
        browser_testing::InstallPage(loaded.empty() ? text : loaded, page);
        source->item = CString(text);
        ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_WEB_PAGE, CString(text), nullptr), S_OK);
        page->WaitIdle();
        ASSERT_TRUE(page->Snapshot().has_value());
    }

    PageCallOutcome Call(const std::u16string& name, std::vector<PageValue> arguments = {},
                         const std::u16string& frame = {}) {
        return page->CallHostHere(name, std::move(arguments), frame);
    }

    // Runs what the page calls queued, as the dialog's window does on its message.
    void RunRequests() { dialog.m_uiEvents.RunQueuedEvents(); }

    // The scripts run in `frame` of the page since the last look.
    std::vector<std::u16string> TakeScripts(const std::u16string& frame = {}) {
        std::optional<browser_testing::BrowserSnapshot> snapshot = page->Snapshot();
        if (!snapshot) {
            return {};
        }
        std::vector<std::u16string> scripts = snapshot->frames[frame].scripts;
        std::vector<std::u16string> fresh(scripts.begin() + seen[frame], scripts.end());
        seen[frame] = scripts.size();
        return fresh;
    }

    static std::u16string Answer(LONG id, const std::u16string& argument) {
        return u"OnAsyncCallback(" + CString(std::to_string(id).c_str()).str() + u", " + argument +
               u");";
    }

    RecordingShellPage shell;
    std::shared_ptr<browser_testing::TestPage> page;
    std::map<std::u16string, std::size_t> seen;
};

TEST_F(BrowserSourcePageCallsTest, ThePageIsToldItsFiftyThreeFunctions) {
    Load();
    page->WaitIdle();
    const std::u16string names = page->Snapshot()->functionNames;
    EXPECT_EQ(std::count(names.begin(), names.end(), u',') + 1, 53);
    EXPECT_TRUE(names.starts_with(u"SetRenderParams,SetParams,GetConfiguration,GetVolume,"));
    EXPECT_TRUE(names.ends_with(u",DownloadCancel,DownloadSetDetails"));
}

// Each row: a call answered at once and its status and result.
TEST_F(BrowserSourcePageCallsTest, CallsAnsweredAtOnce) {
    Load(u"https://h/page.html*cfg", u"https://h/page.html");
    struct Row {
        std::u16string name;
        std::vector<PageValue> arguments;
        HRESULT status;
        PageValue result;
    };
    const PageValue none = PageValue::Empty();
    const std::vector<Row> rows = {
        {u"NoSuchFunction", {}, E_NOTIMPL, none},
        {u"getconfiguration", {}, E_NOTIMPL, none},
        {u"CookieJar", {}, S_FALSE, none},
        {u"DownloadEverything", {}, E_NOTIMPL, none},
        {u"GetZorvicWindowType", {}, S_OK, PageValue::Text(u"source")},
        {u"GetConfiguration", {}, S_OK, PageValue::Text(u"cfg")},
        {u"UpdateSharedHandle", {PageValue::Number(1)}, E_NOTIMPL, none},
        {u"UpdateSharedHandle",
         {PageValue::Number(1), PageValue::Text(u"x")},
         S_OK,
         Boolean(false)},
        {u"CookieSet",
         {PageValue::Text(u"a"), PageValue::Text(u"b"), PageValue::Text(u"c")},
         E_ACCESSDENIED,
         none},
        {u"GetGlobalProperty", {PageValue::Text(u"x")}, E_ACCESSDENIED, none},
        {u"GetProtectedProperty", {PageValue::Text(u"x")}, E_ACCESSDENIED, none},
        {u"GetProtectedProperty", {}, E_INVALIDARG, none},
        {u"SetParams", {PageValue::Text(u"<a>"), PageValue::Text(u"x")}, E_INVALIDARG, none},
        {u"SetBrowserProperty",
         {PageValue::Text(u"Theme"), PageValue::Text(u"dark")},
         S_OK,
         Boolean(true)},
        {u"CheckDllGrant", {}, S_OK, PageValue::Text(u"0")},
        {u"CallHost", {}, E_INVALIDARG, none},
        {u"DownloadCancel", {}, E_NOTIMPL, none},
        {u"DownloadCancel", {PageValue::Text(u"7")}, S_OK, PageValue::Number(0)},
        {u"DownloadSetDetails", {}, E_NOTIMPL, none},
        {u"EncryptString", {PageValue::Text(u"a"), PageValue::Text(u"b")}, E_INVALIDARG, none},
        {u"GetLocalProperty", {}, E_INVALIDARG, none},
        {u"SetLocalProperty1", {PageValue::Text(u"a")}, E_INVALIDARG, none},
        {u"CallInner", {}, E_INVALIDARG, none},
        {u"AttachVideoItem1", {}, E_INVALIDARG, none},
        {u"ItemSubscribeEvents", {}, E_NOTIMPL, none},
        {u"LoadDll", {}, E_NOTIMPL, none},
        {u"CopyToClipboard", {}, E_NOTIMPL, none},
        // A page from anywhere does not write the user's clipboard.
        {u"CopyToClipboard", {PageValue::Text(u"planted")}, E_ACCESSDENIED, none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(CString(row.name)));
        const PageCallOutcome outcome = Call(row.name, row.arguments);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(outcome.result, row.result);
    }
    CAutoLock lock(&source->callMapLock);
    EXPECT_EQ(source->pluginCallMap[CString(u"Theme")], u"dark");
}

TEST_F(BrowserSourcePageCallsTest, AsynchronousCallsAnswerTheCallingFrameLater) {
    page = std::make_shared<browser_testing::TestPage>();
    page->AddFrame(u"side", u"https://h/side.html");
    Load();
    page->WaitIdle();

    const PageCallOutcome first =
        Call(u"GetLocalProperty1", {PageValue::Text(u"prop:alpha")}, u"side");
    ASSERT_EQ(first.status, S_OK);
    ASSERT_EQ(first.result.type, VT_I4) << "an id, not a value";
    const PageCallOutcome second =
        Call(u"AppSetProperty", {PageValue::Text(u"scene"), PageValue::Text(u"1")}, u"side");
    const PageCallOutcome third =
        Call(u"AppGetProperty", {PageValue::Text(u"presetconfig:-1")}, u"side");
    EXPECT_EQ(second.result.number, first.result.number + 1) << "one counter";
    EXPECT_TRUE(TakeScripts(u"side").empty()) << "nothing is answered before the window runs it";
    RunRequests();
    EXPECT_EQ(TakeScripts(u"side"),
              (std::vector<std::u16string>{
                  Answer(first.result.number, u"null"),
                  Answer(second.result.number, u"-2147024891"),  // E_ACCESSDENIED at level 10
                  Answer(third.result.number, u"null"),          // no item of the page
              }));
}

// The page reaches the host's keys and commands at level 10: each row names one whose level is
// above that, and the answer is the refusal (its status as a signed number, or null for a read).
TEST_F(BrowserSourcePageCallsTest, HostKeysAndCommandsAreReachedAtLevelTen) {
    Load();
    struct Row {
        std::u16string function;
        std::vector<PageValue> arguments;
        std::u16string answer;
    };
    const std::vector<Row> rows = {
        {u"AppGetProperty", {PageValue::Text(u"protectedprop:secret")}, u"null"},  // 255
        {u"AppGetPropertyAsync", {PageValue::Text(u"videoitemprop:x")}, u"null"},  // 255
        {u"AppSetProperty",
         {PageValue::Text(u"scene"), PageValue::Text(u"0")},
         u"-2147024891"},  // 20
        {u"AppSetPropertyAsync",
         {PageValue::Text(u"protectedprop:a"), PageValue::Text(u"b")},
         u"-2147024891"},  // 255
        {u"AppCallFunc",
         {PageValue::Text(u"loadpresets"), PageValue::Text(u"x")},
         u"-2147024891"},  // 20
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(CString(row.function)));
        const PageCallOutcome call = Call(row.function, row.arguments);
        ASSERT_EQ(call.status, S_OK);
        RunRequests();
        EXPECT_EQ(TakeScripts(),
                  std::vector<std::u16string>{Answer(call.result.number, row.answer)});
    }
}

TEST_F(BrowserSourcePageCallsTest, PluginCallsNeedTheGrantEachTime) {
    Load();
    for (const std::u16string name : {u"CallDll", u"CallDllEx", u"CallDllEx"}) {
        EXPECT_EQ(Call(name, {PageValue::Text(u"Go")}).status, E_ACCESSDENIED);
    }
    EXPECT_EQ(Call(u"LoadDll", {PageValue::Text(u"a.so")}).status, E_ACCESSDENIED);
    ASSERT_EQ(shell.scripts.size(), 4u);
    const std::u16string expected =
        u"AppOnEvent('OnDllGrantRequestForSource', '" + source->ItemList().str() + u"', '');";
    EXPECT_EQ(Narrow(CString(shell.scripts.back())), Narrow(CString(expected)));
    {
        CAutoLock hold(&source->pageLock);
        EXPECT_EQ(source->pendingLibraries, u"a.so");
    }

    dialog.m_settings.m_pluginGrantAll = 1;
    EXPECT_EQ(Call(u"CheckDllGrant").result, PageValue::Text(u"1"));
    EXPECT_EQ(Call(u"CallDll", {PageValue::Text(u"Go"), PageValue::Number(1)}).status, S_FALSE)
        << "arguments are texts or empty";
    EXPECT_EQ(Call(u"CallDll", {PageValue::Text(u"Go")}).status, E_NOTIMPL) << "no plug-in";
}

// Texts are encrypted with the page's address and the browser sources' own tag; a page asking
// to encrypt while encryption is off gets a failure, never its text back in the clear.
TEST_F(BrowserSourcePageCallsTest, EncryptionIsKeyedByTheAddressAndNeverAnswersTheClearText) {
    Load();
    dialog.m_settings.m_encryption = 0;
    EXPECT_EQ(Call(u"EncryptString", {PageValue::Text(u"secret")}).status, E_FAIL);
    dialog.m_settings.m_encryption = 1;
    const PageCallOutcome sealed = Call(u"EncryptString", {PageValue::Text(u"secret")});
    ASSERT_EQ(sealed.status, S_OK);
    ASSERT_EQ(sealed.result.type, VT_BSTR);
    EXPECT_NE(sealed.result.text, u"secret");
    const PageCallOutcome opened = Call(u"DecryptString", {PageValue::Text(sealed.result.text)});
    EXPECT_EQ(opened.result, PageValue::Text(u"secret"));

    const CString builtIn = GetBrowserSourceCipherTag();
    ASSERT_EQ(SetBrowserSourceCipherTag(u"another tag of 26 letters."), S_OK);
    const PageCallOutcome otherTag = Call(u"DecryptString", {PageValue::Text(sealed.result.text)});
    EXPECT_NE(otherTag.result, PageValue::Text(u"secret"));
    ASSERT_EQ(SetBrowserSourceCipherTag(builtIn.GetString()), S_OK);
    EXPECT_EQ(SetBrowserSourceCipherTag(u"short"), E_INVALIDARG);
}

TEST_F(BrowserSourcePageCallsTest, RenderSizesAreBoundedAndAppliedOnTheWindowThread) {
    Load();
    const PageCallOutcome huge =
        Call(u"SetRenderParams",
             {PageValue::Text(u"<p><params width=\"99999999\" height=\"300\"/></p>")});
    EXPECT_EQ(huge.result, Boolean(true));
    EXPECT_EQ(Value(u"bitmapinfoheader\\biHeight"), "0") << "not applied before the window runs";
    RunRequests();
    EXPECT_EQ(Value(u"bitmapinfoheader\\biWidth"), std::to_string(kMaxBrowserSourceRenderSide));
    EXPECT_EQ(Value(u"bitmapinfoheader\\biHeight"), "300");

    Call(u"SetRenderParams", {PageValue::Text(u"<p><params width=\"0\" height=\"300\"/></p>")});
    RunRequests();
    EXPECT_EQ(Value(u"bitmapinfoheader\\biWidth"), "0") << "a size below 1 is cleared";
    EXPECT_EQ(Call(u"SetRenderParams", {PageValue::Text(u"<unclosed")}).status & 0x80000000u,
              0x80000000u);
}

TEST_F(BrowserSourcePageCallsTest, RemotePagesGetNoLocalFileOrWebContent) {
    haldor::files::testing::ScratchFolder folder;
    const auto file = folder / "secret.txt";
    haldor::files::testing::ScratchFolder::Write(file, "abc");
    const std::u16string path = haldor::files::testing::ScratchFolder::ModelPath(file);
    Load();
    EXPECT_EQ(Call(u"GetFileContent", {PageValue::Text(path)}).status, E_ACCESSDENIED);
    EXPECT_EQ(Call(u"GetWebContent", {PageValue::Text(u"https://elsewhere/")}).status,
              E_ACCESSDENIED);
    source->Unload();

    Load(u"<p>own content</p>", u"http://localhost/");
    const PageCallOutcome local = Call(u"GetFileContent", {PageValue::Text(path)});
    EXPECT_EQ(local.status, S_OK);
    EXPECT_EQ(local.result, PageValue::Text(u"YWJj"));
}

TEST_F(BrowserSourcePageCallsTest, NewWindowsOpenOnlyWebAddresses) {
    Load();
    for (const std::u16string url : {u"file:///etc/passwd", u"C:\\x.exe", u"javascript:alert(1)",
                                     u"HTTPS://ok/", u"http://ok/"}) {
        EXPECT_EQ(page->OpenWindow(url, u"w").get().status, S_FALSE);
    }
    const auto opened = haldor::ui::testing::TakeShellExecuteRequests();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].file, u"HTTPS://ok/");
    EXPECT_EQ(opened[1].file, u"http://ok/");
}

class BrowserSourceDownloadsTest : public BrowserSourcePageCallsTest {
protected:
    void SetUp() override {
        BrowserSourcePageCallsTest::SetUp();
        dialog.m_settings.m_downloadFolder =
            CString(haldor::files::testing::ScratchFolder::ModelPath(folder.path()));
        Load();
    }
    haldor::files::testing::ScratchFolder folder;
};

TEST_F(BrowserSourceDownloadsTest, DownloadsAreDeclinedUntilThePageTakesThem) {
    browser_testing::DownloadState state;
    state.suggestedFileName = u"a.bin";
    EXPECT_EQ(page->StartDownload(state).get().status, S_FALSE);
    EXPECT_TRUE(TakeScripts().empty());
}

TEST_F(BrowserSourceDownloadsTest, DownloadsLandInTheFolderUnderTheirPlainNameAndCanBeCancelled) {
    const PageCallOutcome details =
        Call(u"DownloadSetDetails",
             {PageValue::Text(u"C:\\anywhere\\"), PageValue::Number(5), PageValue::Text(u"1")});
    EXPECT_EQ(details.result, PageValue::Number(0)) << "the page does not choose the folder";
    browser_testing::DownloadState state;
    state.fullPath = u"dir\\x/y.bin";
    const browser_testing::DownloadOutcome begun = page->StartDownload(state).get();
    ASSERT_EQ(begun.status, S_OK);
    EXPECT_EQ(begun.flag, 5);
    const std::u16string expected =
        haldor::files::testing::ScratchFolder::ModelPath(folder / "y.bin");
    EXPECT_EQ(std::filesystem::path(begun.path).filename(), "y.bin");
    EXPECT_EQ(std::filesystem::path(begun.path).parent_path().filename(), folder.path().filename());
    std::vector<std::u16string> scripts = TakeScripts();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_TRUE(scripts[0].starts_with(u"OnDownloadBegin('{")) << Narrow(CString(scripts[0]));

    const std::u16string id = CString(std::to_string(begun.id).c_str()).str();
    EXPECT_EQ(Call(u"DownloadCancel", {PageValue::Text(id)}).result, PageValue::Number(1));
    const browser_testing::DownloadOutcome update = page->UpdateDownload(begun.id, state).get();
    EXPECT_TRUE(update.canceled);
    scripts = TakeScripts();
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_TRUE(scripts[0].starts_with(u"OnDownloadUpdate('"));
    EXPECT_TRUE(scripts[1].starts_with(u"OnDownloadCancel('"));
}

TEST_F(BrowserSourcePageCallsTest, NothingIsQueuedOrServedOnceTheSourceUnloads) {
    dialog.m_htmlContent[CString(u"html:x")] = u"<b>x</b>";
    Load();
    ComPtr<CVideoItemCefBrowserCB> callback = source->browserCallback;
    ComPtr<ICefBrowserCB> face(callback.Get());
    const PageCallOutcome queued = Call(u"GetLocalProperty", {PageValue::Text(u"itemlist")});
    ASSERT_EQ(queued.status, S_OK);
    source->Unload();
    EXPECT_TRUE(callback->IsClosed());
    RunRequests();  // the request queued before finds its callback closed

    const BstrCopy url(CString(u"https://h/"));
    EXPECT_EQ(face->OnLoadEnd(url.Get(), 200), S_OK);
    EXPECT_FALSE(dialog.m_uiEvents.PopUIEvent()) << "a load end after the unload queues nothing";
    BSTR type = nullptr;
    BSTR content = nullptr;
    const BstrCopy resource(CString(u"html:x"));
    EXPECT_EQ(face->OnResourceRequest(resource.Get(), &type, &content), E_FAIL);
    VARIANT result;
    VariantInit(&result);
    const BstrCopy name(CString(u"GetLocalProperty"));
    VARIANT argument;
    VariantInit(&argument);
    EXPECT_EQ(
        face->OnPageCall(name.Get(), &argument, 0, nullptr, 1, nullptr, nullptr, nullptr, &result),
        E_INVALIDARG);
}

// A page whose process ended or stopped answering is refreshed on the window thread: each queues
// the write of the source's "refresh" at the page's level. After the unload neither queues.
TEST_F(BrowserSourcePageCallsTest, APageWhoseProcessEndsOrHangsIsRefreshed) {
    Load();
    RunRequests();  // the page's load
    for (const bool ended : {true, false}) {
        SCOPED_TRACE(ended ? "ended" : "hangs");
        ASSERT_EQ((ended ? page->EndRenderProcess(2) : page->StopAnswering()).get(), S_OK);
        ComPtr<CUIEvent> queued = dialog.m_uiEvents.PopUIEvent();
        ASSERT_TRUE(queued);
        auto* request = static_cast<CVideoItemCefBrowserCB::CCefBrowserCBUIEvent*>(queued.Get());
        EXPECT_EQ(request->Code, kTargetPropertySetUnansweredRequest);
        EXPECT_EQ(BstrText(request->Text1), u"refresh");
        EXPECT_EQ(BstrText(request->Text2), u"");
        EXPECT_EQ(request->Target, 0);
        EXPECT_EQ(request->Run(), S_OK);
        EXPECT_FALSE(dialog.m_uiEvents.PopUIEvent()) << "one request each";
        // The refresh sets the source up again, its volume told to the page; no answer.
        EXPECT_EQ(TakeScripts(), std::vector<std::u16string>{u"SetVolume(0);"});
    }
    ComPtr<ICefBrowserCB> face(source->browserCallback.Get());
    source->Unload();
    EXPECT_EQ(face->OnRenderProcessGone(2), S_OK);
    EXPECT_EQ(face->OnPageUnresponsive(), S_OK);
    EXPECT_FALSE(dialog.m_uiEvents.PopUIEvent()) << "nothing is queued after the unload";
}

// What the source leaves to the component: status texts, console lines and keys.
TEST_F(BrowserSourcePageCallsTest, StatusConsoleAndKeysAreLeftToTheComponent) {
    Load();
    RunRequests();  // the page's load
    EXPECT_EQ(page->ShowStatus(u"busy").get(), S_OK);
    EXPECT_EQ(page->LogToConsole(u"oops", 3).get(), S_FALSE);
    EXPECT_EQ(page->PressKey(WM_KEYDOWN, 65).get(), S_FALSE) << "the page gets its keys";
    EXPECT_FALSE(dialog.m_uiEvents.PopUIEvent());
}

// The requests that do a page call's work without answering the page: each leaves its text
// result, when it has one, in its second text; none answers in the page.
TEST_F(BrowserSourcePageCallsTest, UnansweredRequestsKeepTheirResultForTheWaiter) {
    Load();
    RunRequests();  // the page's load
    BSTR frameTimeText = nullptr;
    ASSERT_EQ(dialog.GetProperty(u"frametime", &frameTimeText, kBrowserSourcePageLevel), S_OK);
    const CString frameTime = BstrText(frameTimeText);
    SysFreeString(frameTimeText);
    struct Row {
        INT code;
        INT target;
        const WCHAR* first;
        const WCHAR* second;
        HRESULT status;
        std::optional<CString> kept;  // nullopt: no text left
    };
    const std::vector<Row> rows = {
        {kTargetPropertyGetUnansweredRequest, 0, u"itemlist", nullptr, S_OK, source->ItemList()},
        {kTargetPropertyGetUnansweredRequest, 1, u"itemlist", nullptr, E_UNEXPECTED, std::nullopt},
        {kTargetPropertySetUnansweredRequest, 2, u"alpha", u"1", E_UNEXPECTED, CString(u"1")},
        {kHostPropertyGetUnansweredRequest, 0, u"frametime", nullptr, S_OK, frameTime},
        {kHostPropertyGetUnansweredRequest, 0, u"protectedprop:secret", u"stale", E_ACCESSDENIED,
         std::nullopt},
        {kHostPropertySetUnansweredRequest, 0, u"scene", u"0", E_ACCESSDENIED, CString(u"0")},
        {kHostFunctionUnansweredRequest, 0, u"loadpresets", u"x", E_ACCESSDENIED, CString(u"x")},
        {kTargetFunctionUnansweredRequest, 1, u"Go", nullptr, E_UNEXPECTED, std::nullopt},
        {0, 0, u"x", nullptr, E_NOTIMPL, std::nullopt},
        {19, 0, u"x", nullptr, E_NOTIMPL, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        SCOPED_TRACE(Narrow(CString(row.first)));
        ComPtr<CVideoItemCefBrowserCB::CCefBrowserCBUIEvent> request(
            new CVideoItemCefBrowserCB::CCefBrowserCBUIEvent());
        request->Code = row.code;
        request->Target = row.target;
        SetRequestText(request->Text1, row.first);
        SetRequestText(request->Text2, row.second);
        ASSERT_EQ(source->browserCallback->PostRequest(*request), S_OK);
        RunRequests();
        EXPECT_EQ(request->Result, row.status);
        if (row.kept) {
            ASSERT_NE(request->Text2, nullptr);
            EXPECT_EQ(Narrow(BstrText(request->Text2)), Narrow(*row.kept));
        } else {
            EXPECT_EQ(request->Text2, nullptr);
        }
        EXPECT_TRUE(TakeScripts().empty()) << "nothing is answered in the page";
    }
}

// Page calls and downloads on the component's threads while the window thread unloads and
// creates the source again: once unloaded, nothing of the source is touched.
TEST_F(BrowserSourcePageCallsTest, PageCallsRaceTheSourceUnloading) {
    for (int round = 0; round < 20; ++round) {
        Load();
        ComPtr<ICefBrowserCB> face(source->browserCallback.Get());
        std::thread caller([face] {
            for (int call = 0; call < 20; ++call) {
                VARIANT result;
                VariantInit(&result);
                VARIANT arguments[2];
                arguments[0].vt = VT_BSTR;
                arguments[0].bstrVal = SysAllocString(u"Theme");
                arguments[1].vt = VT_BSTR;
                arguments[1].bstrVal = SysAllocString(u"x");
                const BstrCopy name(
                    CString(call % 2 == 0 ? u"SetBrowserProperty" : u"SetRenderParams"));
                face->OnPageCall(name.Get(), arguments, 2, nullptr, 1, nullptr, nullptr, nullptr,
                                 &result);
                VariantClear(&arguments[0]);
                VariantClear(&arguments[1]);
                VariantClear(&result);
                const BstrCopy get(CString(u"GetVolume"));
                face->OnPageCall(get.Get(), nullptr, 0, nullptr, 1, nullptr, nullptr, nullptr,
                                 &result);
            }
        });
        source->Unload();
        caller.join();
        RunRequests();
    }
}

}  // namespace
