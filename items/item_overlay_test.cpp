#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "common/xml/serialize_node_testing.h"
#include "control/events/shell_page_test_support.h"
#include "engines/browser/browser_component_testing.h"
#include "engines/render/render_engine_testing.h"
#include "items/item_properties.h"
#include "items/item_replay_dump.h"
#include "items/media_time_text.h"
#include "items/overlay_callback.h"
#include "items/script_sink_test_support.h"
#include "items/video_item.h"
#include "platform/com/com_testing.h"
#include "platform/com/variant.h"
#include "platform/module/executable_folder.h"
#include "platform/text/convert.h"

namespace {

// Commands handed to the outputs, answered by `answer`.
class RecordingOutputsDialog : public CHaldorDlg {
public:
    HRESULT ChangeStream(const CString& document, INT flags) override {
        commands.push_back(std::u16string(document.GetString()));
        EXPECT_EQ(flags, 0);
        return answer;
    }
    std::vector<std::u16string> commands;
    HRESULT answer = S_OK;
};

// Items of an owner with the render and browser stand-ins, whose overlay pages are real browser
// objects of the render engine.
class ItemOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser_testing::ResetHooks();
        ASSERT_EQ(RegisterBrowserComponent(), S_OK);
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(CoCreateInstance(
                      CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                      reinterpret_cast<void**>(dialog.m_renderEngine.ReleaseAndGetAddressOf())),
                  S_OK);
    }
    void TearDown() override {
        items.clear();
        dialog.m_renderEngine.Reset();
        browser_testing::ResetHooks();
        com_testing::ResetComClassTable();
    }

    CVideoItem& NewItem(SourceKind kind = SOURCE_KIND_PICTURE) {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        item->owner = &dialog;
        item->PropagateOwnerToSource();
        item->source->type = kind;
        item->source->renderEngine = dialog.m_renderEngine;
        items.push_back(item);
        return *item;
    }
    // The arguments of the last call of `operation` the browsers were given; empty for none.
    static std::string Last(const char* operation) {
        const auto entries = browser_testing::Journal().EntriesOf(operation);
        return entries.empty() ? std::string() : entries.back().arguments;
    }
    static std::string Quoted(const std::u16string& text) {
        return "\"" + Utf16ToUtf8(text) + "\"";
    }
    static std::size_t ScriptCount() {
        return browser_testing::Journal().EntriesOf("ExecuteScript").size();
    }

    RecordingOutputsDialog dialog;
    std::vector<ComPtr<CVideoItem>> items;
};

TEST_F(ItemOverlayTest, TheOverlayIsWantedForAnAddressOrAPlayingMediaFile) {
    const struct {
        INT showPosition;
        const WCHAR* url;
        SourceKind kind;
        INT playable;
        bool wanted;
    } cases[] = {
        {1, u"", SOURCE_KIND_PICTURE, 0, false},
        {0, u"http://pages.local/o.html", SOURCE_KIND_PICTURE, 0, false},
        {1, u"http://pages.local/o.html", SOURCE_KIND_PICTURE, 0, true},
        {1, u"", SOURCE_KIND_MEDIA_FILE, 1, true},
        {1, u"", SOURCE_KIND_MEDIA_FILE, 0, false},
        {0, u"", SOURCE_KIND_MEDIA_FILE, 1, false},
    };
    for (const auto& c : cases) {
        CVideoItem& item = NewItem(c.kind);
        item.source->playable = c.playable;
        item.OverlayURL = c.url;
        ASSERT_EQ(SetItemProperty(&item, u"prop:ShowPosition", c.showPosition ? u"1" : u"0", 255),
                  S_OK);
        EXPECT_EQ(static_cast<bool>(item.overlayObject), c.wanted)
            << c.showPosition << " " << c.kind << " " << c.playable;
        EXPECT_EQ(static_cast<bool>(item.overlayCallback), c.wanted);
    }
}

