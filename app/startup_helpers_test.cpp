#include <gtest/gtest.h>

#include <memory>

#include "app/app_config_test_support.h"
#include "app/browser_configuration.h"
#include "app/module_path.h"
#include "app/shell_dialog_settings.h"
#include "common/xml/serialize_node_testing.h"
#include "common/xml/xml_parser.h"

namespace {

std::unique_ptr<CHaldorAppXML> ConfigurationWith(const CString& parameters) {
    auto configuration = std::make_unique<CHaldorAppXML>();
    configuration->Load(
        u"/opt/haldor",
        u"<configuration><appSettings>" + parameters + u"</appSettings></configuration>", false);
    return configuration;
}

// One attribute of the configuration's root; "(absent)" when it is not there.
CString RootAttribute(const CString& xml, const WCHAR* name) {
    CJXXMLParser document;
    EXPECT_EQ(document.Load(xml.GetString(), false), S_OK) << Narrow(xml);
    BSTR value = nullptr;
    const HRESULT hr = document.GetAttribute(name, &value, u"(absent)");
    EXPECT_TRUE(SUCCEEDED(hr));
    CString text(value);
    SysFreeString(value);
    return text;
}

TEST(ModulePathTest, SplitsAtTheLastSeparatorOfEitherKind) {
    struct Case {
        const WCHAR* path;
        const WCHAR* folder;
        const WCHAR* fileName;
        const WCHAR* relative;  // GetModuleRelativePath(path, "x.dll")
    };
    const Case cases[] = {
        {u"C:\\Program Files\\Haldor\\Haldor.exe", u"C:\\Program Files\\Haldor", u"Haldor.exe",
         u"C:\\Program Files\\Haldor\\x.dll"},
        {u"/opt/haldor/haldor", u"/opt/haldor", u"haldor", u"/opt/haldor/x.dll"},
        {u"/opt\\mixed/haldor", u"/opt\\mixed", u"haldor", u"/opt\\mixed/x.dll"},
        {u"haldor", u"haldor", u"haldor", u""},
        {u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        const ModulePathParts parts = SplitModulePath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << Narrow(c.path);
        EXPECT_EQ(parts.fileName, c.fileName) << Narrow(c.path);
        EXPECT_EQ(GetModuleRelativePath(c.path, u"x.dll"), c.relative) << Narrow(c.path);
    }
    EXPECT_EQ(GetModuleRelativePath(u"/opt/haldor/haldor", nullptr), u"/opt/haldor/haldor");
}

TEST(BrowserConfigurationTest, VersionRuleAndParametersShapeTheDocument) {
    struct Case {
        const char* name;
        std::optional<CString> version;
        CString parameters;
        LONGLONG luid;
        bool logging;
        const WCHAR* background;
        const WCHAR* userAgent;
        const WCHAR* cmd;
        const WCHAR* logoutput;
    };
    const Case cases[] = {
        {"build 2987", CString(u"Chrome/49.0.2987.1"), u"", 0, false, u"16777216", u"(absent)",
         u"--enable-media-stream", u"(absent)"},
        {"build 3626", CString(u"Chrome/72.0.3626.121"), u"", 0, false, u"4278190080", u"(absent)",
         u"--enable-media-stream", u"(absent)"},
        {"unparsable", CString(u"Chrome/72.0"), u"", 0, false, u"4278190080", u"(absent)",
         u"--enable-media-stream", u"(absent)"},
        {"not prefixed", CString(u"Browser Chrome/49.0.2000.1"), u"", 0, false, u"4278190080",
         u"(absent)", u"--enable-media-stream", u"(absent)"},
        {"modifier set", CString(u"Chrome/72.0.3626.121"),
         ConfigParameterXml(u"cefua_modifier", u"Studio/1"), 0, false, u"4278190080",
         u"Chrome/72.0.3626.121 Studio/1", u"--enable-media-stream", u"(absent)"},
        {"modifier empty", CString(u"Chrome/72.0.3626.121"),
         ConfigParameterXml(u"cefua_modifier", u""), 0, false, u"4278190080", u"(absent)",
         u"--enable-media-stream", u"(absent)"},
        {"no version", std::nullopt, ConfigParameterXml(u"cefua_modifier", u"Studio/1"), 0, false,
         u"4278190080", u"(absent)", u"--enable-media-stream", u"(absent)"},
        {"adapter and logging", CString(u"Chrome/72.0.3626.121"),
         ConfigParameterXml(u"cefcmd", u"--a"), 0x0000000100000ABCLL, true, u"4278190080",
         u"(absent)", u"--a --gpu-luid=0x0000000100000ABC", u"1"},
    };
    for (const Case& c : cases) {
        auto configuration = ConfigurationWith(c.parameters);
        BrowserConfigurationInputs inputs;
        inputs.versionText = c.version;
        inputs.moduleFolder = u"/opt/haldor";
        inputs.appConfigText = u"<configuration/>";
        inputs.adapterLuid = c.luid;
        inputs.logging = c.logging;
        const CString xml = BuildBrowserConfiguration(inputs, *configuration);
        EXPECT_EQ(RootAttribute(xml, u"background_color"), c.background) << c.name;
        EXPECT_EQ(RootAttribute(xml, u"user_agent"), c.userAgent) << c.name;
        EXPECT_EQ(RootAttribute(xml, u"cmd"), c.cmd) << c.name;
        EXPECT_EQ(RootAttribute(xml, u"logoutput"), c.logoutput) << c.name;
        EXPECT_EQ(RootAttribute(xml, u"browser_subprocess_path"), u"Zorvic.bp.exe") << c.name;
        EXPECT_EQ(RootAttribute(xml, u"app_config"), u"<configuration/>") << c.name;
        EXPECT_EQ(RootAttribute(xml, u"file_access_from_file_urls"), u"1") << c.name;
    }
}

TEST(BrowserConfigurationTest, RelativeCacheFolderIsTakenBelowTheModuleFolder) {
    const struct {
        const WCHAR* value;
        const WCHAR* expected;
    } cases[] = {{u"", u""}, {u"cache", u"/opt/haldor\\cache"}, {u"/var/cache", u"/var/cache"}};
    for (const auto& c : cases) {
        auto configuration = ConfigurationWith(ConfigParameterXml(u"cefcache_path", c.value));
        BrowserConfigurationInputs inputs;
        inputs.moduleFolder = u"/opt/haldor";
        EXPECT_EQ(RootAttribute(BuildBrowserConfiguration(inputs, *configuration), u"cache_path"),
                  c.expected);
    }
}

TEST(BrowserConfigurationTest, HugeBuildNumberReadsAsANewBuild) {
    EXPECT_FALSE(IsBrowserBuildBefore2988(CString(u"Chrome/1.2.") +
                                          CString(std::u16string(100000, u'9').c_str()) + u".4"));
    EXPECT_TRUE(IsBrowserBuildBefore2988(u"Chrome/1.2.-5.4"));
}

TEST(ShellDialogSettingsTest, SizesNeedExactlyTwoPositiveParts) {
    const struct {
        const WCHAR* text;
        std::optional<SIZE> size;
    } cases[] = {
        {u"800,600", SIZE{800, 600}}, {u" 800 , 600", SIZE{800, 600}}, {u"0,5", std::nullopt},
        {u"7", std::nullopt},         {u"1,2,3", std::nullopt},        {u"", std::nullopt},
        {u"-4,5", std::nullopt},      {u"a,b", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto size = ReadShellSize(c.text);
        ASSERT_EQ(size.has_value(), c.size.has_value()) << Narrow(c.text);
        if (size) {
            EXPECT_EQ(size->cx, c.size->cx);
            EXPECT_EQ(size->cy, c.size->cy);
        }
    }
}

TEST(ShellDialogSettingsTest, ParametersReplaceTheDefaults) {
    auto defaults = ConfigurationWith(u"");
    const ShellDialogSettings plain = ReadShellDialogSettings(*defaults, u"/opt/haldor", u"Main");
    EXPECT_EQ(plain.initialSize.cx, 640);
    EXPECT_EQ(plain.initialSize.cy, 360);
    EXPECT_FALSE(plain.minimumTrackSize.has_value());
    EXPECT_EQ(plain.title, u"Main");
    EXPECT_EQ(plain.flags, 0x20u);
    EXPECT_EQ(plain.windowName, u"index");
    EXPECT_EQ(plain.page, u"/opt/haldor\\zorvicindex.html");
    EXPECT_EQ(plain.firstLoadTimeout, 0u);

    auto given = ConfigurationWith(
        ConfigParameterXml(u"index_initsize", u"800,600") +
        ConfigParameterXml(u"index_minsize", u"320,200") +
        ConfigParameterXml(u"index_track", u"1") + ConfigParameterXml(u"index_flags", u"5") +
        ConfigParameterXml(u"index_timeout", u"2500") + ConfigParameterXml(u"index_bkgnd", u"255") +
        ConfigParameterXml(u"index_title", u""));
    const ShellDialogSettings set = ReadShellDialogSettings(*given, u"/opt/haldor", u"Main");
    EXPECT_EQ(set.initialSize.cx, 800);
    EXPECT_EQ(set.initialSize.cy, 600);
    ASSERT_TRUE(set.minimumTrackSize.has_value());
    EXPECT_EQ(set.minimumTrackSize->cx, 320);
    EXPECT_TRUE(set.trackPlacement);
    EXPECT_EQ(set.flags, 0x25u);
    EXPECT_EQ(set.firstLoadTimeout, 2500u);
    EXPECT_EQ(set.backgroundColour, 255u);
    EXPECT_EQ(set.title, u"");  // given, even empty, it replaces the main window's text
}

TEST(ShellDialogSettingsTest, StartPageIsAnAddressAnAbsolutePathOrBelowTheModuleFolder) {
    const struct {
        const WCHAR* value;
        const WCHAR* page;
    } cases[] = {
        {u"https://example.org/index.html", u"https://example.org/index.html"},
        {u"file:///srv/index.html", u"file:///srv/index.html"},
        {u"pages/index.html", u"/opt/haldor\\pages/index.html"},
        {u"/srv/pages/index.html", u"/srv/pages/index.html"},
        {u"D:\\pages\\index.html", u"D:\\pages\\index.html"},
    };
    for (const auto& c : cases) {
        auto configuration = ConfigurationWith(ConfigParameterXml(u"startuphtml", c.value));
        EXPECT_EQ(ReadShellDialogSettings(*configuration, u"/opt/haldor", u"").page, c.page)
            << Narrow(c.value);
    }
}

}  // namespace
