#include "common/xml/serialize_list.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "platform/com/com_object.h"
#include "platform/text/convert.h"

namespace {

CXMLSerializeNode ReadListRoot(const CString& xml) {
    return ReadRoot(xml, u"s");
}
CXMLSerializeNode WriteListRoot() {
    return WriteRoot(u"s");
}

// An element record whose exchange fails for the x value 13, in either direction.
constexpr INT kFailingX = 13;

class ItemRecord : public CXMLSerializable {
public:
    ItemRecord() = default;
    ItemRecord(const char16_t* name, INT x) : name(name), x(x) {}

    bool ExchangeXml(CXMLSerializeNode& node) override {
        node.ExchangeField(u"name", NODE_ATTRIBUTE, name, CString(u"unnamed"));
        node.ExchangeField(u"x", NODE_ATTRIBUTE, x, -1);
        return x != kFailingX;
    }

    CString name = u"constructed";
    INT x = 0;
    int tag = 0;  // not persisted: tells a kept record from a new one
};

std::vector<std::pair<CString, INT>> Contents(const auto& records) {
    std::vector<std::pair<CString, INT>> contents;
    for (const auto& record : records) {
        contents.emplace_back(record.name, record.x);
    }
    return contents;
}

using NameAndX = std::vector<std::pair<CString, INT>>;

// ---- Value lists ----

TEST(SerializeListTest, ValueListsRoundTripInDocumentOrderWithoutAWrappingElement) {
    std::vector<ItemRecord> items{{u"a", 1}, {u"b", 2}, {u"c", 3}};
    CXMLSerializeNode w = WriteListRoot();
    ASSERT_TRUE(w.ExchangeList(u"item", items));
    const CString xml = w.GetDocumentXml();
    EXPECT_EQ(xml,
              u"<s><item name=\"a\" x=\"1\"/><item name=\"b\" x=\"2\"/>"
              u"<item name=\"c\" x=\"3\"/></s>");

    std::vector<ItemRecord> vector;
    std::list<ItemRecord> list;
    CXMLSerializeNode r = ReadListRoot(xml);
    ASSERT_TRUE(r.ExchangeList(u"item", vector));
    ASSERT_TRUE(r.ExchangeList(u"item", list));
    const NameAndX expected{{u"a", 1}, {u"b", 2}, {u"c", 3}};
    EXPECT_EQ(Contents(vector), expected);
    EXPECT_EQ(Contents(list), expected);
}

TEST(SerializeListTest, ItemElementsAreFoundAmongOtherChildren) {
    CXMLSerializeNode r = ReadListRoot(
        u"<s>text<item name=\"a\"/><preset name=\"p\"/><!--c--><item name=\"b\"/>"
        u"<items name=\"no\"/><item name=\"c\"><item name=\"nested\"/></item></s>");
    std::list<ItemRecord> list;
    ASSERT_TRUE(r.ExchangeList(u"item", list));
    EXPECT_EQ(Contents(list), (NameAndX{{u"a", -1}, {u"b", -1}, {u"c", -1}}));
}

TEST(SerializeListTest, AVectorIsResizedKeepingItsFirstRecordsALinkedListIsRefilled) {
    const CString xml = u"<s><item name=\"n0\" x=\"7\"/><item x=\"8\"/></s>";
    std::vector<ItemRecord> vector(5);
    std::list<ItemRecord> list(5);
    for (ItemRecord& record : vector) {
        record.tag = 1;
    }
    for (ItemRecord& record : list) {
        record.tag = 1;
    }
    CXMLSerializeNode r = ReadListRoot(xml);
    ASSERT_TRUE(r.ExchangeList(u"item", vector));
    ASSERT_TRUE(r.ExchangeList(u"item", list));

    const NameAndX expected{{u"n0", 7}, {u"unnamed", 8}};
    EXPECT_EQ(Contents(vector), expected);
    EXPECT_EQ(Contents(list), expected);
    EXPECT_EQ(vector[0].tag, 1) << "the vector keeps its first records";
    EXPECT_EQ(vector[1].tag, 1);
    EXPECT_EQ(list.front().tag, 0) << "the linked list is made anew";
}

TEST(SerializeListTest, AFailingElementStopsTheListWhichKeepsItsLength) {
    std::vector<ItemRecord> vector;
    CXMLSerializeNode r = ReadListRoot(
        u"<s><item name=\"a\" x=\"1\"/><item x=\"13\"/><item name=\"c\" x=\"3\"/></s>");
    EXPECT_FALSE(r.ExchangeList(u"item", vector));
    EXPECT_EQ(Contents(vector),
              (NameAndX{{u"a", 1}, {u"unnamed", kFailingX}, {u"constructed", 0}}));

    std::list<ItemRecord> list{{u"a", 1}, {u"b", kFailingX}, {u"c", 3}};
    CXMLSerializeNode w = WriteListRoot();
    EXPECT_FALSE(w.ExchangeList(u"item", list));
    EXPECT_EQ(w.GetDocumentXml(), u"<s><item name=\"a\" x=\"1\"/><item name=\"b\" x=\"13\"/></s>");
}

// ---- Counted lists ----

class CountedItem : public ComObject<IXMLSerializable> {
public:
    bool ExchangeXml(CXMLSerializeNode& node) override {
        node.ExchangeField(u"name", NODE_ATTRIBUTE, name, CString());
        return name != u"bad";
    }
    CString name;
};

// A live object whose record is a base class, exchanged through that base.
class LiveItem : public ComObject<IUnknown>, public ItemRecord {};

// Makes objects, failing from call number `failAt` (counted from 1) on; `nullAt` gives S_OK
// with no object.
template <class Element>
struct Maker {
    HRESULT operator()(ComPtr<Element>& made) {
        ++calls;
        if (calls == failAt) {
            return E_OUTOFMEMORY;
        }
        if (calls != nullAt) {
            made = new Element();
        }
        return S_OK;
    }
    int calls = 0;
    int failAt = -1;
    int nullAt = -1;
};

std::vector<CString> Names(const std::list<ComPtr<CountedItem>>& list) {
    std::vector<CString> names;
    for (const ComPtr<CountedItem>& item : list) {
        names.push_back(item->name);
    }
    return names;
}

TEST(SerializeListTest, CountedListsMakeOneObjectPerElementAndWriteThemBackInOrder) {
    const CString xml = u"<s><item name=\"a\"/><item name=\"b\"/><item name=\"c\"/></s>";
    std::list<ComPtr<CountedItem>> list;
    list.push_back(ComPtr<CountedItem>(new CountedItem()));
    const LONG before = CUnknown::ObjectsActive();
    Maker<CountedItem> maker;
    ASSERT_TRUE(ReadListRoot(xml).ExchangeCountedList(u"item", list, maker));
    EXPECT_EQ(maker.calls, 3);
    EXPECT_EQ(Names(list), (std::vector<CString>{u"a", u"b", u"c"}));
    EXPECT_EQ(CUnknown::ObjectsActive(), before + 2) << "the old object was released";

    CXMLSerializeNode w = WriteListRoot();
    ASSERT_TRUE(w.ExchangeCountedList(u"item", list, maker));
    EXPECT_EQ(w.GetDocumentXml(), xml);
    EXPECT_EQ(maker.calls, 3) << "writing makes nothing";

    std::list<ComPtr<LiveItem>> live;
    Maker<LiveItem> liveMaker;
    ASSERT_TRUE(ReadListRoot(xml).ExchangeCountedList(u"item", live, liveMaker));
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live.back()->name, u"c");
}