TEST_F(ItemOverlayTest, PageAddressesFollowTheOverlayUrl) {
    dialog.m_htmlContent[u"inline"] = u"<p>inline</p>";
    const std::u16string folder = GetExecutableFolder();
    const struct {
        const WCHAR* url;
        std::u16string address;  // navigated to, or the base of loaded content
        std::u16string content;
    } cases[] = {
        {u"http://pages.local/o.html", u"http://pages.local/o.html", u""},
        {u"\\\\share\\clock.html", u"//share/clock.html", u""},
        {u"C:\\My Pages\\o.html", u"C:/My%20Pages/o.html", u""},
        {u"/srv/my pages/o.html", u"/srv/my%20pages/o.html", u""},
        {u"html:inline", u"", u"<p>inline</p>"},
    };
    for (const auto& c : cases) {
        CVideoItem& item = NewItem();
        item.OverlayURL = c.url;
        ASSERT_EQ(SetItemProperty(&item, u"prop:ShowPosition", u"1", 255), S_OK);
        ASSERT_TRUE(item.overlayObject) << Narrow(CString(c.url));
        if (!c.content.empty()) {
            EXPECT_NE(Last("LoadString").find(Utf16ToUtf8(c.content)), std::string::npos)
                << Last("LoadString");
        } else if (!c.address.empty()) {
            EXPECT_EQ(Last("Navigate"), Quoted(c.address));
        }
    }
}

