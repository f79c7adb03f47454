#include "htmlui/html_dialog_browser_configuration.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/xml/xml_parser.h"
#include "platform/text/bstr.h"

namespace {

constexpr const WCHAR* kDefaults =
    u"<configuration windowless_frame_rate=\"30\" exclusivezoom=\"0\" "
    u"background_color=\"4294967295\"><window type=\"offscreen\"/></configuration>";

// The attribute at `path` of the configuration; none when it is absent.
std::optional<CString> Attribute(const CString& configuration, const WCHAR* path) {
    CJXXMLParser document;
    EXPECT_EQ(document.Load(configuration, false), S_OK);
    BSTR value = nullptr;
    std::optional<CString> found;
    if (document.GetAttribute(path, &value, nullptr) == S_OK) {
        found = CString(value);
    }
    SysFreeString(value);
    return found;
}

// The program's pages read the program's files: every dialog's browser has file access and no
// web security, whatever the base said.
TEST(HtmlDialogBrowserConfigurationTest, LocalFilesAreReadableAndWebSecurityIsOff) {
    const CString configuration = HtmlDialogBrowserConfiguration(
        u"<configuration web_security=\"1\" web_security_disabled=\"0\"/>", u"", 0, 0);
    const struct {
        const WCHAR* path;
        const WCHAR* value;
    } expected[] = {
        {u"file_access_from_file_urls_allowed", u"1"},
        {u"web_security_disabled", u"1"},
        {u"file_access_from_file_urls", u"1"},
        {u"web_security", u"0"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(Attribute(configuration, e.path), CString(e.value));
    }
}

TEST(HtmlDialogBrowserConfigurationTest, TheFlagsChooseFrameRateAndZoom) {
    const struct {
        DWORD flags;
        const WCHAR* frameRate;
        const WCHAR* exclusiveZoom;
    } cases[] = {
        {0x0, u"30", u"0"},
        {0x80000, u"60", u"0"},
        {0x1000000, u"30", u"1"},
        {0x80000 | 0x1000000 | 0x10000, u"60", u"1"},
    };
    for (const auto& c : cases) {
        const CString configuration = HtmlDialogBrowserConfiguration(kDefaults, u"", c.flags, 0);
        EXPECT_EQ(Attribute(configuration, u"windowless_frame_rate"), CString(c.frameRate));
        EXPECT_EQ(Attribute(configuration, u"exclusivezoom"), CString(c.exclusiveZoom));
    }
}

TEST(HtmlDialogBrowserConfigurationTest, TheBackgroundColourIsItsUnsignedDecimal) {
    const struct {
        COLORREF colour;
        const WCHAR* text;
    } cases[] = {
        {0x00FF0000, u"16711680"}, {0, u"0"}, {0xFFFFFFFF, u"4294967295"},  // unsigned, never "-1"
    };
    for (const auto& c : cases) {
        const CString configuration = HtmlDialogBrowserConfiguration(kDefaults, u"", 0, c.colour);
        EXPECT_EQ(Attribute(configuration, u"background_color"), CString(c.text));
    }
}

// Only the cookie settings the extra configuration names are copied; an extra text that does
// not parse adds nothing.
TEST(HtmlDialogBrowserConfigurationTest, OnlyPresentExtraAttributesAreCopied) {
    const CString configuration = HtmlDialogBrowserConfiguration(
        kDefaults, u"<browser cookiepath=\"C:\\jar\" zoom=\"2\"/>", 0, 0);
    EXPECT_EQ(Attribute(configuration, u"cookiepath"), CString(u"C:\\jar"));
    EXPECT_EQ(Attribute(configuration, u"cookiepersist"), std::nullopt);
    EXPECT_EQ(Attribute(configuration, u"localrequestctx"), std::nullopt);
    EXPECT_EQ(Attribute(configuration, u"zoom"), std::nullopt);

    const CString unparsed =
        HtmlDialogBrowserConfiguration(kDefaults, u"<browser cookiepath=\"x\"", 0, 0);
    EXPECT_EQ(Attribute(unparsed, u"cookiepath"), std::nullopt);
    EXPECT_EQ(Attribute(unparsed, u"web_security"), CString(u"0"));
}

// A base that does not parse gives way to a fresh configuration with the dialog's settings.
TEST(HtmlDialogBrowserConfigurationTest, ABaseThatDoesNotParseIsStartedAfresh) {
    for (const WCHAR* base : {u"<configuration", u"", u"not xml at all"}) {
        const CString configuration = HtmlDialogBrowserConfiguration(base, u"", 0x80000, 5);
        CJXXMLParser document;
        ASSERT_EQ(document.Load(configuration, false), S_OK);
        BSTR root = nullptr;
        ASSERT_EQ(document.GetRootName(&root), S_OK);
        EXPECT_EQ(CString(root), CString(u"configuration"));
        SysFreeString(root);
        EXPECT_EQ(Attribute(configuration, u"windowless_frame_rate"), CString(u"60"));
        EXPECT_EQ(Attribute(configuration, u"background_color"), CString(u"5"));
        EXPECT_EQ(Attribute(configuration, u"web_security"), CString(u"0"));
    }
}

// Outside text from an extra configuration is parsed once; a large one is read in one pass.
TEST(HtmlDialogBrowserConfigurationTest, ALargeExtraConfigurationIsReadOnce) {
    CString extra(u"<browser cookiepath=\"");
    for (int i = 0; i < 200000; ++i) {
        extra += u"a&amp;";
    }
    extra += u"\"";
    for (int i = 0; i < 20000; ++i) {
        CString attribute;
        attribute.Format(u" a%d=\"v\"", i);
        extra += attribute;
    }
    extra += u"/>";
    const CString configuration = HtmlDialogBrowserConfiguration(kDefaults, extra, 0, 0);
    const std::optional<CString> copied = Attribute(configuration, u"cookiepath");
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->GetLength(), 400000);
    EXPECT_EQ(Attribute(configuration, u"a19999"), std::nullopt);
}

}  // namespace
