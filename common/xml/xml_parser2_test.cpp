#include "common/xml/xml_parser2.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

TEST(XmlParser2Test, SetValueIntWritesPlainDecimal) {
    struct Case {
        std::int64_t value;
        const char16_t* text;
    };
    const Case ints[] = {{0, u"0"}, {-5, u"-5"}, {1234567, u"1234567"}, {INT_MIN, u"-2147483648"}};
    const Case int64s[] = {
        {INT64_MAX, u"9223372036854775807"},
        {INT64_MIN, u"-9223372036854775808"},
        {-1234567890123, u"-1234567890123"},
    };
    CJXXMLParser2 xml;
    ASSERT_EQ(xml.LoadXml(u"<object/>"), S_OK);
    for (const Case& c : ints) {
        ASSERT_EQ(xml.SetValueInt(u"params\\v", static_cast<int>(c.value)), S_OK);
        EXPECT_EQ(xml.GetValueString(u"params\\v", nullptr), c.text);
    }
    for (const Case& c : int64s) {
        ASSERT_EQ(xml.SetValueInt64(u"params\\v", c.value), S_OK);
        EXPECT_EQ(xml.GetValueString(u"params\\v", nullptr), c.text);
    }
    EXPECT_EQ(xml.SetValueInt(nullptr, 1), E_POINTER);
}

TEST(XmlParser2Test, ReadsGiveTheValueOrTheDefaultAndLeaveTheOutOnFailure) {
    CJXXMLParser2 xml;
    ASSERT_EQ(xml.LoadXml(u"<r id=\"7\"><b>t<c>u</c></b></r>"), S_OK);
    CString value = u"before";
    EXPECT_EQ(xml.GetValue(u"id", value, u"d"), S_OK);
    EXPECT_EQ(value, u"7");
    EXPECT_EQ(xml.GetValue(u"missing", value, u"d"), S_FALSE);
    EXPECT_EQ(value, u"d");
    EXPECT_EQ(xml.GetValue(u"missing", value, nullptr), S_FALSE);
    EXPECT_EQ(value, u"");
    value = u"before";
    EXPECT_EQ(xml.GetValue(nullptr, value, u"d"), E_POINTER);
    EXPECT_EQ(value, u"before");

    EXPECT_EQ(xml.GetValueString(u"missing", u"d"), u"d");
    EXPECT_EQ(xml.GetValueString(nullptr, u"d"), u"") << "a failed read gives empty text";
    EXPECT_EQ(xml.GetTextString(u"b", u"d"), u"tu");
    EXPECT_EQ(xml.GetTextString(u"x", u"d"), u"d");

    CString node = u"before";
    EXPECT_EQ(xml.GetNodeXmlString(u"b\\c", true, node, u"<none/>"), S_OK);
    EXPECT_EQ(node, u"<c>u</c>");
    EXPECT_EQ(xml.GetNodeXmlString(u"channel 3", true, node, u"<channel />"), S_FALSE);
    EXPECT_EQ(node, u"<channel />");
    node = u"before";
    EXPECT_EQ(xml.GetNodeXmlString(nullptr, true, node, u"<channel />"), E_POINTER);
    EXPECT_EQ(node, u"before");
}

TEST(XmlParser2Test, WritesGoToTheOwnedParser) {
    CJXXMLParser2 xml;
    CString text = u"before";
    EXPECT_EQ(xml.GetXml(text), E_UNEXPECTED);
    EXPECT_EQ(text, u"before") << "set only on success";

    ASSERT_EQ(xml.CreateNew(u"object", nullptr), S_OK);
    EXPECT_EQ(xml.EnsureElement(u"bitmapinfoheader"), S_OK);
    EXPECT_EQ(xml.SetValue(u"params\\width", u"640"), S_OK);
    EXPECT_EQ(xml.SetText(u"data", u"d"), S_OK);
    EXPECT_EQ(xml.AppendXml(u"audio", u"<dev n=\"1\"/>"), S_OK);
    EXPECT_EQ(xml.AppendXml(u"audio", u"<dev n=\"2\"/>"), S_OK);
    EXPECT_EQ(xml.CountElements(u"audio\\dev"), 2u);
    ASSERT_EQ(xml.GetXml(text), S_OK);
    EXPECT_EQ(text,
              u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><object><bitmapinfoheader/>"
              u"<params width=\"640\"/><data>d</data><audio><dev n=\"1\"/><dev n=\"2\"/></audio>"
              u"</object>");

    EXPECT_EQ(xml.LoadXml(u"<broken"), E_INVALIDARG);
    EXPECT_EQ(xml.LoadXml(nullptr), E_POINTER);
    EXPECT_EQ(xml.parser.GetXml(nullptr), E_POINTER);
}

}  // namespace