TEST(SerializeListTest, AnObjectThatCannotBeMadeEmptiesTheListAndFailsTheExchange) {
    const CString xml = u"<s><item name=\"a\"/><item name=\"b\"/><item name=\"c\"/></s>";
    const LONG before = CUnknown::ObjectsActive();
    for (Maker<CountedItem> maker : {Maker<CountedItem>{0, 2, -1}, Maker<CountedItem>{0, -1, 3}}) {
        std::list<ComPtr<CountedItem>> list;
        EXPECT_FALSE(ReadListRoot(xml).ExchangeCountedList(u"item", list, maker));
        EXPECT_TRUE(list.empty());
        EXPECT_LE(maker.calls, 3);
    }
    EXPECT_EQ(CUnknown::ObjectsActive(), before) << "the objects made before were released";
}

TEST(SerializeListTest, ACountedElementThatFailsStopsTheList) {
    std::list<ComPtr<CountedItem>> list;
    Maker<CountedItem> maker;
    EXPECT_FALSE(ReadListRoot(u"<s><item name=\"bad\"/><item name=\"b\"/></s>")
                     .ExchangeCountedList(u"item", list, maker));
    EXPECT_EQ(Names(list), (std::vector<CString>{u"bad", u""}));
}

// ---- Maps ----

TEST(SerializeListTest, StringMapsAreWrittenInOrdinalKeyOrder) {
    // Code-unit order puts upper case before lower case and a surrogate pair before U+FFFD.
    std::map<CString, CString> map{
        {u"b", u"2"}, {u"a", u"1"}, {u"B", u"3"}, {u"\uFFFD", u"5"}, {u"\U0001F600", u"4"}};
    CXMLSerializeNode w = WriteListRoot();
    ASSERT_TRUE(w.ExchangeStringMap(u"p", map));
    EXPECT_EQ(w.GetDocumentXml(),
              u"<s><p __map_id=\"B\">3</p><p __map_id=\"a\">1</p><p __map_id=\"b\">2</p>"
              u"<p __map_id=\"\U0001F600\">4</p><p __map_id=\"\uFFFD\">5</p></s>");

    std::map<CString, CString> back;
    ASSERT_TRUE(ReadListRoot(w.GetDocumentXml()).ExchangeStringMap(u"p", back));
    EXPECT_EQ(back, map);
}

