// A web-page source's browser on the render engine's and browser component's stand-ins: what it
// loads, how it is configured, its grant, its render size, its options and the calls into its
// page.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "control/events/shell_page_test_support.h"
#include "control/plugins/dll_grant_token.h"
#include "engines/browser/browser_component_testing.h"
#include "items/video_item.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/ui/message_queue.h"
#include "sources/source_companions.h"
#include "sources/source_dll_grant.h"
#include "sources/source_render_test_support.h"
#include "sources/video_source.h"

namespace {

class SourceBrowserTest : public SourceOnRenderEngineTest {
protected:
    void SetUp() override {
        SourceOnRenderEngineTest::SetUp();
        source->type = SOURCE_KIND_WEB_PAGE;
    }
    void TearDown() override {
        source->Unload();
        ExpectBrowsersGone();
        SourceOnRenderEngineTest::TearDown();
    }

    // A browser that ran a script is let go on its component thread, a moment after its page.
    static void ExpectBrowsersGone() {
        EXPECT_TRUE(
            haldor::testing::WaitUntil([] { return browser_testing::LiveObjects().Count() == 0; }));
    }

    // Creates the page object of `text`, whose browser is to load `loaded` (the text itself
    // when not given), where the test page is put that tells what the browser holds.
    HRESULT Create(const std::u16string& text, std::u16string loaded = {}) {
        page = std::make_shared<browser_testing::TestPage>();
        browser_testing::InstallPage(loaded.empty() ? text : loaded, page);
        source->item = CString(text);
        return source->CreateEngineObject(SOURCE_KIND_WEB_PAGE, CString(text), nullptr);
    }

    browser_testing::BrowserSnapshot Snapshot() {
        std::optional<browser_testing::BrowserSnapshot> snapshot =
            page != nullptr ? page->Snapshot() : std::nullopt;
        EXPECT_TRUE(snapshot.has_value());
        return snapshot.value_or(browser_testing::BrowserSnapshot{});
    }

    std::shared_ptr<browser_testing::TestPage> page;

    std::u16string CallMapEntry(const std::u16string& name) {
        CAutoLock lock(&source->callMapLock);
        const auto found = source->pluginCallMap.find(CString(name));
        return found != source->pluginCallMap.end() ? found->second.str() : u"<none>";
    }

    // A root attribute, or a path's, of the configuration the browser was created with.
    std::u16string ConfigurationValue(const WCHAR* path) {
        CJXXMLParser2 document;
        EXPECT_EQ(document.LoadXml(Snapshot().configuration.c_str()), S_OK);
        return document.GetValueString(path, u"<none>").str();
    }

