#include "app/app_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_config_keys.h"
#include "app/app_config_startup.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/environment_variables.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/standard_error_testing.h"
#include "platform/module/executable_folder.h"
#include "platform/module/executable_folder_testing.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_testing.h"
#include "platform/text/convert.h"

namespace {

using haldor::environment::testing::ScopedVariable;

// A process variable's value; empty when it is not set.
std::u16string Variable(const char16_t* name) {
    WCHAR buffer[512] = {};
    const DWORD length = GetEnvironmentVariableW(name, buffer, 512);
    return std::u16string(buffer, length < 512 ? length : 0);
}

class AppConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry_testing::ReopenDatabase();
        ASSERT_EQ(registry_testing::ResetToEmptyDatabase(), ERROR_SUCCESS);
    }
    void TearDown() override { registry_testing::ReopenDatabase(); }

    void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_.path() / name, std::ios::binary) << bytes;
    }
    CString Folder() const { return CString(folder_.path().u16string()); }

    // Loads the document text with "file" names below the test's folder.
    AppConfigTexts LoadText(const std::u16string& text) {
        return config_.Load(Folder(), CString(text), false);
    }
    // The value of `key`, or "<missing>" when it is no parameter.
    std::u16string ValueOf(const char16_t* key) {
        CString value;
        return config_.Lookup(key, value, u"<missing>") == 1 ? value.str() : u"<missing>";
    }
    static void SetRegistryText(const std::u16string& path, const char16_t* name,
                                const std::u16string& text, DWORD type = REG_SZ) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    haldor::testing::TemporaryFolder folder_;
    ScopedVariable home_{"HALDOR_HOME", folder_.path().string()};
    CHaldorAppXML config_;
};

TEST_F(AppConfigTest, LookupIsExactAndTellsMissingFromEmpty) {
    LoadText(
        uR"(<configuration><appSettings>
        <param key="x" value="1"/><param key="x" value="2"/>
        <param key="X" value="upper"/>
        <param key="empty" value=""/>
        <param key="novalue"/>
        <param value="keyless"/>
    </appSettings></configuration>)");

    struct Case {
        const char16_t* key;
        const char16_t* defaultValue;
        int found;
        const char16_t* value;
    };
    for (const Case& test : std::vector<Case>{
             {u"x", u"d", 1, u"2"},  // the later duplicate wins
             {u"X", u"d", 1, u"upper"},
             {u"empty", u"d", 1, u""},
             {u"novalue", u"d", 1, u""},
             {u"", u"d", 1, u"keyless"},  // a missing key attribute reads as the empty key
             {u"x ", u"d", 0, u"d"},
             {u"missing", u"d", 0, u"d"},
             {u"missing", nullptr, 0, u""},
         }) {
        CString value(u"before");
        EXPECT_EQ(config_.Lookup(test.key, value, test.defaultValue), test.found)
            << Utf16ToUtf8(test.key);
        EXPECT_EQ(value, test.value) << Utf16ToUtf8(test.key);
    }
}

