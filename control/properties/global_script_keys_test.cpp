// The global script and plug-in keys through the dialog's entry points: scripts by the name the
// caller wrote, their parameters and libraries, the plug-in policy and folder, the grants, and
// the setter statements that carry named properties into the scripts' pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "control/plugins/dll_grant_token.h"
#include "control/properties/property_test_support.h"
#include "engines/browser/browser_component_test_support.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_template.h"
#include "htmlui/script_call_test_support.h"
#include "items/script_sink_test_support.h"
#include "items/video_item.h"
#include "platform/module/executable_folder_testing.h"
#include "scenes/scene_config.h"
#include "sources/video_source.h"

namespace {

using browser_testing::Inspect;

class GlobalScriptKeysTest : public browser_testing::BrowserComponentTest {
protected:
    void TearDown() override {
        // The scenes go first, their sources without their pages, as a source unloads then.
        for (const ComPtr<CVideoSource>& source : itemSources) {
            source->browser.Reset();
        }
        itemSources.clear();
        dialog->presentation.placements.clear();
        dialog->presentation.internalScenes.clear();
        dialog->presentation.nestedScenes.clear();
        dialog.reset();
        module_testing::ResetExecutableFolder();
        BrowserComponentTest::TearDown();
    }

    PropertyRead Read(const WCHAR* key, UINT level = kTrustFull) {
        return ReadProperty(*dialog, key, level);
    }
    HRESULT Write(const WCHAR* key, const WCHAR* value, UINT level = kTrustFull) {
        return dialog->SetProperty(key, value, level);
    }

    CGlobalScriptContext* Script(const CString& name) {
        const auto found = dialog->m_globalScripts.find(name);
        return found != dialog->m_globalScripts.end() ? found->second.Get() : nullptr;
    }

    // Makes the script `name` and gives it a window with a page, and so a browser, of its own.
    // The dialog here has no window, so the script's window is made as set-up would make it.
    CControlHtmlDlg& ScriptWithPage(const CString& name) {
        EXPECT_EQ(Write((u"globalscript:" + name).GetString(), u"https://pages.test/script"), S_OK);
        CControlHtmlDlg& window = Script(name)->ScriptWindow();
        RegisterHtmlDialogTemplate();
        EXPECT_TRUE(window.Create(kControlHtmlDlgTemplate));
        window.SetPage(u"<html></html>", kLoopbackPageAddress);
        EXPECT_EQ(window.NavigateAndWait(0), S_OK);
        EXPECT_NE(window.Browser(), nullptr);
        return window;
    }

    // A scene of the dialog's presentation, not bound to it.
    static ComPtr<CVideoPlaceConfig> NewScene() {
        ComPtr<CVideoPlaceConfig> scene;
        EXPECT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        return scene;
    }

    // Appends an item to `scene` whose source shows `page` (none: a source without a page).
    void AddItemWithPage(CVideoPlaceConfig& scene, RecordingBrowser* page) {
        ComPtr<CVideoItem> item;
        ASSERT_EQ(CreateVideoItem(item), S_OK);
        item->source->browser = page;
        scene.items.push_back(item);
        itemSources.push_back(item->source);
    }

    static std::vector<std::u16string> ScriptsRunIn(const CControlHtmlDlg& window) {
        const auto browser = Inspect(window.Browser());
        if (!browser || !browser->frames.contains(u"")) {
            return {};
        }
        return browser->frames.at(u"").scripts;
    }

