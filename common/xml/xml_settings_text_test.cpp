#include "common/xml/xml_settings_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/convert.h"

namespace {

TEST(XmlSettingsTextTest, AnElementTextIsOneElementOfItsName) {
    struct Case {
        std::u16string text;
        HRESULT result;
        std::u16string xml;
    };
    const Case cases[] = {
        {u"", S_OK, u""},
        {u"<graphcontrol  debuggraph='1' log=\"1\" ><x a='&lt;'/></graphcontrol>", S_OK,
         u"<graphcontrol debuggraph=\"1\" log=\"1\"><x a=\"&lt;\"/></graphcontrol>"},
        {u"<audio wasapi=\"default\"/>", E_INVALIDARG, u"kept"},  // another name
        {u"<graphcontrol>", E_INVALIDARG, u"kept"},
        // A text that closes what it is put into and opens elements of its own.
        {u"<graphcontrol/></configure><configure><source type=\"live\"/>", E_INVALIDARG, u"kept"},
        {u"<graphcontrol/><source type=\"live\"/>", E_INVALIDARG, u"kept"},
    };
    for (const Case& c : cases) {
        CString xml = u"kept";
        EXPECT_EQ(ParseXmlElementText(c.text, u"graphcontrol", xml), c.result)
            << Utf16ToUtf8(c.text);
        EXPECT_EQ(xml.str(), c.xml) << Utf16ToUtf8(c.text);
    }
    // Without a name any one element will do, but still only one.
    CString xml;
    EXPECT_EQ(ParseXmlElementText(u"<d wasapi=\"x\"></d>", u"", xml), S_OK);
    EXPECT_EQ(xml, u"<d wasapi=\"x\"/>");
    EXPECT_EQ(ParseXmlElementText(u"<d/></target><source/>", u"", xml), E_INVALIDARG);
}

TEST(XmlSettingsTextTest, AFragmentTextIsARunOfElements) {
    struct Case {
        std::u16string text;
        HRESULT result;
        std::u16string xml;
    };
    const Case cases[] = {
        {u"", S_OK, u""},
        {u"<format subtype='{1}'/> text <format subtype='{2}'></format>", S_OK,
         u"<format subtype=\"{1}\"/><format subtype=\"{2}\"/>"},
        {u"<format>", E_INVALIDARG, u"kept"},
        // The fragment cannot end the element that holds it.
        {u"</fragment><effect id=\"x\"/><fragment>", E_INVALIDARG, u"kept"},
        {u"<?xml version=\"1.0\"?><format/>", E_INVALIDARG, u"kept"},
    };
    for (const Case& c : cases) {
        CString xml = u"kept";
        EXPECT_EQ(ParseXmlFragmentText(c.text, xml), c.result) << Utf16ToUtf8(c.text);
        EXPECT_EQ(xml.str(), c.xml) << Utf16ToUtf8(c.text);
    }
}

TEST(XmlSettingsTextTest, ALargeFragmentIsReadInOnePass) {
    std::u16string text;
    for (int i = 0; i < 50000; ++i) {
        text += u"<format subtype=\"{43594448-0000-0010-8000-00AA00389B71}\"/>";
    }
    CString xml;
    ASSERT_EQ(ParseXmlFragmentText(text, xml), S_OK);
    const std::u16string_view written =
        u"<format subtype=\"{43594448-0000-0010-8000-00AA00389B71}\"/>";
    EXPECT_EQ(xml.GetLength(), 50000 * static_cast<int>(written.size()));
}

}  // namespace