TEST(SerializeListTest, StringMapReadingKeepsTheLaterDuplicateAndReadsMissingParts) {
    std::map<CString, CString> map{{u"old", u"gone"}};
    CXMLSerializeNode r = ReadListRoot(
        u"<s><p __map_id=\"k\">first</p><p __map_id=\"k\">second</p><p>no key</p>"
        u"<p __map_id=\"e\"/><q __map_id=\"other\">x</q></s>");
    ASSERT_TRUE(r.ExchangeStringMap(u"p", map));
    EXPECT_EQ(map, (std::map<CString, CString>{{u"", u"no key"}, {u"e", u""}, {u"k", u"second"}}));
}

TEST(SerializeListTest, RecordMapsStoreOnlyValuesThatExchangedAndStopAtTheFirstFailure) {
    std::map<CString, ItemRecord> map;
    CXMLSerializeNode r = ReadListRoot(
        u"<s><w __map_id=\"a\" x=\"1\"/><w __map_id=\"a\" x=\"2\"/><w __map_id=\"b\" x=\"13\"/>"
        u"<w __map_id=\"c\" x=\"3\"/></s>");
    auto makeValue = [] {
        ItemRecord made;
        made.tag = 44;
        return made;
    };
    EXPECT_FALSE(r.ExchangeMap(u"w", map, makeValue));
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at(u"a").x, 2) << "the later duplicate wins";
    EXPECT_EQ(map.at(u"a").tag, 44) << "the value started from the given record";
}