    std::unique_ptr<CHaldorDlg> dialog = std::make_unique<CHaldorDlg>();
    std::vector<ComPtr<CVideoSource>> itemSources;
};

// The token of "html:clock" under the built-in grant tag, made outside the program (MD5 over the
// UTF-16LE bytes, by md5sum after iconv): what a grant stored by an earlier version holds.
constexpr const char16_t* kStoredClockGrant = u"d3629ca58fdde48eda8123de4c771acb";

// Values a caller controls, each of which would end the literal, the statement or the script
// line if it were copied in as it is.
const std::u16string kHostileValues[] = {
    u"It's",
    u"back\\slash\\",
    u"\\'); evil(); ('",
    u"line\r\nbreak",
    u"separators\u2028\u2029",
    u"</script><script>evil()</script>",
    u"\"double\"",
    u"",
};

TEST_F(GlobalScriptKeysTest, ScriptNamesKeepTheCallersCase) {
    EXPECT_EQ(Write(u"globalscript:Clock", u"https://pages.test/upper"), S_OK);
    EXPECT_EQ(Write(u"GlobalScript:clock", u"https://pages.test/lower"), S_OK);

    EXPECT_EQ(Read(u"globalscript:Clock").value, u"https://pages.test/upper");
    EXPECT_EQ(Read(u"GLOBALSCRIPT:clock").value, u"https://pages.test/lower");
    EXPECT_EQ(Read(u"globalscript:CLOCK").result, E_INVALIDARG);
    ASSERT_NE(Script(u"Clock"), nullptr);
    EXPECT_EQ(Script(u"Clock")->ScriptWindow().m_groupName, u"Clock");
    EXPECT_EQ(dialog->m_globalScripts.size(), 2u);
}

TEST_F(GlobalScriptKeysTest, WritingTheEmptyConfigurationRemovesTheScript) {
    ASSERT_EQ(Write(u"globalscript:ticker", u"html:ticker"), S_OK);
    ASSERT_EQ(Write(u"globalscript:other", u"html:other"), S_OK);

    EXPECT_EQ(Write(u"globalscript:ticker", u""), S_OK);
    EXPECT_EQ(Read(u"globalscript:ticker").result, E_INVALIDARG);
    EXPECT_EQ(Script(u"ticker"), nullptr);
    EXPECT_EQ(Read(u"globalscript:other").value, u"html:other");
    // A script that is not there is removed without complaint.
    EXPECT_EQ(Write(u"globalscript:nobody", u""), S_OK);
    EXPECT_EQ(dialog->m_globalScripts.size(), 1u);
}

// Removal tears the script down: its context, and the window's browser with it, go once the
// map lets go, and after the script lock is released, since unloading plug-ins may call back.
TEST_F(GlobalScriptKeysTest, RemovalReleasesTheContextOutsideTheScriptLock) {
    struct Probe {
        bool destroyed = false;
        bool lockFreeWhileDestroyed = false;
    };
    class ProbeContext : public CGlobalScriptContext {
    public:
        ProbeContext(CHaldorDlg& dialog, Probe& probe) : m_dialog(dialog), m_probe(probe) {}
        ~ProbeContext() override {
            // Another thread can enter the script lock only when this thread does not hold it.
            std::thread([this] {
                m_probe.lockFreeWhileDestroyed = m_dialog.m_scriptLock.TryLock() != 0;
                if (m_probe.lockFreeWhileDestroyed) {
                    m_dialog.m_scriptLock.Unlock();
                }
            }).join();
            m_probe.destroyed = true;
        }

    private:
        CHaldorDlg& m_dialog;
        Probe& m_probe;
    };

    Probe probe;
    {
        const ComPtr<CGlobalScriptContext> script(new ProbeContext(*dialog, probe));
        dialog->m_globalScripts[u"probe"] = script;
    }
    CControlHtmlDlg& window = ScriptWithPage(u"probe");
    ASSERT_NE(window.Browser(), nullptr);

    EXPECT_EQ(Write(u"globalscript:probe", u""), S_OK);
    EXPECT_TRUE(probe.destroyed);
    EXPECT_TRUE(probe.lockFreeWhileDestroyed);
    EXPECT_EQ(browser_testing::LiveObjects().Count(), 0u);
}

TEST_F(GlobalScriptKeysTest, ParametersAreStoredByNameAndErasedByTheEmptyText) {
    EXPECT_EQ(Read(u"globalscriptparams:Overlay").result, E_INVALIDARG);
    EXPECT_EQ(Write(u"globalscriptparams:Overlay", u"<params permission=\"20\"/>"), S_OK);
    EXPECT_EQ(Read(u"globalscriptparams:Overlay").value, u"<params permission=\"20\"/>");
    EXPECT_EQ(Read(u"globalscriptparams:overlay").result, E_INVALIDARG);
    EXPECT_EQ(dialog->m_globalScriptParams.at(u"Overlay"), u"<params permission=\"20\"/>");

    EXPECT_EQ(Write(u"globalscriptparams:Overlay", u""), S_OK);
    EXPECT_EQ(Read(u"globalscriptparams:Overlay").result, E_INVALIDARG);
    EXPECT_TRUE(dialog->m_globalScriptParams.empty());
}

TEST_F(GlobalScriptKeysTest, KeysThatNeedAScriptRefuseAnEmptyOrUnknownName) {
    const WCHAR* const reads[] = {
        u"globalscript:",
        u"globalscriptparams:",
        u"globalscriptdll:",
        u"globalscriptwnd:",
        u"globalscriptdllgrant:",
        u"globalscriptdlldogrant:",
        u"globalscript:nobody",
        u"globalscriptdll:nobody",
        u"globalscriptwnd:nobody",
        u"globalscriptdllgrant:nobody",
        u"globalscriptdlldogrant:nobody",
    };
    for (const WCHAR* key : reads) {
        SCOPED_TRACE(Utf16ToUtf8(key));
        EXPECT_EQ(Read(key).result, E_INVALIDARG);
    }
    for (const WCHAR* key :
         {u"globalscript:", u"globalscriptparams:", u"globalscriptdll:", u"globalscriptwnd:",
          u"globalscriptdllgrant:", u"globalscriptdlldogrant:", u"globalprop:"}) {
        EXPECT_EQ(Write(key, u"1"), E_INVALIDARG);
    }
    // Reads made no script.
    EXPECT_TRUE(dialog->m_globalScripts.empty());
}

TEST_F(GlobalScriptKeysTest, DirectionsAndKeysThatDoNotExistAreNotImplemented) {
    ASSERT_EQ(Write(u"globalscript:s", u"https://pages.test/s"), S_OK);
    EXPECT_EQ(Write(u"globalscriptwnd:s", u"5"), E_NOTIMPL);
    EXPECT_EQ(Read(u"globalprop:title").result, E_NOTIMPL);
    EXPECT_EQ(Read(u"globalscriptfoo").result, E_NOTIMPL);
    EXPECT_EQ(Write(u"globalscriptdllgrants", u"1"), E_NOTIMPL);
}

// Before the dialog has its window a script has no window: its handle reads 0.
TEST_F(GlobalScriptKeysTest, TheWindowHandleOfAScriptWithoutWindowIsZero) {
    ASSERT_EQ(Write(u"globalscript:s", u"https://pages.test/s"), S_OK);
    EXPECT_EQ(Read(u"globalscriptwnd:s").value, u"0");
}

TEST_F(GlobalScriptKeysTest, ALibraryListWriteMakesTheScriptAndReadsBack) {
    EXPECT_EQ(Write(u"globalscriptdll:Tools", u"a.so,b.so"), S_OK);
    ASSERT_NE(Script(u"Tools"), nullptr);
    EXPECT_EQ(Script(u"Tools")->LibraryList(), u"a.so,b.so");
    EXPECT_EQ(Read(u"globalscriptdll:Tools").value, u"a.so,b.so");
    // A script made for its libraries has no page yet.
    EXPECT_EQ(Read(u"globalscript:Tools").value, u"");
}

TEST_F(GlobalScriptKeysTest, TheBuiltInContextsListsAreTheirOwn) {
    EXPECT_EQ(Read(u"globalscriptdll").result, E_INVALIDARG);
    EXPECT_EQ(Write(u"globalscriptdllex", u"x.so"), E_INVALIDARG);

    ASSERT_EQ(CreateGlobalScriptContext(dialog->m_builtInScriptContext.GetAddressOf()), S_OK);
    ASSERT_EQ(CreateGlobalScriptContext(dialog->m_internalScriptContext.GetAddressOf()), S_OK);
    EXPECT_EQ(Write(u"globalscriptdll", u"builtin.so"), S_OK);
    EXPECT_EQ(Write(u"globalscriptdllex", u"internal.so"), S_OK);
    EXPECT_EQ(dialog->m_builtInScriptContext->LibraryList(), u"builtin.so");
    EXPECT_EQ(dialog->m_internalScriptContext->LibraryList(), u"internal.so");
    EXPECT_EQ(Read(u"globalscriptdll").value, u"builtin.so");
    EXPECT_EQ(Read(u"globalscriptdllex").value, u"internal.so");
}

TEST_F(GlobalScriptKeysTest, AllowUnsignedIsAnyNonZeroNumber) {
    struct Case {
        const char16_t* value;
        const char16_t* reads;
    };
    const Case cases[] = {{u"7", u"1"},   {u"0", u"0"},  {u"-1", u"1"},
                          {u"abc", u"0"}, {u"1x", u"1"}, {u"", u"0"}};
    EXPECT_EQ(Read(u"globalscriptdllallownotsigned", kTrustBrowser).value, u"0");
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(Write(u"globalscriptdllallownotsigned", c.value), S_OK);
        EXPECT_EQ(Read(u"globalscriptdllallownotsigned", kTrustBrowser).value, c.reads);
    }
    // Anyone may see the policy; only full trust may change it.
    EXPECT_EQ(Write(u"globalscriptdllallownotsigned", u"1", kTrustBrowser), E_ACCESSDENIED);
    EXPECT_EQ(Read(u"globalscriptdllallownotsigned", kTrustBrowser).value, u"0");
}

