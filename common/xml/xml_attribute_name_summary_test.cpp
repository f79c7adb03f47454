#include "common/xml/xml_attribute_name_summary.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "common/xml/field_name_view.h"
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

// ` n0="0" n1="1" ...`: `count` attributes named after `prefix`.
std::string NumberedAttributes(const char* prefix, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += " " + NumberedName(prefix, i) + "=\"" + std::to_string(i) + "\"";
    }
    return text;
}

// `<r n0="0" n1="1" ...>` with `count` attributes named after `prefix`, then `extra`.
std::string ElementText(const char* prefix, int count, const std::string& extra = {}) {
    return "<r" + NumberedAttributes(prefix, count) + extra + "/>";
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

// A new summary does not clear what the ones before put in, it takes a new mark; the marks come
// round again after a few hundred summaries. However many came between, names of an element
// summarised long ago must not look present on the element summarised now.
TEST_F(XmlAttributeNameSummaryTest, NamesOfEarlierSummariesNeverLookPresent) {
    Load(ElementText("earlier_", kItemAttributes));
    pugi::xml_document later;
    ASSERT_TRUE(later.load_string(ElementText("later_", kItemAttributes).c_str()));
    for (int round = 0; round < 3 * 256; ++round) {
        m_summary.Build(later.document_element());
        int lookedPresent = 0;
        for (int i = 0; i < kItemAttributes; ++i) {
            if (m_summary.MayHold(Utf8ToUtf16(NumberedName("earlier_", i)))) {
                ++lookedPresent;
            }
        }
        ASSERT_LT(lookedPresent, kItemAttributes / 10) << round;
        ASSERT_TRUE(m_summary.MayHold(u"later_7")) << round;
    }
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

// A loaded table's element of more than a scan's worth of attributes is summarised on its first
// search, whichever name that asks for. Each lookup, the first or a later one, must give what
// pugixml gives for the same text: names of every length (the summary reads the ends of a name,
// all of a short one), names beyond ASCII (whose UTF-8 and UTF-16 lengths differ), a repeated
// name (the first counts), and absent names the summary cannot rule out because they share a
// present name's length and ends.
TEST(XmlAttributeNameSummaryDomTest, LookupsOnLoadedElementsGiveWhatPugixmlGives) {
    const std::string special =
        " a=\"1\" ab=\"2\" abc=\"3\" abcd=\"4\" abcde=\"5\" abcdXwxyz=\"6\" \xC3\xA9=\"7\""
        " x\xC3\xA9y=\"8\" \xE2\x82\xAC"
        "euro=\"9\" dup=\"first\" dup=\"second\"";
    const std::u16string lookups[] = {
        u"a",
        u"ab",
        u"abc",
        u"abcd",
        u"abcde",
        u"abcdXwxyz",
        u"\u00e9",
        u"x\u00e9y",
        u"\u20aceuro",
        u"dup",
        u"n0",
        u"n9",
        // Absent:
        u"abcdYwxyz",
        u"abcdwxyz",
        u"abcdXXwxyz",
        u"b",
        u"ba",
        u"abd",
        u"abce",
        u"Abcd",
        u"\u00e8",
        u"x\u00e8y",
        u"xey",
        u"\u20ac",
        u"euro",
        u"n",
        u"n99999",
        u"dupe",
        u"",
        std::u16string(u"a\0", 2),
    };
    // Around the scan limit and at an item's size; the special names first or last.
    for (const int numbered : {4, 5, 6, kItemAttributes}) {
        for (const bool specialFirst : {true, false}) {
            const std::string numberedText = NumberedAttributes("n", numbered);
            const std::string element =
                "<r" + (specialFirst ? special + numberedText : numberedText + special) + "/>";
            pugi::xml_document reference;
            ASSERT_TRUE(reference.load_string(element.c_str()));
            for (const std::u16string& first : lookups) {
                // Each first lookup on a fresh document, then all of them.
                const DocumentPtr document = ParseDocument(Utf8ToUtf16(element));
                const Node loaded = document->DocumentElement();
                std::vector<std::u16string> order{first};
                order.insert(order.end(), std::begin(lookups), std::end(lookups));
                for (const std::u16string& name : order) {
                    const pugi::xml_attribute expected =
                        name.find(u'\0') == std::u16string::npos
                            ? reference.document_element().attribute(Utf16ToUtf8(name).c_str())
                            : pugi::xml_attribute();
                    const Node found = loaded.Attribute(name);
                    ASSERT_EQ(found.IsNull(), expected.empty())
                        << Utf16ToUtf8(name) << " after " << Utf16ToUtf8(first) << ", " << numbered
                        << " numbered";
                    if (found) {
                        EXPECT_EQ(found.Text(), Utf8ToUtf16(expected.value())) << Utf16ToUtf8(name);
                    }
                }
            }
        }
    }
}

// Items of a list that repeat their previous sibling's names take over its summary; any other
// is summarised for itself. Each item's lookups, a field it lacks first (which summarises it),
// then each of its names and a few it lacks, must give what pugixml gives.
TEST(XmlAttributeNameSummaryDomTest, ItemsShareASummaryOnlyWhenTheyRepeatTheNames) {
    const std::string same = NumberedAttributes("n", kItemAttributes);
    std::string renamed = same;
    renamed.replace(renamed.find(" n75="), 5, " q75=");
    const std::string swapped =
        NumberedAttributes("n", kItemAttributes - 2) + " n149=\"149\" n148=\"148\"";
    const std::string items[] = {
        same,
        same,  // repeats the first
        NumberedAttributes("m", kItemAttributes),  // as many names, other ones
        same,
        renamed,  // one name differs
        same,
        same,
        same,  // after a comment
        swapped,
        same + " extra=\"1\"",
        same,
    };
    std::string text = "<d>";
    for (std::size_t i = 0; i < std::size(items); ++i) {
        text += (i == 7 ? "<!--c-->" : "") + std::string("<r") + items[i] + "/>";
    }
    text += "</d>";
    pugi::xml_document reference;
    ASSERT_TRUE(reference.load_string(text.c_str()));
    const DocumentPtr document = ParseDocument(Utf8ToUtf16(text));
    Node item = document->DocumentElement().ChildElement(u"r");
    pugi::xml_node expectedItem = reference.document_element().child("r");
    std::vector<std::string> names = {"absent", "q75", "m3", "extra", "n"};
    for (int i = 0; i < kItemAttributes; ++i) {
        names.push_back(NumberedName("n", i));
    }
    for (std::size_t i = 0; i < std::size(items); ++i) {
        ASSERT_TRUE(item) << i;
        for (const std::string& name : names) {
            AttributeCursor own;
            std::string_view value;
            const bool found = item.FieldValue(Utf8ToUtf16(name).c_str(), own, value);
            const pugi::xml_attribute expected = expectedItem.attribute(name.c_str());
            ASSERT_EQ(found, !expected.empty()) << name << " on item " << i;
            if (found) {
                EXPECT_EQ(value, expected.value()) << name << " on item " << i;
            }
        }
        item = item.NextSiblingElement(u"r");
        expectedItem = expectedItem.next_sibling("r");
    }
}

// Names crafted to share one key: every name of a large element and every absent name asked
// for has the same length and ends. The summary cannot rule any out, so each lookup is searched;
// those searches are budgeted and then the element is indexed, so that many lookups on a large
// element stay linear (quadratic work would not end in the test's time).
TEST(XmlAttributeNameSummaryDomTest, NamesCraftedToShareAKeyStayLinear) {
    constexpr int kAttributes = 100000;
    const auto name = [](int i) {
        std::string digits = std::to_string(i);
        return "keyX" + std::string(7 - digits.size(), '0') + digits + "Xend";
    };
    std::string text = "<r";
    for (int i = 0; i < kAttributes; ++i) {
        text += " " + name(2 * i) + "=\"" + std::to_string(i) + "\"";
    }
    text += "/>";
    const DocumentPtr document = ParseDocument(Utf8ToUtf16(text));
    const Node root = document->DocumentElement();
    for (int i = 0; i < kAttributes; ++i) {
        ASSERT_FALSE(root.Attribute(Utf8ToUtf16(name(2 * i + 1)))) << i;
    }
    for (int i = kAttributes - 1; i >= 0; i -= 97) {
        ASSERT_EQ(root.Attribute(Utf8ToUtf16(name(2 * i))).Text(), Utf8ToUtf16(std::to_string(i)));
    }
    // The same through a record's literal field name, one the element lacks, looked up again and
    // again with a cursor of its own as a record looks up a field likely absent, on a document of
    // its own.
    const DocumentPtr again = ParseDocument(Utf8ToUtf16(text));
    const Node element = again->DocumentElement();
    constexpr FieldNameView kAbsent(u"keyX0000001Xend");
    ASSERT_EQ(Utf16ToUtf8(kAbsent.Text()), name(1));
    for (int i = 0; i < kAttributes; ++i) {
        AttributeCursor own;
        std::string_view value;
        ASSERT_FALSE(element.FieldValue(kAbsent, own, value)) << i;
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
