#include "common/xml/field_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "common/xml/xml_document_test_support.h"
#include "common/xml/xml_dom.h"
#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

// Two tables of fields as records hold them: names of each kind (plain, with a suffix after a
// colon, beyond ASCII), read in their order.
constexpr FieldNameView kFields[]{u"a", u"b", u"c", u"d", u"e:1", u"\u00e9t\u00e9", u"f"};
constexpr FieldNameView kOtherFields[]{u"f", u"d", u"b", u"g"};

const FieldNameView& NameAt(const void* fields, std::size_t index) {
    return static_cast<const FieldNameView*>(fields)[index];
}

constexpr const char* kNone = "(none)";

// What looking the fields up in their order with one cursor finds on `element`.
std::vector<std::string> LookedUp(const Node& element, std::span<const FieldNameView> fields) {
    AttributeCursor cursor;
    std::vector<std::string> found;
    found.reserve(fields.size());
    for (const FieldNameView& field : fields) {
        std::string_view text;
        found.emplace_back(element.FieldValue(field, cursor, text) ? std::string(text) : kNone);
    }
    return found;
}

// What the layout of the fields on `element` finds.
std::vector<std::string> LaidOut(const Node& element, std::span<const FieldNameView> fields) {
    AttributeCursor cursor;
    LaidOutFields laidOut;
    EXPECT_TRUE(element.LayFields(fields.data(), fields.size(), &NameAt, cursor, laidOut));
    std::vector<std::string> found;
    found.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string_view text;
        found.emplace_back(laidOut.Text(i, text) ? std::string(text) : kNone);
    }
    return found;
}

std::vector<Node> Items(const DocumentPtr& document) {
    std::vector<Node> items;
    for (Node item = document->DocumentElement().ChildElement(u"item"); item;
         item = item.NextSiblingElement(u"item")) {
        items.push_back(item);
    }
    return items;
}

// Items that repeat the names of the one before them, and items that change them in every way,
// with text and comments between some.
const char16_t kList[] =
    u"<list>"
    u"<item a='1' b='2' c='3' d='4' e='5' \u00e9t\u00e9='6' f='7'/>"
    u"<item a='11' b='12' c='13' d='14' e='15' \u00e9t\u00e9='16' f='17'/>"
    u"<item a='21' b='22' c='23' d='24' e='25' \u00e9t\u00e9='26' f='27'/>"
    u"<item a='31' c='33' b='32' d='34' e='35' \u00e9t\u00e9='36' f='37'/>"
    u"<item a='41' b='42' c='43' d='44' e='45' \u00e9t\u00e9='46' f='47' g='48'/>"
    u"<item a='51' b='52' c='53' d='54' e='55' \u00e9t\u00e9='56' f='57' g='58'/>"
    u"<item a='61' b='62' c='63' d='64' e='65' \u00e9t\u00e9='66'/>"
    u"<item z='70' a='71' b='72' c='73' d='74' e='75' \u00e9t\u00e9='76'/>"
    u"<item b='81' a='82' b='83' f='84' a='85'/>"
    u"<item b='91' a='92' b='93' f='94' a='95'/>"
    u"<item/>"
    u"<item/>"
    u"<item A='1' B='2' f='3'/>"
    u"text"
    u"<item A='4' B='5' f='6'/>"
    u"<!-- a comment -->"
    u"<item A='7' B='8' f='9'/>"
    u"<other a='1' b='2' f='3'/>"
    u"<item a='1' b='2' f='3'/>"
    u"</list>";

// Each table's fields laid out on an item are the attributes their lookups in table order find,
// whichever items were laid out before: the next one, one further, the same again, an earlier
// one, or an item read with the other table between.
TEST(FieldLayoutTest, LaidOutFieldsAreWhatLookupsInTableOrderFind) {
    const DocumentPtr document = ParseDocument(kList);
    const std::vector<Node> items = Items(document);
    ASSERT_EQ(items.size(), 16u);
    std::vector<std::pair<std::string, std::vector<std::size_t>>> orders{
        {"every item", {}}, {"every other item", {}}, {"backwards", {}}, {"each twice", {}}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        orders[0].second.push_back(i);
        if (i % 2 == 0) {
            orders[1].second.push_back(i);
        }
        orders[2].second.push_back(items.size() - 1 - i);
        orders[3].second.insert(orders[3].second.end(), {i, i});
    }
    for (const auto& [order, indexes] : orders) {
        for (const bool bothTables : {false, true}) {
            for (const std::size_t index : indexes) {
                EXPECT_EQ(LaidOut(items[index], kFields), LookedUp(items[index], kFields))
                    << order << ", item " << index;
                if (bothTables) {
                    EXPECT_EQ(LaidOut(items[index], kOtherFields),
                              LookedUp(items[index], kOtherFields))
                        << order << ", item " << index;
                }
            }
        }
    }
}

