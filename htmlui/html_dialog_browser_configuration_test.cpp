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
        const CString configuration =
            HtmlDialogBrowserConfiguration(kDefaults, u"", nullptr, 0, 0, c.flags, 0);
        EXPECT_EQ(Attribute(configuration, u"windowless_frame_rate"), CString(c.frameRate));
        EXPECT_EQ(Attribute(configuration, u"exclusivezoom"), CString(c.exclusiveZoom));
    }
}

TEST(HtmlDialogBrowserConfigurationTest, TheBackgroundColourIsItsUnsignedDecimal) {
    const CString configuration =
        HtmlDialogBrowserConfiguration(kDefaults, u"", nullptr, 0, 0, 0, 0x00FF0000);
    EXPECT_EQ(Attribute(configuration, u"background_color"), CString(u"16711680"));
}

// Only the cookie settings the extra configuration names are copied.
TEST(HtmlDialogBrowserConfigurationTest, OnlyPresentExtraAttributesAreCopied) {
    const CString configuration = HtmlDialogBrowserConfiguration(
        kDefaults, u"<browser cookiepath=\"C:\\jar\" zoom=\"2\"/>", nullptr, 0, 0, 0, 0);
    EXPECT_EQ(Attribute(configuration, u"cookiepath"), CString(u"C:\\jar"));
    EXPECT_EQ(Attribute(configuration, u"cookiepersist"), std::nullopt);
    EXPECT_EQ(Attribute(configuration, u"localrequestctx"), std::nullopt);
    EXPECT_EQ(Attribute(configuration, u"zoom"), std::nullopt);
}

TEST(HtmlDialogBrowserConfigurationTest, DefaultsThatDoNotParseAreLeftAsTheyAre) {
    EXPECT_EQ(HtmlDialogBrowserConfiguration(u"<configuration", u"", nullptr, 0, 0, 0x80000, 5),
              CString(u"<configuration"));
}

}  // namespace