TEST_F(GlobalScriptKeysTest, ARelativePluginFolderLiesInTheExecutablesFolder) {
    module_testing::SetExecutableFolder(u"/opt/haldor");
    struct Case {
        std::u16string value;
        std::u16string stored;
    };
    const Case cases[] = {
        {u"\\plugins", u"/opt/haldor\\plugins"},
        {u"plugins", u"/opt/haldor\\plugins"},
        {u"\\\\\\deep\\er", u"/opt/haldor\\deep\\er"},
        {u"/srv/plugins", u"/srv/plugins"},
        {u"", u"/opt/haldor\\"},
        // A crafted value: many leading separators cost what their number does.
        {std::u16string(1 << 20, u'\\') + u"x", u"/opt/haldor\\x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(Write(u"globalscriptdllpath", c.value.c_str()), S_OK);
        EXPECT_EQ(Read(u"globalscriptdllpath").value, c.stored);
    }
}

TEST_F(GlobalScriptKeysTest, GrantAllIsADecimalSwitch) {
    EXPECT_EQ(Read(u"dllgrantall").value, u"0");
    EXPECT_EQ(Write(u"dllgrantall", u"3"), S_OK);
    EXPECT_EQ(dialog->m_settings.m_pluginGrantAll, 3u);
    EXPECT_EQ(Read(u"dllgrantall").value, u"3");
    EXPECT_EQ(Write(u"dllgrantall", u"off"), S_OK);
    EXPECT_EQ(Read(u"dllgrantall").value, u"0");
}

// A grant is the token of a configuration: a script without one can neither be checked nor
// granted, and a write that fails stores nothing.
TEST_F(GlobalScriptKeysTest, AScriptWithoutConfigurationHasNoGrantToCheck) {
    ASSERT_EQ(Write(u"globalscriptdll:bare", u"a.so"), S_OK);
    EXPECT_EQ(Read(u"globalscriptdlldogrant:bare", kTrustBrowser).result, E_UNEXPECTED);
    EXPECT_EQ(Write(u"globalscriptdlldogrant:bare", u"1"), E_UNEXPECTED);
    EXPECT_EQ(Read(u"globalscriptdllgrant:bare", kTrustBrowser).value, u"");
    // Taking a grant back needs no token.
    EXPECT_EQ(Write(u"globalscriptdlldogrant:bare", u"0"), S_OK);
}

// A grant holds for the configuration it was given for: a new configuration needs a new grant.
TEST_F(GlobalScriptKeysTest, AGrantHoldsUntilTheConfigurationChanges) {
    ASSERT_EQ(Write(u"globalscript:Clock", u"https://pages.test/clock"), S_OK);
    EXPECT_EQ(Read(u"globalscriptdlldogrant:Clock", kTrustBrowser).value, u"0");

    ASSERT_EQ(Write(u"globalscriptdlldogrant:Clock", u"1"), S_OK);
    EXPECT_EQ(Read(u"globalscriptdlldogrant:Clock", kTrustBrowser).value, u"1");
    const std::u16string token = Read(u"globalscriptdllgrant:Clock", kTrustBrowser).value;
    EXPECT_EQ(token, MakeDllGrantToken(u"https://pages.test/clock").str());
    ASSERT_EQ(Write(u"globalscript:Clock", u"https://pages.test/changed"), S_OK);
    EXPECT_EQ(Read(u"globalscriptdlldogrant:Clock").value, u"0");
    // The stored grant itself stays as it was.
    EXPECT_EQ(Read(u"globalscriptdllgrant:Clock").value, token);
    // Written back for the old configuration, it holds again; zero takes it back.
    ASSERT_EQ(Write(u"globalscript:Clock", u"https://pages.test/clock"), S_OK);
    EXPECT_EQ(Read(u"globalscriptdlldogrant:Clock").value, u"1");
    ASSERT_EQ(Write(u"globalscriptdlldogrant:Clock", u"0"), S_OK);
    EXPECT_EQ(Read(u"globalscriptdllgrant:Clock").value, u"");
    EXPECT_EQ(Read(u"globalscriptdlldogrant:Clock").value, u"0");
}

// A grant is compared exactly as stored: one written in the configuration of an earlier version
// holds; the same token in upper case, or with anything around it, does not.
TEST_F(GlobalScriptKeysTest, AStoredGrantMatchesOnlyAsTheTokenIsWritten) {
    ASSERT_EQ(Write(u"globalscript:Clock", u"html:clock"), S_OK);
    CString upper(kStoredClockGrant);
    upper.MakeUpper();
    struct Case {
        CString grant;
        const char16_t* holds;
    };
    const Case cases[] = {
        {kStoredClockGrant, u"1"},
        {upper, u"0"},
        {CString(kStoredClockGrant) + u" ", u"0"},
        {CString(kStoredClockGrant).Left(31), u"0"},
        {u"", u"0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        ASSERT_EQ(Write(u"globalscriptdllgrant:Clock", c.grant.GetString()), S_OK);
        EXPECT_EQ(Read(u"globalscriptdllgrant:Clock", kTrustBrowser).value, c.grant.str());
        EXPECT_EQ(Read(u"globalscriptdlldogrant:Clock", kTrustBrowser).value, c.holds);
    }
}

TEST_F(GlobalScriptKeysTest, GrantWritesMakeTheScript) {
    EXPECT_EQ(Write(u"globalscriptdllgrant:Fresh", u""), S_OK);
    EXPECT_NE(Script(u"Fresh"), nullptr);
    EXPECT_EQ(Write(u"globalscriptdlldogrant:Other", u"0"), S_OK);
    EXPECT_NE(Script(u"Other"), nullptr);
}

TEST_F(GlobalScriptKeysTest, APagePropertyKeyNeedsAScriptAndAProperty) {
    CControlHtmlDlg& window = ScriptWithPage(u"Clock");
    window.SetPageProperty(u"Title", u"Noon");
    struct Case {
        const char16_t* key;
        HRESULT result;
    };
    const Case cases[] = {
        {u"globalscriptprop:", E_INVALIDARG},
        {u"globalscriptprop:Clock", E_INVALIDARG},
        {u"globalscriptprop:Clock:", E_INVALIDARG},
        {u"globalscriptprop::Title", E_INVALIDARG},
        {u"globalscriptprop:nobody:Title", E_INVALIDARG},
        {u"globalscriptprop:clock:Title", E_INVALIDARG},
        {u"globalscriptprop:Clock:title", HRESULT_FROM_WIN32(ERROR_NOT_FOUND)},
        {u"globalscriptprop:Clock:Title", S_OK},
        {u"globalscriptprop:Clock:Title:ignored:too", S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        const PropertyRead read = Read(c.key);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.value, c.result == S_OK ? u"Noon" : u"");
    }
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NOT_FOUND), static_cast<HRESULT>(0x80070490));
}