TEST_F(AppConfigTest, WithoutAppSettingsEveryStartUpKeyTakesItsDefault) {
    const AppConfigTexts texts = LoadText(u"<configuration><other/></configuration>");
    EXPECT_EQ(texts.configuration, u"<configuration><other/></configuration>");
    EXPECT_EQ(texts.uiColors, u"");
    EXPECT_EQ(texts.browserParameters, u"");

    for (const AppConfigKey& key : {kKeyGameSource,
                                    kKeyBrowserCommandLine,
                                    kKeyBrowserSubprocess,
                                    kKeyBrowserCachePath,
                                    kKeyBrowserD3dMode,
                                    kKeyBrowserUserAgentModifier,
                                    kKeySingleInstance,
                                    kKeyIndexTitle,
                                    kKeyPropertyBagRegistry,
                                    kKeyPropertyBagXml,
                                    kKeyRegistry,
                                    kKeyBlacklistPropertyGet,
                                    kKeyBlacklistPropertyPut,
                                    kKeyBlacklistProperty,
                                    kKeyBlacklistFunction,
                                    kKeyWindowPlacementsFallback,
                                    kKeyPluginGrantTag,
                                    kKeyPluginSignerAuthority,
                                    kKeyPluginSignerAuthorityPrefix,
                                    kKeyPluginSignerMaker,
                                    kKeyStartupHtml,
                                    kKeyIndexInitialSize,
                                    kKeyIndexMinimumSize,
                                    kKeyIndexTrack,
                                    kKeyIndexFlags,
                                    kKeyIndexTimeout,
                                    kKeyIndexBackground}) {
        CString value(u"before");
        EXPECT_EQ(config_.Lookup(key.key, value, key.defaultValue), 0);
        EXPECT_EQ(value, CString(key.defaultValue)) << Utf16ToUtf8(key.key);
    }
    CString value;
    EXPECT_EQ(config_.Lookup(kKeyStartupHtml.key, value, kKeyStartupHtml.defaultValue), 0);
    EXPECT_EQ(value, u"zorvicindex.html");
}