    // Scripts the page's main frame was asked to run.
    std::vector<std::u16string> MainFrameScripts() { return Snapshot().frames[u""].scripts; }
};

// Each row: the source text, then what the browser loads: content with its base, or an address;
// and the "Configuration" entry of the plug-in call map.
TEST_F(SourceBrowserTest, TheSourceTextChoosesWhatTheBrowserLoads) {
    dialog.m_htmlContent[CString(u"servedpage")] = u"<i>served</i>";
    struct Row {
        const char* name;
        std::u16string text;
        std::u16string url;
        std::u16string content;
        std::u16string configuration;
    };
    const std::vector<Row> rows = {
        {"base and content", u"htmlurl:https://base/x/*<p>hi</p>", u"https://base/x/", u"<p>hi</p>",
         u""},
        {"content", u"<p>a*b</p>", u"http://localhost/", u"<p>a*b</p>", u""},
        {"address and configuration", u"https://h/p.html*<cfg a='1'/>", u"https://h/p.html", u"",
         u"<cfg a='1'/>"},
        {"leading star stays", u"*x", u"*x", u"", u""},
        {"drive path", u"C:\\pages\\my page.html*cfg", u"C:/pages/my%20page.html", u"", u"cfg"},
        {"share path", u"\\\\host\\share\\p.htm", u"//host/share/p.htm", u"", u""},
        {"served markup", u"html:ServedPage*c", u"http://localhost/", u"<i>served</i>", u"c"},
        {"one letter", u"x*c", u"x", u"", u"c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Create(row.text, row.url), S_OK);
        const browser_testing::BrowserSnapshot snapshot = Snapshot();
        EXPECT_TRUE(snapshot.created);
        EXPECT_EQ(Narrow(CString(snapshot.url)), Narrow(CString(row.url)));
        EXPECT_EQ(Narrow(CString(snapshot.content)), Narrow(CString(row.content)));
        EXPECT_EQ(Narrow(CString(CallMapEntry(u"Configuration"))),
                  Narrow(CString(row.configuration)));
        source->Unload();
    }
}

// The page is written later (then the source loads again); until then the browser is given no
// address.
TEST_F(SourceBrowserTest, AServedPageNotWrittenYetLoadsNothing) {
    EXPECT_EQ(source->CreateEngineObject(SOURCE_KIND_WEB_PAGE, u"html:unwritten", nullptr), S_OK);
    EXPECT_TRUE(source->renderObject);
}

TEST_F(SourceBrowserTest, BaseAndContentWithoutAStarFails) {
    EXPECT_EQ(Create(u"htmlurl:https://base/<p>hi</p>"), E_FAIL);
}

TEST_F(SourceBrowserTest, RemotePagesKeepWebSecurityWhileLocalOnesGetFileAccess) {
    struct Row {
        std::u16string text;
        std::u16string security;  // web_security
        std::u16string disabled;  // web_security_disabled and the file access values
    };
    const std::vector<Row> rows = {
        {u"https://h/p", u"1", u"0"},
        {u"HTTP://h/p", u"1", u"0"},
        {u"C:\\p.html", u"0", u"1"},
        {u"<p>x</p>", u"0", u"1"},
        {u"htmlurl:https://h/*<p>x</p>", u"0", u"1"},
    };
    const std::vector<std::u16string> loaded = {u"https://h/p", u"HTTP://h/p", u"C:/p.html",
                                                u"http://localhost/", u"https://h/"};
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        SCOPED_TRACE(Narrow(CString(row.text)));
        ASSERT_EQ(Create(row.text, loaded[index]), S_OK);
        EXPECT_EQ(ConfigurationValue(u"web_security"), row.security);
        EXPECT_EQ(ConfigurationValue(u"web_security_disabled"), row.disabled);
        EXPECT_EQ(ConfigurationValue(u"file_access_from_file_urls"), row.disabled);
        EXPECT_EQ(ConfigurationValue(u"file_access_from_file_urls_allowed"), row.disabled);
        source->Unload();
    }
}

TEST_F(SourceBrowserTest, CookieFlagsTransparencyAndFrameRateGoIntoTheConfiguration) {
    source->BrowserCookieFlags = 6;
    source->BrowserCookiePath = u"C:\\cookies";
    source->BrowserTransparent = 0;
    source->Browser60fps = 1;
    ASSERT_EQ(Create(u"https://h/p"), S_OK);
    EXPECT_EQ(ConfigurationValue(u"cookiepath"), u"C:\\cookies");
    EXPECT_EQ(ConfigurationValue(u"localrequestctx"), u"1");
    EXPECT_EQ(ConfigurationValue(u"cookiepersist"), u"0") << "bit 1 is not set";
    EXPECT_EQ(ConfigurationValue(u"window\\transparent"), u"0");
    EXPECT_EQ(ConfigurationValue(u"windowless_frame_rate"), u"60");
    source->Unload();

    source->BrowserCookieFlags = 1;
    source->BrowserTransparent = 1;
    source->Browser60fps = 0;
    ASSERT_EQ(Create(u"https://h/p"), S_OK);
    EXPECT_EQ(ConfigurationValue(u"cookiepath"), u"") << "bit 2 is not set";
    EXPECT_EQ(ConfigurationValue(u"cookiepersist"), u"1");
    EXPECT_EQ(ConfigurationValue(u"window\\transparent"), u"1");
    EXPECT_EQ(ConfigurationValue(u"windowless_frame_rate"), u"30");
}

TEST_F(SourceBrowserTest, ZoomAndHiddenStateFollowTheSettings) {
    source->BrowserZoom = 1.5f;
    source->LowPower = 1;
    ASSERT_EQ(Create(u"https://h/p"), S_OK);
    EXPECT_FLOAT_EQ(Snapshot().zoom, 1.5f);
    EXPECT_TRUE(Snapshot().hidden) << "no shown user, low power";
    source->Unload();
    source->LowPower = 0;
    ASSERT_EQ(Create(u"https://h/p"), S_OK);
    EXPECT_FALSE(Snapshot().hidden);
}

TEST_F(SourceBrowserTest, ASourceMarkedForTheSystemWebBrowserIsRefused) {
    source->systemWebBrowser = 1;
    EXPECT_EQ(Create(u"https://h/p"), E_FAIL);
    EXPECT_FALSE(source->renderObject);
    EXPECT_EQ(source->FindWebBrowserWindow(), E_UNEXPECTED);
}

// The token binds to the address: before the first '*' for the file and page kinds, whole for
// content and for other kinds.
TEST_F(SourceBrowserTest, GrantTokensAreMadeOfTheAddress) {
    struct Row {
        SourceKind kind;
        std::u16string text;
        std::u16string address;
    };
    const std::vector<Row> rows = {
        {SOURCE_KIND_WEB_PAGE, u"https://h/p*cfg", u"https://h/p"},
        {SOURCE_KIND_MEDIA_FILE, u"C:\\a.mp4*x", u"C:\\a.mp4"},
        {SOURCE_KIND_WEB_PAGE, u"<p>*</p>", u"<p>*</p>"},
        {SOURCE_KIND_WEB_PAGE, u"htmlurl:https://h/*<p/>", u"htmlurl:https://h/*<p/>"},
        {SOURCE_KIND_WEB_PAGE, u"https://h/p", u"https://h/p"},
        {SOURCE_KIND_CAPTURE_DEVICE, u"@device:x*y", u"@device:x*y"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(CString(row.text)));
        CVideoSourcePlace settings;
        settings.type = row.kind;
        settings.item = CString(row.text);
        CString token;
        ASSERT_EQ(GetDllGrantToken(settings, token), S_OK);
        EXPECT_EQ(token, MakeDllGrantToken(CString(row.address)));
        EXPECT_EQ(CheckDllGrant(settings), 1);
        settings.DllGrant = token;
        EXPECT_EQ(CheckDllGrant(settings), 0);
    }
}

TEST_F(SourceBrowserTest, APageIsGrantedOnlyWithTheTokenOfItsAddress) {
    source->DllGrant = MakeDllGrantToken(CString(u"https://h/p"));
    ASSERT_EQ(Create(u"https://h/p*cfg"), S_OK);
    EXPECT_EQ(source->pageGranted.load(), 1);
    source->Unload();
    EXPECT_EQ(source->pageGranted.load(), 0) << "unloading clears the grant";
    ASSERT_EQ(Create(u"https://h/other"), S_OK);
    EXPECT_EQ(source->pageGranted.load(), 0);
}

class SourceBrowserSizeTest : public SourceBrowserTest {
protected:
    void SetUp() override {
        SourceBrowserTest::SetUp();
        dialog.m_settings.m_outputWidth = 1280;
        dialog.m_settings.m_outputHeight = 720;
        shown = NewScene(true);
        dialog.m_appEventQueue.SetPageHost(&shell);
    }
    void TearDown() override {
        dialog.m_appEventQueue.SetPageHost(nullptr);
        for (CVideoItem* item : attached) {
            source->DetachItem(item);
        }
        SourceBrowserTest::TearDown();
    }

