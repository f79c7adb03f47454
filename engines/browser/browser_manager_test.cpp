#include <gtest/gtest.h>

#include <cstdio>

#include "engines/browser/browser_component_test_support.h"
#include "engines/browser/owned_bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_testing.h"

namespace browser_testing {
namespace {

class BrowserManagerTest : public BrowserComponentTest {
protected:
    ComPtr<ICefBrowserManager> MakeManager() {
        ComPtr<ICefBrowserManager> manager;
        EXPECT_EQ(CoCreateInstance(CLSID_CefBrowserManager, nullptr, CLSCTX_ALL,
                                   uuidof<ICefBrowserManager>(),
                                   reinterpret_cast<void**>(manager.ReleaseAndGetAddressOf())),
                  S_OK);
        return manager;
    }
};

TEST_F(BrowserManagerTest, BrowsersComeOnlyAfterInitialisation) {
    ComPtr<ICefBrowserManager> manager = MakeManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->NeedsInitialize(), S_FALSE);
    ComPtr<ICefBrowser> browser;
    EXPECT_EQ(manager->CreateBrowser(browser.ReleaseAndGetAddressOf()), E_UNEXPECTED);
    EXPECT_FALSE(browser);

    EXPECT_EQ(manager->Initialize(nullptr), S_OK);  // other creators pass an empty text
    EXPECT_EQ(manager->NeedsInitialize(), S_OK);
    ASSERT_EQ(manager->CreateBrowser(browser.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_TRUE(browser);
    EXPECT_TRUE(Inspect(browser.Get()).has_value());

    EXPECT_EQ(manager->Shutdown(), S_OK);
    ComPtr<ICefBrowser> late;
    EXPECT_EQ(manager->CreateBrowser(late.ReleaseAndGetAddressOf()), E_UNEXPECTED);

    const std::vector<JournalEntry> creations = Journal().EntriesOf("CreateBrowser");
    ASSERT_EQ(creations.size(), 3u);
    EXPECT_EQ(creations[0].result, E_UNEXPECTED);
    EXPECT_EQ(creations[1].result, S_OK);
}

TEST_F(BrowserManagerTest, ConfigurationThatIsNoConfigurationDocumentIsRefused) {
    ComPtr<ICefBrowserManager> manager = MakeManager();
    for (const char16_t* text : {u"<configuration", u"<settings cmd=\"\"/>", u"plain text"}) {
        OwnedBstr configuration(text);
        EXPECT_EQ(manager->Initialize(configuration.Get()), E_INVALIDARG);
    }
    EXPECT_EQ(manager->NeedsInitialize(), S_FALSE);
    OwnedBstr good(u"<configuration cmd=\"--x\" cache_path=\"\" app_config=\"&lt;a/&gt;\"/>");
    EXPECT_EQ(manager->Initialize(good.Get()), S_OK);
    EXPECT_EQ(manager->NeedsInitialize(), S_OK);
}

TEST_F(BrowserManagerTest, VersionTextReadsAsFourNumbersWithABuildAbove2987) {
    ComPtr<ICefBrowserManager> manager = MakeManager();
    EXPECT_EQ(manager->GetVersion(nullptr), E_POINTER);
    OwnedBstr version;
    ASSERT_EQ(manager->GetVersion(version.Receive()), S_OK);
    const std::string text = Utf16ToUtf8(TextOf(version.Get()));
    int parts[4] = {};
    ASSERT_EQ(
        std::sscanf(text.c_str(), "Chrome/%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]),
        4)
        << text;
    EXPECT_GT(parts[2], 2987);

    SetVersionText(u"Chrome/39.0.2171.95");
    ASSERT_EQ(manager->GetVersion(version.Receive()), S_OK);
    EXPECT_EQ(TextOf(version.Get()), u"Chrome/39.0.2171.95");
}

TEST_F(BrowserManagerTest, CookiesAreSetAndDeletedWithTheirThreeTexts) {
    ComPtr<ICefBrowserManager> manager = MakeManager();
    OwnedBstr url(u"https://example.test/"), name(u"session"), value(u"a1");
    EXPECT_EQ(manager->SetCookie(url.Get(), name.Get(), value.Get()), S_OK);
    EXPECT_EQ(manager->DeleteCookie(url.Get(), name.Get(), nullptr), S_OK);
    EXPECT_EQ(manager->DeleteCookie(url.Get(), name.Get(), nullptr), S_FALSE);  // already gone
    EXPECT_EQ(manager->SetCookie(nullptr, name.Get(), value.Get()), E_INVALIDARG);

    const std::vector<JournalEntry> sets = Journal().EntriesOf("SetCookie");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].arguments, "\"https://example.test/\",\"session\",\"a1\"");
    EXPECT_EQ(sets[1].arguments, "null,\"session\",\"a1\"");
    EXPECT_EQ(Journal().EntriesOf("DeleteCookie")[0].arguments,
              "\"https://example.test/\",\"session\",null");
}

TEST_F(BrowserManagerTest, ScriptedFailuresAndMissingOutPointers) {
    ComPtr<ICefBrowserManager> manager = MakeManager();
    ASSERT_EQ(manager->Initialize(nullptr), S_OK);
    EXPECT_EQ(manager->CreateBrowser(nullptr), E_POINTER);

    Failures().Add("CreateBrowser", E_OUTOFMEMORY, 1, "manager");
    ICefBrowser* raw = reinterpret_cast<ICefBrowser*>(0x1);
    EXPECT_EQ(manager->CreateBrowser(&raw), E_OUTOFMEMORY);
    EXPECT_EQ(raw, nullptr);
    ComPtr<ICefBrowser> browser;
    EXPECT_EQ(manager->CreateBrowser(browser.ReleaseAndGetAddressOf()), S_OK);

    Failures().Add("Initialize", E_FAIL);
    ComPtr<ICefBrowserManager> second = MakeManager();
    EXPECT_EQ(second->Initialize(nullptr), E_FAIL);
    EXPECT_EQ(second->NeedsInitialize(), S_FALSE);
}

TEST_F(BrowserManagerTest, AFailingClassLeavesTheCreatorWithoutAManager) {
    ASSERT_TRUE(
        SUCCEEDED(com_testing::RegisterFailingComClass(CLSID_CefBrowserManager, E_OUTOFMEMORY)));
    ICefBrowserManager* manager = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_CefBrowserManager, nullptr, CLSCTX_ALL,
                               uuidof<ICefBrowserManager>(), reinterpret_cast<void**>(&manager)),
              E_OUTOFMEMORY);
    EXPECT_EQ(manager, nullptr);
}

}  // namespace
}  // namespace browser_testing