TEST_F(AppConfigTest, DocumentTextsAreKept) {
    const std::u16string document =
        uR"(<configuration><appSettings><uicolors bg="#102030"><c n="1"/></uicolors>)"
        uR"(<browser_parameters gpu="off"/><prop key="a" value="b"/></appSettings>)"
        uR"(</configuration>)";
    const AppConfigTexts texts = LoadText(document);
    EXPECT_EQ(texts.configuration, CString(document));
    EXPECT_EQ(texts.uiColors, uR"(<uicolors bg="#102030"><c n="1"/></uicolors>)");
    EXPECT_EQ(texts.browserParameters, uR"(<browser_parameters gpu="off"/>)");
}

TEST_F(AppConfigTest, ValuesExpandSetVariablesAndKeepUnsetOnesAsWritten) {
    ScopedVariable set("HALDOR_CONFIG_TEST_SET", "/var/set");
    ScopedVariable unset("HALDOR_CONFIG_TEST_UNSET", std::nullopt);
    LoadText(
        uR"(<configuration><appSettings>
        <param key="set" value="%HALDOR_CONFIG_TEST_SET%/x"/>
        <param key="unset" value="a%HALDOR_CONFIG_TEST_UNSET%b"/>
        <param key="lone" value="100%"/>
    </appSettings></configuration>)");
    EXPECT_EQ(ValueOf(u"set"), u"/var/set/x");
    EXPECT_EQ(ValueOf(u"unset"), u"a%HALDOR_CONFIG_TEST_UNSET%b");
    EXPECT_EQ(ValueOf(u"lone"), u"100%");
}

TEST_F(AppConfigTest, EnvironmentKeysApplyInDocumentOrderBeforeProperties) {
    ScopedVariable path("HALDOR_CONFIG_TEST_PATH", "/usr/bin");
    ScopedVariable underscored("HALDOR_CONFIG_TEST_A_B", std::nullopt);
    LoadText(
        uR"(<configuration><appSettings>
        <prop key="seenByProperty" value="%HALDOR_CONFIG_TEST_PATH%"/>
        <param key="before" value="%HALDOR_CONFIG_TEST_PATH%"/>
        <param key="environment_HALDOR_CONFIG_TEST_PATH" value="%HALDOR_CONFIG_TEST_PATH%:/opt/x"/>
        <param key="after" value="%HALDOR_CONFIG_TEST_PATH%"/>
        <param key="environment_HALDOR_CONFIG_TEST_A_B" value="ab"/>
        <param key="environment_" value="nothing"/>
        <param key="Environment_HALDOR_CONFIG_TEST_UPPER" value="no"/>
    </appSettings></configuration>)");
    EXPECT_EQ(Variable(u"HALDOR_CONFIG_TEST_PATH"), u"/usr/bin:/opt/x");
    EXPECT_EQ(ValueOf(u"before"), u"/usr/bin");
    EXPECT_EQ(ValueOf(u"after"), u"/usr/bin:/opt/x");
    EXPECT_EQ(config_.GetProperties().front().value, u"/usr/bin:/opt/x");
    // The name is what follows the first '_', later ones included.
    EXPECT_EQ(Variable(u"HALDOR_CONFIG_TEST_A_B"), u"ab");
    EXPECT_EQ(Variable(u"HALDOR_CONFIG_TEST_UPPER"), u"");
    EXPECT_EQ(ValueOf(u"environment_"), u"nothing");
}

TEST_F(AppConfigTest, FileAttributeGivesTheFilesTextOrKeepsTheValue) {
    ScopedVariable name("HALDOR_CONFIG_TEST_NAME", "named");
    WriteFile("utf16.txt", std::string("\xFF\xFEh\0i\0", 6));
    WriteFile("named.txt", "from variable");
    WriteFile("empty.txt", "");
    WriteFile("nul.txt", std::string("cut\0here", 8));
    std::filesystem::create_directory(folder_.path() / "sub");
    WriteFile("sub/deep.txt", "deep");
    LoadText(
        uR"(<configuration><appSettings>
        <param key="utf16" file="utf16.txt" value="v"/>
        <param key="variable" file="%HALDOR_CONFIG_TEST_NAME%.txt"/>
        <param key="empty" file="empty.txt" value="v"/>
        <param key="nul" file="nul.txt"/>
        <param key="sub" file="sub\deep.txt"/>
        <param key="missing" file="missing.txt" value="kept %HALDOR_CONFIG_TEST_NAME%"/>
        <param key="both" file="utf16.txt" regkey="HKEY_CURRENT_USER\Software\T" regval="v"/>
    </appSettings></configuration>)");
    EXPECT_EQ(ValueOf(u"utf16"), u"hi");
    EXPECT_EQ(ValueOf(u"variable"), u"from variable");
    EXPECT_EQ(ValueOf(u"empty"), u"");
    EXPECT_EQ(ValueOf(u"nul"), u"cut");
    EXPECT_EQ(ValueOf(u"sub"), u"deep");
    EXPECT_EQ(ValueOf(u"missing"), u"kept named");
    EXPECT_EQ(ValueOf(u"both"), u"hi");
}

TEST_F(AppConfigTest, RegistryAttributesGiveTheValueOrKeepTheValueAttribute) {
    ScopedVariable leaf("HALDOR_CONFIG_TEST_LEAF", "Leaf");
    SetRegistryText(u"Software\\HaldorConfigTest", u"Skin", u"dark");
    SetRegistryText(u"Software\\HaldorConfigTest\\Sub", u"Deep", u"deeper");
    SetRegistryText(u"Software\\HaldorConfigTest\\Leaf", u"Name", u"expanded key");
    SetRegistryText(u"Software\\HaldorConfigTest", u"Expand", u"%HALDOR_CONFIG_TEST_LEAF%!",
                    REG_EXPAND_SZ);
    LoadText(
        uR"(<configuration><appSettings>
        <param key="plain" regkey="HKEY_CURRENT_USER\Software\HaldorConfigTest" regval="Skin" value="v"/>
        <param key="subkey" regkey="HKEY_CURRENT_USER\Software\HaldorConfigTest" regval="Sub\Deep"/>
        <param key="variables" regkey="HKEY_CURRENT_USER\Software\HaldorConfigTest\%HALDOR_CONFIG_TEST_LEAF%" regval="Name"/>
        <param key="expand" regkey="HKEY_CURRENT_USER\Software\HaldorConfigTest" regval="Expand"/>
        <param key="absent" regkey="HKEY_CURRENT_USER\Software\HaldorConfigTest" regval="None" value="v"/>
        <param key="nohive" regkey="Software\HaldorConfigTest" regval="Skin" value="kept"/>
        <param key="lowerhive" regkey="hkey_current_user\Software\HaldorConfigTest" regval="Skin" value="kept"/>
    </appSettings></configuration>)");
    EXPECT_EQ(ValueOf(u"plain"), u"dark");
    EXPECT_EQ(ValueOf(u"subkey"), u"deeper");
    EXPECT_EQ(ValueOf(u"variables"), u"expanded key");
    EXPECT_EQ(ValueOf(u"expand"), u"Leaf!");
    EXPECT_EQ(ValueOf(u"absent"), u"");
    EXPECT_EQ(ValueOf(u"nohive"), u"kept");
    EXPECT_EQ(ValueOf(u"lowerhive"), u"kept");
}

TEST_F(AppConfigTest, ResolveReportsTheReadFailureAndEmptiesTheSources) {
    CHaldorAppXML::CHaldorAppXML_param parameter;
    parameter.key = u"k";
    parameter.value = u"v";
    parameter.file = u"missing.txt";
    parameter.regkey = u"HKEY_CURRENT_USER\\Software\\X";
    parameter.regval = u"Y";
    EXPECT_EQ(parameter.Resolve(Folder()), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(parameter.value, u"v");
    EXPECT_EQ(parameter.file, u"");
    EXPECT_EQ(parameter.regkey, u"");
    EXPECT_EQ(parameter.regval, u"");
}

TEST_F(AppConfigTest, LaterLoadAddsAndReplacesParametersAndReplacesProperties) {
    LoadText(
        uR"(<configuration><appSettings>
        <param key="kept" value="1"/><param key="replaced" value="old"/>
        <prop key="p1" value="a"/><prop key="p2" value="b"/>
    </appSettings></configuration>)");
    LoadText(
        uR"(<configuration><appSettings>
        <param key="replaced" value="new"/><param key="added" value="2"/>
        <prop key="p3" value="c"/>
    </appSettings></configuration>)");
    EXPECT_EQ(ValueOf(u"kept"), u"1");
    EXPECT_EQ(ValueOf(u"replaced"), u"new");
    EXPECT_EQ(ValueOf(u"added"), u"2");
    const auto properties = config_.GetProperties();
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties.front().key, u"p3");
    EXPECT_EQ(properties.front().value, u"c");
}

TEST_F(AppConfigTest, PropertiesKeepDocumentOrderAndDuplicates) {
    LoadText(
        uR"(<configuration><appSettings>
        <prop key="z" value="1"/><param key="z" value="param"/><prop key="a" value="2"/>
        <prop key="z" value="3"/>
    </appSettings></configuration>)");
    std::vector<std::u16string> seen;
    for (const auto& property : config_.GetProperties()) {
        seen.push_back(property.key.str() + u"=" + property.value.str());
    }
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"z=1", u"a=2", u"z=3"}));
    EXPECT_EQ(ValueOf(u"z"), u"param");
}