    // An item of a listed scene showing the source, at half the canvas.
    CVideoItem* AddPageItem() {
        CVideoItem* item = AddItem(*shown, u"https://h/p", SOURCE_KIND_WEB_PAGE);
        item->pos_right = 0.5f;
        item->pos_bottom = 0.5f;
        source->AttachItem(item);
        attached.push_back(item);
        return item;
    }

    ComPtr<CVideoPlaceConfig> shown;
    RecordingShellPage shell;
    std::vector<CVideoItem*> attached;
};

TEST_F(SourceBrowserSizeTest, OwnSizesComeFirstThenThePagesThenTheItems) {
    source->BrowserSizeX = 800;
    source->BrowserSizeY = 600;
    ASSERT_EQ(Create(u"https://h/p"), S_OK);
    EXPECT_EQ(Value(u"bitmapinfoheader\\biWidth"), "800");
    EXPECT_EQ(Value(u"bitmapinfoheader\\biHeight"), "600");

    source->BrowserSizeX = 0;
    {
        CAutoLock hold(&source->pageLock);
        source->pageRenderSize = SIZE{320, 240};
    }
    ASSERT_EQ(source->ApplyBrowserSize(), S_OK);
    EXPECT_EQ(source->nativeSize.cx, 320);
    EXPECT_EQ(Value(u"bitmapinfoheader\\biHeight"), "240");

    source->type = SOURCE_KIND_PICTURE;
    EXPECT_EQ(source->ApplyBrowserSize(), E_UNEXPECTED);
}

TEST_F(SourceBrowserSizeTest, WithoutSizesTheFirstItemGivesItsFitSizeAndTheEventSaysSo) {
    AddPageItem();
    AddPageItem();
    ASSERT_EQ(Create(u"https://h/p"), S_OK);
    EXPECT_EQ(source->BrowserSizeX, 640);
    EXPECT_EQ(source->BrowserSizeY, 360);
    EXPECT_EQ(Value(u"bitmapinfoheader\\biWidth"), "640");
    ASSERT_FALSE(shell.scripts.empty());
    const std::u16string expected = u"AppOnEvent('videoitem:browsersizeforce', '" +
                                    source->ItemList().str() + u"', '640,360;0,0');";
    EXPECT_EQ(Narrow(CString(shell.scripts.front())), Narrow(CString(expected)));
}

// A single item gives its size as well: the page is never laid out at 0 by 0.
TEST_F(SourceBrowserSizeTest, ASingleItemAlsoGivesItsSize) {
    AddPageItem();
    ASSERT_EQ(Create(u"https://h/p"), S_OK);
    EXPECT_EQ(source->nativeSize.cx, 640);
    EXPECT_EQ(source->nativeSize.cy, 360);
    EXPECT_EQ(Snapshot().width, 640);
}

TEST_F(SourceBrowserSizeTest, NoItemLeavesNoSizeToForce) {
    EXPECT_EQ(source->ForceBrowserSizeFromItem(), 1);
    EXPECT_TRUE(shell.scripts.empty());
}

TEST_F(SourceBrowserTest, MouseMovesPassAtMostAtTheRate) {
    haldor::ManualClock clock(0xFFFFFFF0ull);  // across the 32-bit wrap
    EXPECT_EQ(source->AcceptMouseMove(30.0f), 1);
    EXPECT_EQ(source->AcceptMouseMove(30.0f), 0);
    haldor::ManualClock::Advance(32);
    EXPECT_EQ(source->AcceptMouseMove(30.0f), 0) << "33 whole milliseconds at 30 a second";
    haldor::ManualClock::Advance(1);
    EXPECT_EQ(source->AcceptMouseMove(30.0f), 1);
    for (int move = 0; move < 3; ++move) {
        EXPECT_EQ(source->AcceptMouseMove(0.5f), 1) << "a rate below 1 lets every move pass";
    }
}

TEST_F(SourceBrowserTest, CompanionOptionsApplyAndShowTheSettingsOnlyForANewSourceWithAnItem) {
    const CString options =
        u"<options><ConfigToShowOnAdd>cfg.html</ConfigToShowOnAdd>"
        u"<ShowConfigOnAdd>YES</ShowConfigOnAdd><RefreshOnSceneLoad>true</RefreshOnSceneLoad>"
        u"<RefreshOnSourceShow> on </RefreshOnSourceShow><RightClickEnabled>1</RightClickEnabled>"
        u"<BrowserCookiePath>jar</BrowserCookiePath><BrowserCookiePersist>1</BrowserCookiePersist>"
        u"<UseBrowserCookiePath>0</UseBrowserCookiePath>"
        u"<BrowserLocalRequestCtx>2</BrowserLocalRequestCtx></options>";
    source->BrowserCookieFlags = kCookiePathSet;
    source->ReadBrowserOptions(options);
    EXPECT_EQ(source->configurationPage, u"cfg.html");
    EXPECT_EQ(source->RefreshOnScnLoad, 0) << "only for a newly added source";
    EXPECT_EQ(source->BrowserRightClick, 1);
    EXPECT_EQ(source->BrowserCookiePath, u"jar");
    EXPECT_EQ(source->BrowserCookieFlags, kCookiesPersist | kLocalRequestContext);

    MSG message{};
    const auto itemAddedPosted = [&] {
        return PeekMessageW(&message, dialog.m_hWnd, main_dialog_message::kItemAdded,
                            main_dialog_message::kItemAdded, PM_REMOVE) != 0;
    };
    source->newlyAdded = 1;
    source->ReadBrowserOptions(options);
    EXPECT_EQ(source->newlyAdded, 0);
    EXPECT_EQ(source->RefreshOnScnLoad, 1);
    EXPECT_EQ(source->RefreshOnSrcShow, 1) << "its text is trimmed";
    EXPECT_FALSE(itemAddedPosted()) << "no item";

    ComPtr<CVideoPlaceConfig> scene = NewScene();
    CVideoItem* item = AddItem(*scene, u"https://h/p", SOURCE_KIND_WEB_PAGE);
    source->AttachItem(item);
    for (const WCHAR* answer : {u"no", u""}) {
        CString text;
        text.Format(u"<o><ShowConfigOnAdd>%s</ShowConfigOnAdd></o>", answer);
        source->newlyAdded = 1;
        source->ReadBrowserOptions(text);
        EXPECT_FALSE(itemAddedPosted());
    }
    source->newlyAdded = 1;
    source->ReadBrowserOptions(options);
    ASSERT_TRUE(itemAddedPosted());
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(item->m_eventRegistration.Id()));
    source->DetachItem(item);
}

