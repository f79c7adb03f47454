#include "common/xml/xml_attribute_name_summary.h"

#include <gtest/gtest.h>

#include <string>

#include "common/xml/xml_document_test_support.h"
#include "common/xml/xml_dom.h"
#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

// As many attributes as an item element has.
constexpr int kItemAttributes = 150;

std::string NumberedName(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// `<r n0="0" n1="1" ...>` with `count` attributes named after `prefix`, then `extra`.
std::string ElementText(const char* prefix, int count, const std::string& extra = {}) {
    std::string text = "<r";
    for (int i = 0; i < count; ++i) {
        text += " " + NumberedName(prefix, i) + "=\"" + std::to_string(i) + "\"";
    }
    return text + extra + "/>";
}

class XmlAttributeNameSummaryTest : public ::testing::Test {
protected:
    void Load(const std::string& text) {
        ASSERT_TRUE(m_document.load_buffer(text.data(), text.size()));
        m_element = m_document.document_element();
        m_summary.Build(m_element);
        ASSERT_TRUE(m_summary.Covers(m_element.internal_object()));
    }

    pugi::xml_document m_document;
    pugi::xml_node m_element;
    XmlAttributeNameSummary m_summary;
};

TEST_F(XmlAttributeNameSummaryTest, HoldsEveryNameTheElementHas) {
    const std::string longName(100, 'q');
    Load(ElementText(
        "field_", kItemAttributes,
        " \xC3\xA9t\xC3\xA9=\"s\" " + longName + "=\"l\" camera_left_x_position=\"c\""));
    for (int i = 0; i < kItemAttributes; ++i) {
        EXPECT_TRUE(m_summary.MayHold(Utf8ToUtf16(NumberedName("field_", i)))) << i;
    }
    EXPECT_TRUE(m_summary.MayHold(u"\u00e9t\u00e9")) << "stored as UTF-8, asked as UTF-16";
    EXPECT_TRUE(m_summary.MayHold(Utf8ToUtf16(longName))) << "longer than the narrowing buffer";
    EXPECT_TRUE(m_summary.MayHold(u"camera_left_x_position"));
}

// The point of the summary: nearly every name an item element lacks is ruled out without a
// search, names alike in their first and last bytes included.
TEST_F(XmlAttributeNameSummaryTest, RulesOutNearlyEveryNameTheElementLacks) {
    Load(ElementText("field_", kItemAttributes));
    int lookedPresent = 0;
    constexpr int kAbsent = 2000;
    for (int i = 0; i < kAbsent; ++i) {
        // Same first eight bytes as the present names, and the same length for some.
        if (m_summary.MayHold(Utf8ToUtf16(NumberedName("field_", kItemAttributes + i)))) {
            ++lookedPresent;
        }
    }
    EXPECT_LT(lookedPresent, kAbsent / 20);
}

TEST_F(XmlAttributeNameSummaryTest, TakesInAttributesAppendedToItsElementOnly) {
    Load(ElementText("a", 20));
    pugi::xml_document other;
    other.append_child("o");
    m_summary.Appended(other.first_child().internal_object(), "from_elsewhere");
    EXPECT_FALSE(m_summary.MayHold(u"from_elsewhere"));
    m_summary.Appended(m_element.internal_object(), "appended_later");
    EXPECT_TRUE(m_summary.MayHold(u"appended_later"));
    m_summary.Forget();
    EXPECT_FALSE(m_summary.Covers(m_element.internal_object()));
}

// Names that look present although they are not cost searches; those may pass the element a few
// times in all, then the caller is told to index it, so crafted names cannot make lookups cost
// the element's size each.
TEST_F(XmlAttributeNameSummaryTest, SearchesForNamesItCannotRuleOutAreBudgeted) {
    constexpr int kCount = 40;
    Load(ElementText("a", kCount));
    int searches = 0;
    while (!m_summary.SpendScan(kCount)) {
        ++searches;
        ASSERT_LT(searches, 100);
    }
    EXPECT_GE(searches, 2);
    EXPECT_LE(searches, 8);
    m_summary.Build(m_element);
    EXPECT_FALSE(m_summary.SpendScan(kCount)) << "a new summary has a new budget";
}

// ---- Through the DOM ----

// A large element summarised by a miss must still find everything it has, in any order, and
// what is written to it afterwards.
TEST(XmlAttributeNameSummaryDomTest, AMissedNameOnALargeElementLeavesEveryLookupExact) {
    const DocumentPtr document =
        ParseDocument(Utf8ToUtf16("<d>" + ElementText("a", kItemAttributes) + "<s/></d>"));
    const Node element = document->DocumentElement().ChildElement(u"r");
    const Node small = document->DocumentElement().ChildElement(u"s");
    AttributeCursor cursor;
    std::string_view value;
    // A record's read: fields in order, some of them absent, then one out of order.
    for (int i = 0; i < kItemAttributes; i += 7) {
        ASSERT_TRUE(element.AttributeValue(Utf8ToUtf16(NumberedName("a", i)), cursor, value));
        EXPECT_EQ(value, std::to_string(i));
        EXPECT_FALSE(element.AttributeValue(Utf8ToUtf16(NumberedName("b", i)), cursor, value));
    }
    EXPECT_TRUE(element.Attribute(u"a3"));
    // Written after the summary was made: found, on this element only.
    ASSERT_EQ(element.SetAttribute(u"b7", u"late"), S_OK);
    EXPECT_EQ(element.Attribute(u"b7").Text(), u"late");
    EXPECT_FALSE(small.Attribute(u"b7"));
    ASSERT_EQ(small.SetAttribute(u"c1", u"small"), S_OK);
    EXPECT_FALSE(element.Attribute(u"c1"));
    // Many names the element lacks, then every name it has.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(element.Attribute(Utf8ToUtf16(NumberedName("a", kItemAttributes + i))));
    }
    for (int i = kItemAttributes - 1; i >= 0; --i) {
        ASSERT_TRUE(element.Attribute(Utf8ToUtf16(NumberedName("a", i)))) << i;
    }
}

// A document reloaded into the same Document may put a new element where the summarised one
// was; the summary must not answer for it.
TEST(XmlAttributeNameSummaryDomTest, AReloadForgetsTheSummary) {
    const DocumentPtr document = ParseDocument(Utf8ToUtf16(ElementText("a", 40)));
    EXPECT_FALSE(document->DocumentElement().Attribute(u"b1"));
    ASSERT_EQ(document->LoadXml(Utf8ToUtf16(ElementText("b", 40))), S_OK);
    EXPECT_TRUE(document->DocumentElement().Attribute(u"b1"));
}

}  // namespace
}  // namespace haldor::xml