TEST_F(AppConfigTest, UnreadableDocumentChangesNothingAndIsLoggedOnce) {
    LoadText(
        uR"(<configuration><appSettings><param key="k" value="first"/>)"
        uR"(<prop key="p" value="1"/></appSettings></configuration>)");
    struct Case {
        const char* name;
        std::u16string source;
        bool isFile;
        int logLines;
    };
    for (const Case& test : std::vector<Case>{
             {"not well-formed", uR"(<configuration><appSettings><param key="k" value="x"/>)",
              false, 1},
             {"empty text", u"", false, 1},
             {"missing file", Folder().str() + u"/missing.config", true, 1},
             {"no configuration element",
              uR"(<settings><appSettings><param key="k" value="x"/></appSettings></settings>)",
              false, 0},
         }) {
        standard_error_testing::StandardErrorCapture capture;
        const AppConfigTexts texts = config_.Load(Folder(), CString(test.source), test.isFile);
        EXPECT_EQ(texts.configuration, u"") << test.name;
        EXPECT_EQ(texts.uiColors, u"") << test.name;
        EXPECT_EQ(ValueOf(u"k"), u"first") << test.name;
        EXPECT_EQ(config_.GetProperties().size(), 1u) << test.name;
        const std::string log = capture.Captured();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), test.logLines) << test.name << log;
    }
}