TEST_F(GlobalScriptKeysTest, APagePropertyWriteCallsThePagesSetter) {
    CControlHtmlDlg& window = ScriptWithPage(u"s");
    EXPECT_EQ(Write(u"globalscriptprop:s:title", u"It's"), S_OK);
    EXPECT_EQ(ScriptsRunIn(window), std::vector<std::u16string>{u"Settitle('It\\'s');"});
}

// Every value reaches the page as the text it was, and nothing follows the call.
TEST_F(GlobalScriptKeysTest, HostileValuesReachThePageAsTheyWere) {
    CControlHtmlDlg& window = ScriptWithPage(u"s");
    for (const std::u16string& value : kHostileValues) {
        ASSERT_EQ(Write(u"globalscriptprop:s:Caption", value.c_str()), S_OK);
        ASSERT_EQ(Write(u"globalprop:Caption", value.c_str()), S_OK);
    }
    const std::vector<std::u16string> scripts = ScriptsRunIn(window);
    ASSERT_EQ(scripts.size(), 2 * std::size(kHostileValues));
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<script_testing::ParsedCall> call =
            script_testing::ParseCall(scripts[i]);
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(call->function, u"SetCaption");
        EXPECT_EQ(call->text, kHostileValues[i / 2]);
        EXPECT_EQ(call->rest, u");");
    }
}