TEST_F(SourceBrowserTest, PluginValuesAndTheConfigurationPageComeFromTheCallMap) {
    CString text = u"kept";
    EXPECT_EQ(source->GetPluginConfiguration(text, true, nullptr), E_UNEXPECTED);
    EXPECT_EQ(source->GetConfigurationPage(text), E_UNEXPECTED);
    EXPECT_EQ(source->SendEngineCommand(u"x();"), E_UNEXPECTED);

    ASSERT_EQ(Create(u"https://h/p*first", u"https://h/p"), S_OK);
    ASSERT_EQ(source->GetPluginConfiguration(text, true, nullptr), S_OK);
    EXPECT_EQ(text, u"first");
    EXPECT_EQ(source->GetPluginConfiguration(text, true, u"Theme"), E_FAIL);
    EXPECT_EQ(text, u"first") << "a value the page never reported leaves the text";
    EXPECT_EQ(source->GetConfigurationPage(text), E_FAIL);

    text = u"it's \\ new";
    ASSERT_EQ(source->GetPluginConfiguration(text, false, u"Theme"), S_OK);
    ASSERT_EQ(source->GetPluginConfiguration(text, false, nullptr), S_OK);
    {
        CAutoLock lock(&source->callMapLock);
        source->pluginCallMap[CString(u"ConfigurationPage")] = u"cfg.html";
    }
    ASSERT_EQ(source->GetConfigurationPage(text), S_OK);
    EXPECT_EQ(text, u"cfg.html");
    ASSERT_EQ(source->SendEngineCommand(u"go();"), S_OK);
    EXPECT_EQ(MainFrameScripts(),
              (std::vector<std::u16string>{u"SetTheme('it\\'s \\\\ new');",
                                           u"SetConfiguration('it\\'s \\\\ new');", u"go();"}));
    EXPECT_EQ(source->GetPluginConfiguration(text, true, nullptr), S_OK);
    EXPECT_EQ(text, u"first") << "the page reports a new value itself";
}

TEST_F(SourceBrowserTest, TheVolumeReachesTheEngineAlwaysAndThePageWithoutSoundControl) {
    EXPECT_EQ(source->SetPluginVolume(40), E_UNEXPECTED);
    ASSERT_EQ(Create(u"https://h/p"), S_OK);
    ASSERT_EQ(source->SetPluginVolume(40), S_OK);
    EXPECT_EQ(Value(u"audio\\level"), "4.000000000e-01");
    dialog.m_settings.m_experimental.sndctrl = 1;
    ASSERT_EQ(source->SetPluginVolume(70), S_OK);
    EXPECT_EQ(Value(u"audio\\level"), "7.000000000e-01");
    EXPECT_EQ(MainFrameScripts(), std::vector<std::u16string>{u"SetVolume(40);"});
    EXPECT_EQ(source->pageVolume.load(), 70);
}

}  // namespace