TEST_F(AppConfigTest, WritingGivesKeyAndValueOnly) {
    LoadText(
        uR"(<configuration><appSettings>
        <param key="b" value="2"/><param key="a" file="missing.txt" value="1"/>
        <prop key="p" value="%HALDOR_CONFIG_TEST_UNSET_TOO%"/>
    </appSettings></configuration>)");
    CXMLSerializeNode document(false, 0);
    ASSERT_EQ(document.NewDocument(), S_OK);
    CXMLSerializeNode configuration = document.GetChild(u"configuration", NODE_ELEMENT, false);
    EXPECT_TRUE(config_.ExchangeXml(configuration));
    EXPECT_EQ(document.GetDocumentXml(),
              uR"(<configuration><appSettings><param key="a" value="1"/><param key="b" value="2"/>)"
              uR"(<prop key="p" value="%HALDOR_CONFIG_TEST_UNSET_TOO%"/></appSettings>)"
              uR"(</configuration>)");
}

TEST_F(AppConfigTest, LargeDocumentsLoadWhole) {
    // Many parameters of few keys, many distinct keys and properties.
    std::u16string document = u"<configuration><appSettings>";
    constexpr int kParameters = 60000;
    for (int i = 0; i < kParameters; ++i) {
        document += u"<param key=\"k" + Utf8ToUtf16(std::to_string(i % 30000)) + u"\" value=\"" +
                    Utf8ToUtf16(std::to_string(i)) + u"\"/><prop key=\"p\" value=\"v\"/>";
    }
    document += u"</appSettings></configuration>";
    const AppConfigTexts texts = LoadText(document);
    EXPECT_EQ(texts.configuration.GetLength(), static_cast<int>(document.size()));
    EXPECT_EQ(ValueOf(u"k0"), u"30000");
    EXPECT_EQ(ValueOf(u"k29999"), u"59999");
    EXPECT_EQ(config_.GetProperties().size(), static_cast<std::size_t>(kParameters));
}

TEST_F(AppConfigTest, OverlongListsAndDeepNestingAreBounded) {
    // Past the list cap the first elements are kept and the exchange is not whole, so the text is
    // not handed on.
    std::u16string longList = u"<configuration><appSettings>";
    for (int i = 0; i <= 100000; ++i) {
        longList += u"<param key=\"k\" value=\"" + Utf8ToUtf16(std::to_string(i)) + u"\"/>";
    }
    longList += u"</appSettings></configuration>";
    EXPECT_EQ(LoadText(longList).configuration, u"");
    EXPECT_EQ(ValueOf(u"k"), u"99999");

    std::u16string deep = u"<configuration><appSettings>";
    constexpr int kDepth = 200000;
    for (int i = 0; i < kDepth; ++i) {
        deep += u"<a>";
    }
    for (int i = 0; i < kDepth; ++i) {
        deep += u"</a>";
    }
    deep += u"<param key=\"deep\" value=\"1\"/></appSettings></configuration>";
    standard_error_testing::StandardErrorCapture capture;
    EXPECT_EQ(LoadText(deep).configuration, u"");
    EXPECT_EQ(ValueOf(u"deep"), u"<missing>");
}

TEST_F(AppConfigTest, StartUpReadsTheConfigFileBesideTheExecutable) {
    // The test program carries the executable's configuration resource: one zero byte, which
    // decodes to empty text, so the file is read.
    const std::u16string name = GetExecutableFileName();
    ASSERT_FALSE(name.empty());
    WriteFile("value.txt", "beside");
    WriteFile(Utf16ToUtf8(name) + ".config",
              R"(<configuration><appSettings><param key="k" file="value.txt"/>)"
              R"(<uicolors a="1"/></appSettings></configuration>)");
    module_testing::SetExecutableFolder(folder_.path().u16string());
    const AppConfigTexts texts = LoadAppConfigAtStartUp(config_);
    module_testing::ResetExecutableFolder();
    EXPECT_EQ(ValueOf(u"k"), u"beside");
    EXPECT_EQ(texts.uiColors, uR"(<uicolors a="1"/>)");
    EXPECT_NE(texts.configuration, u"");
}

}  // namespace