// A property name is code in the statement: only an identifier may stand there.
TEST_F(GlobalScriptKeysTest, NamesThatAreNoIdentifiersRunNothing) {
    CControlHtmlDlg& window = ScriptWithPage(u"s");
    const std::u16string names[] = {
        u"x('');evil();//", u"1st", u"a-b", u"a b", u"a.b", u"a'b", u"a\u2028b", u"tit\u00e9",
    };
    for (const std::u16string& name : names) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        EXPECT_EQ(Write((u"globalprop:" + name).c_str(), u"v"), E_INVALIDARG);
        EXPECT_EQ(Write((u"globalscriptprop:s:" + name).c_str(), u"v"), E_INVALIDARG);
    }
    EXPECT_TRUE(ScriptsRunIn(window).empty());
    // Names keep their case and may use '_' and '$'.
    EXPECT_EQ(Write(u"globalprop:Big_$1", u"v"), S_OK);
    EXPECT_EQ(ScriptsRunIn(window), std::vector<std::u16string>{u"SetBig_$1('v');"});
}

// Every global script page with a browser hears a global property; a page property goes to its
// own script only, and a script without a page fails to run it.
TEST_F(GlobalScriptKeysTest, AGlobalPropertyReachesEveryScriptPage) {
    CControlHtmlDlg& first = ScriptWithPage(u"a");
    CControlHtmlDlg& second = ScriptWithPage(u"b");
    ASSERT_EQ(Write(u"globalscript:unloaded", u"https://pages.test/u"), S_OK);

    EXPECT_EQ(Write(u"globalprop:volume", u"5"), S_OK);
    EXPECT_EQ(Write(u"globalscriptprop:b:mute", u"1"), S_OK);
    // The run's own failure: a window without a browser cannot run script.
    EXPECT_EQ(Write(u"globalscriptprop:unloaded:mute", u"1"), E_NOTIMPL);

    EXPECT_EQ(ScriptsRunIn(first), std::vector<std::u16string>{u"Setvolume('5');"});
    EXPECT_EQ(ScriptsRunIn(second),
              (std::vector<std::u16string>{u"Setvolume('5');", u"Setmute('1');"}));
}