TEST(SerializeListTest, RecordMapsRoundTripWithTheKeyBeforeTheValueFields) {
    std::map<CString, ItemRecord> map;
    map.emplace(u"b", ItemRecord(u"second", 2));
    map.emplace(u"a", ItemRecord(u"first", 1));
    CXMLSerializeNode w = WriteListRoot();
    ASSERT_TRUE(w.ExchangeMap(u"w", map));
    EXPECT_EQ(w.GetDocumentXml(),
              u"<s><w __map_id=\"a\" name=\"first\" x=\"1\"/>"
              u"<w __map_id=\"b\" name=\"second\" x=\"2\"/></s>");

    std::map<CString, ItemRecord> back;
    ASSERT_TRUE(ReadListRoot(w.GetDocumentXml()).ExchangeMap(u"w", back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.at(u"a").name, u"first");
    EXPECT_EQ(back.at(u"b").x, 2);

    map.emplace(u"c", ItemRecord(u"failing", kFailingX));
    map.emplace(u"d", ItemRecord(u"never", 4));
    CXMLSerializeNode failing = WriteListRoot();
    EXPECT_FALSE(failing.ExchangeMap(u"w", map));
    EXPECT_EQ(failing.CountChildren(u"w"), 3) << "writing stops at the failing entry";
}

// ---- Large lists ----

// `count` "item" elements, each with its number as name and as map key.
CString ManyItems(int count) {
    std::u16string xml = u"<s>";
    for (int i = 0; i < count; ++i) {
        const std::u16string number = Utf8ToUtf16(std::to_string(i));
        xml += u"<item __map_id=\"" + number + u"\" name=\"" + number + u"\"/>";
    }
    return CString(xml + u"</s>");
}

// A list from outside makes at most the cap of objects, and its read says that it is cut. Every
// kind of container reads up to the same cap; the elements are counted once, not once per object.
TEST(SerializeListTest, AReadTakesAtMostTheCapAndFailsWhenThereWereMore) {
    using haldor::xml::kMaxListItems;
    const auto cap = static_cast<std::size_t>(kMaxListItems);
    std::vector<ItemRecord> vector;
    EXPECT_TRUE(ReadListRoot(ManyItems(kMaxListItems)).ExchangeList(u"item", vector));
    EXPECT_EQ(vector.size(), cap) << "a list of the cap's length is read whole";

    const CString xml = ManyItems(kMaxListItems + 1);
    EXPECT_FALSE(ReadListRoot(xml).ExchangeList(u"item", vector));
    ASSERT_EQ(vector.size(), cap);
    EXPECT_EQ(vector.back().name, CString(Utf8ToUtf16(std::to_string(kMaxListItems - 1))));

    std::list<ItemRecord> list;
    EXPECT_FALSE(ReadListRoot(xml).ExchangeList(u"item", list));
    EXPECT_EQ(list.size(), cap);

    std::list<ComPtr<CountedItem>> counted;
    Maker<CountedItem> maker;
    EXPECT_FALSE(ReadListRoot(xml).ExchangeCountedList(u"item", counted, maker));
    EXPECT_EQ(maker.calls, kMaxListItems);
    EXPECT_EQ(counted.size(), cap);

    std::map<CString, CString> strings;
    EXPECT_FALSE(ReadListRoot(xml).ExchangeStringMap(u"item", strings));
    EXPECT_EQ(strings.size(), cap);

    std::map<CString, ItemRecord> records;
    EXPECT_FALSE(ReadListRoot(xml).ExchangeMap(u"item", records));
    EXPECT_EQ(records.size(), cap);
}

// ---- Empty containers and missing nodes ----

TEST(SerializeListTest, EmptyContainersWriteNothingAndReadEmpty) {
    std::vector<ItemRecord> vector;
    std::list<ItemRecord> list;
    std::list<ComPtr<CountedItem>> counted;
    std::map<CString, CString> strings;
    std::map<CString, ItemRecord> records;
    Maker<CountedItem> maker;

    CXMLSerializeNode w = WriteListRoot();
    EXPECT_TRUE(w.ExchangeList(u"item", vector));
    EXPECT_TRUE(w.ExchangeList(u"item", list));
    EXPECT_TRUE(w.ExchangeCountedList(u"item", counted, maker));
    EXPECT_TRUE(w.ExchangeStringMap(u"item", strings));
    EXPECT_TRUE(w.ExchangeMap(u"item", records));
    EXPECT_EQ(w.GetDocumentXml(), u"<s/>");

    vector.resize(2);
    list.resize(2);
    counted.push_back(ComPtr<CountedItem>(new CountedItem()));
    strings[u"k"] = u"v";
    records[u"k"] = ItemRecord();
    CXMLSerializeNode r = ReadListRoot(u"<s><other/></s>");
    EXPECT_TRUE(r.ExchangeList(u"item", vector));
    EXPECT_TRUE(r.ExchangeList(u"item", list));
    EXPECT_TRUE(r.ExchangeCountedList(u"item", counted, maker));
    EXPECT_TRUE(r.ExchangeStringMap(u"item", strings));
    EXPECT_TRUE(r.ExchangeMap(u"item", records));
    EXPECT_TRUE(vector.empty());
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(counted.empty());
    EXPECT_TRUE(strings.empty());
    EXPECT_TRUE(records.empty());
}

TEST(SerializeListTest, WithoutANodeReadingEmptiesAndWritingFails) {
    std::vector<ItemRecord> vector(2);
    std::map<CString, CString> strings{{u"k", u"v"}};

    CXMLSerializeNode writer(false, 0);
    EXPECT_FALSE(writer.ExchangeList(u"item", vector));
    EXPECT_FALSE(writer.ExchangeStringMap(u"item", strings));

    CXMLSerializeNode reader(true, 0);
    EXPECT_TRUE(reader.ExchangeList(u"item", vector));
    EXPECT_TRUE(reader.ExchangeStringMap(u"item", strings));
    EXPECT_TRUE(vector.empty());
    EXPECT_TRUE(strings.empty());
}

}  // namespace