// After the layout, the lookups on its cursor go on from the last attribute it found.
TEST(FieldLayoutTest, LookupsAfterALayoutFindTheAttributesAfterIt) {
    const DocumentPtr document = ParseDocument(u"<list><item a='1' b='2' x='3' a='4'/></list>");
    const Node item = Items(document).front();
    AttributeCursor cursor;
    LaidOutFields laidOut;
    ASSERT_TRUE(item.LayFields(kFields, std::size(kFields), &NameAt, cursor, laidOut));
    std::string_view text;
    ASSERT_TRUE(item.FieldValue(u"x", cursor, text));
    EXPECT_EQ(text, "3");
    ASSERT_TRUE(item.FieldValue(u"a", cursor, text));
    EXPECT_EQ(text, "4");
}

// A document loaded again has other elements at the same rows: the layouts found on the old
// ones are gone.
TEST(FieldLayoutTest, LayoutsGoWithTheTextTheyWereFoundIn) {
    const DocumentPtr document =
        ParseDocument(u"<list><item a='1' b='2'/><item a='3' b='4'/></list>");
    EXPECT_EQ(LaidOut(Items(document).front(), kFields)[0], "1");
    ASSERT_EQ(document->LoadXml(u"<list><item b='5' a='6'/><item b='7' a='8'/></list>"), S_OK);
    const std::vector<std::string> second = LaidOut(Items(document).back(), kFields);
    EXPECT_EQ(second[0], "8");
    EXPECT_EQ(second[1], "7");
}

// Only the elements of a loaded table are laid out; a document turned into a tree is read by
// name.
TEST(FieldLayoutTest, OnlyElementsOfALoadedTableAreLaidOut) {
    const DocumentPtr document = ParseDocument(u"<list><item a='1'/></list>");
    const Node item = Items(document).front();
    AttributeCursor cursor;
    LaidOutFields laidOut;
    EXPECT_FALSE(
        item.Attribute(u"a").LayFields(kFields, std::size(kFields), &NameAt, cursor, laidOut));
    EXPECT_FALSE(
        document->AsNode().LayFields(kFields, std::size(kFields), &NameAt, cursor, laidOut));
    ASSERT_TRUE(item.LayFields(kFields, std::size(kFields), &NameAt, cursor, laidOut));
    ASSERT_EQ(document->DocumentElement().SetAttribute(u"changed", u"1"), S_OK);
    EXPECT_FALSE(item.LayFields(kFields, std::size(kFields), &NameAt, cursor, laidOut));
    EXPECT_EQ(LookedUp(item, kFields)[0], "1");
}

// Long lists: one whose items all repeat the names, and one whose items change them one after
// another, so that every item is laid out afresh. Each item is read once with a table of fields
// of which a fifth are missing.
TEST(FieldLayoutTest, LongListsAreLaidOutItemByItem) {
    constexpr int kItems = 5000;
    constexpr int kNames = 40;
    std::vector<std::u16string> names;
    for (int n = 0; n < kNames + kNames / 4; ++n) {
        names.push_back(u"name" + Utf8ToUtf16(std::to_string(n)));
    }
    std::vector<FieldNameView> fields;
    for (const std::u16string& name : names) {
        fields.emplace_back(name.c_str());
    }
    for (const bool changing : {false, true}) {
        std::u16string text = u"<list>";
        for (int i = 0; i < kItems; ++i) {
            const std::u16string value = Utf8ToUtf16(std::to_string(i));
            text += u"<item";
            for (int n = 0; n < kNames; ++n) {
                // A changing item swaps two of its names with the item before.
                const int name = changing && i % 2 == 1 && n < 2 ? 1 - n : n;
                text.append(u" ").append(names[name]).append(u"='").append(value).append(u"'");
            }
            text += u"/>";
        }
        text += u"</list>";
        const DocumentPtr document = ParseDocument(text);
        int item = 0;
        std::vector<std::string> expected(fields.size(), kNone);
        for (const Node& element : Items(document)) {
            std::fill_n(expected.begin(), kNames, std::to_string(item));
            ASSERT_EQ(LaidOut(element, fields), expected) << "item " << item;
            ++item;
        }
        EXPECT_EQ(item, kItems);
    }
}

}  // namespace
}  // namespace haldor::xml