// Crafted keys and values cost what their length does.
TEST_F(GlobalScriptKeysTest, LargeKeysAndValuesAreHandledWhole) {
    CControlHtmlDlg& window = ScriptWithPage(u"s");
    const std::u16string manyPieces = u"globalscriptprop:s:Title" + std::u16string(1 << 20, u':');
    window.SetPageProperty(u"Title", u"t");
    EXPECT_EQ(Read(manyPieces.c_str()).value, u"t");

    std::u16string value;
    for (int i = 0; i < (1 << 18); ++i) {
        value += u"'\\\n\u2028";
    }
    ASSERT_EQ(Write(u"globalprop:Big", value.c_str()), S_OK);
    const std::vector<std::u16string> scripts = ScriptsRunIn(window);
    ASSERT_EQ(scripts.size(), 1u);
    const std::optional<script_testing::ParsedCall> call = script_testing::ParseCall(scripts[0]);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->text, value);
}

// After the script pages, the plug-in page of every item source of every scene hears a global
// property; a source without a page is passed over, and one page's failure stops no other.
TEST_F(GlobalScriptKeysTest, AGlobalPropertyReachesThePluginPageOfEveryItemSource) {
    CControlHtmlDlg& window = ScriptWithPage(u"s");
    const ComPtr<CVideoPlaceConfig> listed = NewScene();
    const ComPtr<CVideoPlaceConfig> internal = NewScene();
    const ComPtr<CVideoPlaceConfig> nested = NewScene();
    dialog->presentation.placements.push_back(listed);
    dialog->presentation.internalScenes[u"{internal}"] = internal;
    dialog->presentation.nestedScenes.push_back(nested);
    const ComPtr<RecordingBrowser> failing{new RecordingBrowser};
    const ComPtr<RecordingBrowser> listedPage{new RecordingBrowser};
    const ComPtr<RecordingBrowser> internalPage{new RecordingBrowser};
    const ComPtr<RecordingBrowser> nestedPage{new RecordingBrowser};
    failing->answer = E_FAIL;
    AddItemWithPage(*listed, failing.Get());
    AddItemWithPage(*listed, nullptr);
    AddItemWithPage(*listed, listedPage.Get());
    AddItemWithPage(*internal, internalPage.Get());
    AddItemWithPage(*nested, nestedPage.Get());
    // A scene outside the presentation is not walked.
    const ComPtr<RecordingBrowser> unlistedPage{new RecordingBrowser};
    const ComPtr<CVideoPlaceConfig> unlisted = NewScene();
    AddItemWithPage(*unlisted, unlistedPage.Get());

    EXPECT_EQ(Write(u"globalprop:Theme", u"dark"), S_OK);

    const std::vector<std::u16string> expected{u"SetTheme('dark');"};
    EXPECT_EQ(ScriptsRunIn(window), expected);
    for (const RecordingBrowser* page :
         {failing.Get(), listedPage.Get(), internalPage.Get(), nestedPage.Get()}) {
        EXPECT_EQ(page->scripts, expected);
    }
    EXPECT_TRUE(unlistedPage->scripts.empty());
    unlisted->items.clear();
}

TEST_F(GlobalScriptKeysTest, HostileValuesStayInsideTheSourcePagesLiteral) {
    const ComPtr<CVideoPlaceConfig> nested = NewScene();
    dialog->presentation.nestedScenes.push_back(nested);
    const ComPtr<RecordingBrowser> page{new RecordingBrowser};
    AddItemWithPage(*nested, page.Get());
    for (const std::u16string& value : kHostileValues) {
        ASSERT_EQ(Write(u"globalprop:Caption", value.c_str()), S_OK);
    }
    // A name that is no identifier reaches no page at all.
    EXPECT_EQ(Write(u"globalprop:x('');evil();//", u"v"), E_INVALIDARG);

    ASSERT_EQ(page->scripts.size(), std::size(kHostileValues));
    for (std::size_t i = 0; i < page->scripts.size(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<script_testing::ParsedCall> call =
            script_testing::ParseCall(page->scripts[i]);
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(call->function, u"SetCaption");
        EXPECT_EQ(call->text, kHostileValues[i]);
        EXPECT_EQ(call->rest, u");");
    }
}

}  // namespace