// A relative page is taken in the program's folder, and its ".." steps cannot leave it.
TEST_F(ItemOverlayTest, RelativePagesStayInTheProgramFolder) {
    const std::u16string folder = GetExecutableFolder();
    CVideoItem& item = NewItem();
    item.ShowPosition = 1;
    const struct {
        const WCHAR* url;
        bool loaded;
        std::u16string suffix;
    } cases[] = {
        {u"\\/pages\\clock.html", true, u"/pages/clock.html"},
        {u"clock.html", true, u"/clock.html"},
        {u"pages/../clock.html", true, u"/clock.html"},
        {u"../secret.html", false, u""},
        {u"pages/../../secret.html", false, u""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(SetItemProperty(&item, u"prop:OverlayURL", c.url, 255), S_OK);
        EXPECT_EQ(static_cast<bool>(item.overlayObject), c.loaded) << Narrow(CString(c.url));
        if (c.loaded) {
            EXPECT_EQ(Last("Navigate"), Quoted(folder + c.suffix)) << Narrow(CString(c.url));
        }
    }
}

TEST_F(ItemOverlayTest, TheOverlayFollowsTheCountedHiddenState) {
    CVideoItem& item = NewItem();
    item.OverlayURL = u"http://pages.local/o.html";
    item.holdHidden = 0;
    item.UpdateHiddenState();
    ASSERT_EQ(SetItemProperty(&item, u"prop:ShowPosition", u"1", 255), S_OK);
    EXPECT_EQ(Last("SetHidden"), "0");
    item.SetHiddenHold(1);
    EXPECT_EQ(Last("SetHidden"), "1");
    item.SetHiddenHold(0);
    EXPECT_EQ(Last("SetHidden"), "0");
    ASSERT_EQ(SetItemProperty(&item, u"prop:ShowPosition", u"0", 255), S_OK);
    EXPECT_FALSE(item.overlayObject);
}

TEST_F(ItemOverlayTest, TheConfigurationIsSentOnceUntilThePageLoadsAgain) {
    CVideoItem& item = NewItem();
    EXPECT_EQ(item.UpdateOverlayConfig(), E_UNEXPECTED) << "no overlay page";
    // The load waits for the test, which ends it when it wants operation 8 to arrive.
    const auto page = std::make_shared<browser_testing::TestPage>();
    page->HoldLoads(true);
    browser_testing::InstallPage(u"http://pages.local/o.html", page);
    item.OverlayURL = u"http://pages.local/o.html";
    ASSERT_EQ(SetItemProperty(&item, u"prop:ShowPosition", u"1", 255), S_OK);
    ASSERT_EQ(SetItemProperty(&item, u"prop:OverlayConfig", u"it's\r\n", 255), S_OK);
    EXPECT_EQ(item.UpdateOverlayConfig(), 1) << "unchanged";
    EXPECT_EQ(ScriptCount(), 1u);
    EXPECT_EQ(Last("ExecuteScript"), Quoted(u"SetConfiguration('it\\'s\\r\\n');"));

    EXPECT_EQ(page->FinishLoad().get(), S_OK);  // operation 8
    EXPECT_EQ(item.UpdateOverlayConfig(), S_OK) << "sent again after the page loaded";
    EXPECT_EQ(ScriptCount(), 2u);
}

// The page's callbacks arrive on the browser's thread while the item changes its configuration
// and lets go of its last reference: each takes the item under the callback lock only, so none
// revives a dying item and none touches it after it is gone.
TEST_F(ItemOverlayTest, PageCallbacksRaceWithChangesAndTheItemsRelease) {
    // The load waits for the test, which ends it when it wants operation 8 to arrive.
    const auto page = std::make_shared<browser_testing::TestPage>();
    page->HoldLoads(true);
    browser_testing::InstallPage(u"http://pages.local/o.html", page);
    CVideoItem& item = NewItem();
    item.OverlayURL = u"http://pages.local/o.html";
    ASSERT_EQ(SetItemProperty(&item, u"prop:ShowPosition", u"1", 255), S_OK);
    std::vector<std::future<HRESULT>> loads;
    std::vector<std::future<browser_testing::ResourceOutcome>> requests;
    for (int round = 0; round < 100; ++round) {
        loads.push_back(page->FinishLoad());
        requests.push_back(page->RequestResource(u"html:nothing"));
        CString text;
        text.Format(u"configuration %d", round);
        ASSERT_EQ(SetItemProperty(&item, u"prop:OverlayConfig", text.GetString(), 255), S_OK);
    }
    items.clear();  // the item's last reference goes while callbacks may still be running
    for (std::future<HRESULT>& load : loads) {
        const HRESULT hr = load.get();
        EXPECT_TRUE(hr == S_OK || hr == E_UNEXPECTED) << hr;
    }
    for (std::future<browser_testing::ResourceOutcome>& request : requests) {
        EXPECT_NE(request.get().status, S_OK) << "nothing is served under that name";
    }
}

TEST_F(ItemOverlayTest, MediaTimeTextShowsMinutesAndSeconds) {
    const struct {
        LONGLONG position;
        LONGLONG length;
        const WCHAR* text;
    } cases[] = {
        {75 * 10000000LL, 600 * 10000000LL, u"01:15 / 10:00"},
        {0, 0, u"00:00 / 00:00"},
        {(125 * 60 + 9) * 10000000LL, 59 * 10000000LL, u"125:09 / 00:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatMediaTimeText(c.position, c.length), CString(c.text));
    }
}

// The overlay may show any address: it is served "html:" properties at a page's level only.
TEST_F(ItemOverlayTest, ResourceRequestsAreServedAtThePagesLevel) {
    ComPtr<CVideoItem> item;
    ASSERT_EQ(CreateVideoItem(item), S_OK);
    const ComPtr<CVideoItemCefOverlayCB> callback(
        new CVideoItemCefOverlayCB(item.Get(), std::make_shared<CCritSec>()));
    BSTR type = nullptr;
    BSTR content = nullptr;
    const BstrCopy url(CString(u"html:streamkey"));
    EXPECT_EQ(callback->OnResourceRequest(url.Get(), nullptr, &content), E_POINTER);
    EXPECT_EQ(callback->OnResourceRequest(url.Get(), &type, &content), E_FAIL) << "no owner";
    item->owner = &dialog;
    dialog.m_htmlContent[u"served"] = u"<p>served</p>";
    dialog.m_htmlUrls[u"served"] = u"http://pages.local/served.html";
    const BstrCopy served(CString(u"http://pages.local/served.html"));
    ASSERT_EQ(callback->OnResourceRequest(served.Get(), &type, &content), S_OK);
    EXPECT_EQ(BstrText(content), CString(u"<p>served</p>"));
    SysFreeString(type);
    SysFreeString(content);
    callback->Detach();
    EXPECT_EQ(callback->OnResourceRequest(served.Get(), &type, &content), E_FAIL);
    EXPECT_EQ(kOverlayPageLevel, 10u);
}

// The overlay page calls no host function, opens no window of its own and downloads nothing:
// the component drops what it asks for.
TEST_F(ItemOverlayTest, AnOverlayPageGetsNoFunctionsWindowsOrDownloads) {
    ComPtr<CVideoItem> item;
    ASSERT_EQ(CreateVideoItem(item), S_OK);
    const ComPtr<CVideoItemCefOverlayCB> callback(
        new CVideoItemCefOverlayCB(item.Get(), std::make_shared<CCritSec>()));
    BSTR names = nullptr;
    EXPECT_EQ(callback->GetFunctionNames(&names), S_FALSE);
    EXPECT_EQ(names, nullptr);
    VARIANT result{};
    EXPECT_EQ(
        callback->OnPageCall(nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, &result),
        S_FALSE);
    EXPECT_EQ(callback->OnNewWindow(nullptr, nullptr, nullptr, 0, nullptr), S_FALSE);
    LONG flag = 0;
    EXPECT_EQ(callback->OnDownloadBegin(nullptr, nullptr, &flag), S_FALSE);
    EXPECT_EQ(callback->OnDownloadUpdate(nullptr, 0, &flag), S_FALSE);
    callback->Detach();
}

TEST_F(ItemOverlayTest, EchoesReachTheSourcesPageEscaped) {
    CVideoItem& item = NewItem(SOURCE_KIND_WEB_PAGE);
    const ComPtr<RecordingBrowser> page(new RecordingBrowser);
    item.source->browser = page;
    EXPECT_EQ(item.UpdateLocalProperty(u"", u"x"), E_INVALIDARG);
    ASSERT_EQ(item.UpdateLocalProperty(u"prop:alpha", u"12'"), S_OK);
    ASSERT_EQ(item.UpdateLocalProperty(u"prop:alpha", nullptr), S_OK);
    EXPECT_EQ(item.UpdateLocalProperty(u"prop:nothing", nullptr),
              HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    CString id;
    GuidToString(id, item.id);
    ASSERT_EQ(page->scripts.size(), 2u);
    EXPECT_EQ(page->scripts[0], u"UpdateLocalProperty('prop:alpha', '12\\'', '');");
    EXPECT_EQ(page->scripts[1], u"UpdateLocalProperty('prop:alpha', '255', '" +
                                    std::u16string(id.GetString()) + u"');");
    item.source->browser.Reset();
}

// A page of the system web browser hears the echo through its document's script, as a call of
// its own function with the texts as they are: quotes and line breaks need no escaping there.
TEST_F(ItemOverlayTest, EchoesReachASystemBrowserPageAsAFunctionCall) {
    CVideoItem& item = NewItem(SOURCE_KIND_WEB_PAGE);
    ASSERT_EQ(dialog.m_renderEngine->CreateObject(
                  u"<object id=\"echo-page\" type=\"activex\"><bitmapinfoheader biWidth=\"64\" "
                  u"biHeight=\"36\"/><data filename=\"{8856F961-340A-11D0-A96B-00C04FD705A2}\" "
                  u"value=\"0\"/></object>",
                  nullptr, item.source->renderObject.ReleaseAndGetAddressOf()),
              S_OK);
    auto hooks = render_testing::RenderEngineHooks::Of(dialog.m_renderEngine.Get());
    ASSERT_TRUE(hooks.has_value());
    std::vector<std::vector<std::u16string>> calls;
    ASSERT_TRUE(hooks->SetPageFunction(
        u"echo-page", u"UpdateLocalProperty",
        haldor::render::PageFunction{3, [&](const std::vector<VARIANT>& arguments, VARIANT&) {
                                         std::vector<std::u16string> texts;
                                         for (const VARIANT& argument : arguments) {
                                             texts.emplace_back(
                                                 argument.vt == VT_BSTR ? argument.bstrVal : u"?");
                                         }
                                         calls.push_back(texts);
                                         return S_OK;
                                     }}));

    ASSERT_EQ(item.UpdateLocalProperty(u"prop:OverlayConfig", u"a'b\r\n</script>"), S_OK);
    ASSERT_EQ(item.UpdateLocalProperty(u"prop:alpha", nullptr), S_OK);
    CString id;
    GuidToString(id, item.id);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0],
              (std::vector<std::u16string>{u"prop:OverlayConfig", u"a'b\r\n</script>", u""}));
    EXPECT_EQ(calls[1], (std::vector<std::u16string>{u"prop:alpha", u"255", id.GetString()}));

    // A page without the function, or a failing one, leaves the echo a success.
    ASSERT_TRUE(hooks->SetPageFunction(
        u"echo-page", u"UpdateLocalProperty",
        haldor::render::PageFunction{
            3, [](const std::vector<VARIANT>&, VARIANT&) { return E_FAIL; }}));
    EXPECT_EQ(item.UpdateLocalProperty(u"prop:alpha", u"1"), S_OK);
    ASSERT_TRUE(hooks->ClearPageFunctions(u"echo-page"));
    EXPECT_EQ(item.UpdateLocalProperty(u"prop:alpha", u"1"), S_OK);
    item.source->renderObject.Reset();
}

TEST_F(ItemOverlayTest, BackgroundColourWithoutChildrenAnswersOne) {
    EXPECT_EQ(NewItem().ApplyBackgroundColor(), 1);
}

TEST_F(ItemOverlayTest, ReplayDumpsHandTheOutputsACommandAndRaiseAnEvent) {
    RecordingShellPage shell;
    dialog.m_appEventQueue.SetPageHost(&shell);
    CVideoItem& item = NewItem(SOURCE_KIND_OUTPUT_VIEWER);
    item.source->item = u"replay";
    CString id;
    GuidToString(id, item.id);
    ASSERT_EQ(ReplayDumpToFile(item), S_OK);
    ASSERT_EQ(ReplayDumpToFile(item), S_OK);
    ASSERT_EQ(dialog.commands.size(), 2u);
    const std::u16string& first = dialog.commands[0];
    const std::u16string prefix = u"<configuration name=\"replay\" item=\"" +
                                  std::u16string(id.GetString()) +
                                  u"\"><cmd name=\"StreamDump\" target=\"";
    EXPECT_TRUE(first.starts_with(prefix)) << Narrow(CString(first.c_str()));
    const std::size_t file = first.find(u"\\replay_{");
    ASSERT_NE(file, std::u16string::npos) << Narrow(CString(first.c_str()));
    EXPECT_NE(first.find(u".tmp\\\\aud:libw7aac&amp;b:128000&amp;ar:48000&amp;ac:2\\opt_faststart:2"
                         u"\"/></configuration>"),
              std::u16string::npos)
        << Narrow(CString(first.c_str()));
    EXPECT_NE(dialog.commands[0], dialog.commands[1]) << "a new file each time";
    ASSERT_EQ(shell.scripts.size(), 2u);
    EXPECT_TRUE(shell.scripts[0].starts_with(u"AppOnEvent('ReplayDump', '<configuration"))
        << Narrow(CString(shell.scripts[0].c_str()));
    EXPECT_NE(shell.scripts[0].find(u"\\\\replay_{"), std::u16string::npos)
        << "the file is the second text";

    dialog.answer = E_NOTIMPL;
    EXPECT_EQ(ReplayDumpToFile(item), E_NOTIMPL);
    EXPECT_EQ(shell.scripts.size(), 2u) << "no event for a failed dump";
    dialog.m_appEventQueue.SetPageHost(nullptr);
}

}  // namespace
