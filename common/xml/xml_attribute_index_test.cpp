#include "common/xml/xml_attribute_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/xml/xml_document_test_support.h"
#include "common/xml/xml_dom.h"
#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

// Well past the scan limit, so that the first full search indexes the element.
constexpr int kMany = 3 * static_cast<int>(XmlAttributeIndex::kScanLimit);

std::u16string Name(std::u16string_view prefix, int i) {
    return std::u16string(prefix) + Utf8ToUtf16(std::to_string(i));
}

// `<tag p0="v0" p1="v1" ...>` with `count` attributes, the value of each its number after `value`.
std::u16string StartTag(std::u16string_view tag, std::u16string_view prefix, int count,
                        std::u16string_view value) {
    std::u16string text = u"<" + std::u16string(tag);
    for (int i = 0; i < count; ++i) {
        text += u" " + Name(prefix, i) + u"=\"" + Name(value, i) + u"\"";
    }
    return text + u">";
}

// Every one of `count` attributes named prefix0, prefix1, ... has the value value0, value1, ...
void ExpectAttributes(const Node& element, std::u16string_view prefix, int count,
                      std::u16string_view value) {
    for (int i = 0; i < count; ++i) {
        const Node attribute = element.Attribute(Name(prefix, i));
        ASSERT_TRUE(attribute) << Utf16ToUtf8(Name(prefix, i));
        EXPECT_EQ(attribute.Text(), Name(value, i));
    }
}

// ---- The index itself ----

class XmlAttributeIndexTest : public ::testing::Test {
protected:
    void Load(std::string_view text) {
        ASSERT_TRUE(m_document.load_buffer(text.data(), text.size()));
        m_element = m_document.document_element();
    }

    pugi::xml_document m_document;
    pugi::xml_node m_element;
    XmlAttributeIndex m_index;
};

TEST_F(XmlAttributeIndexTest, FindsExactNamesAndKeepsTheFirstOfARepeatedOne) {
    // Names of a word and more are hashed a word at a time.
    Load(
        "<r a=\"1\" ab=\"2\" A=\"3\" \xC3\xA9=\"4\" a=\"5\" e=\"\" videosub=\"6\" "
        "videosubtype=\"7\" videosubtype_of_the_source=\"8\" camera_l\xC3\xA9"
        "ft=\"9\"/>");
    m_index.Build(m_element);
    ASSERT_TRUE(m_index.Covers(m_element.internal_object()));
    const struct {
        std::u16string_view name;
        const char* value;  // null: absent
    } cases[] = {
        {u"a", "1"},  // the first of the two
        {u"ab", "2"},
        {u"A", "3"},
        {u"\u00e9", "4"},  // stored as UTF-8, asked for as UTF-16
        {u"e", ""},
        {u"videosub", "6"},
        {u"videosubtype", "7"},
        {u"videosubtype_of_the_source", "8"},
        {u"camera_l\u00e9ft", "9"},  // beyond ASCII after the first word
        {u"videosubtypf", nullptr},
        {u"videosu", nullptr},
        {u"b", nullptr},
        {u"", nullptr},
        {u"abc", nullptr},
        {std::u16string_view(u"a\0b", 3), nullptr},
        {std::u16string_view(u"\u00e9\0", 2), nullptr},
    };
    for (const auto& c : cases) {
        const pugi::xml_attribute found = m_index.Find(c.name);
        if (c.value == nullptr) {
            EXPECT_FALSE(found) << Utf16ToUtf8(c.name);
        } else {
            ASSERT_TRUE(found) << Utf16ToUtf8(c.name);
            EXPECT_STREQ(found.value(), c.value) << Utf16ToUtf8(c.name);
        }
    }
}

// Appends through the index, as the DOM makes them.
pugi::xml_attribute AppendTo(XmlAttributeIndex& index, pugi::xml_node element, int number) {
    const std::string name = "n" + std::to_string(number);
    if (index.Covers(element.internal_object())) {
        pugi::xml_attribute added = element.append_attribute(name.c_str());
        added.set_value(number);
        index.Add(added);
        return added;
    }
    index.StartWriteTo(element.internal_object(),
                       [&element] { return !element.first_attribute().empty(); });
    pugi::xml_attribute added = element.append_attribute(name.c_str());
    added.set_value(number);
    index.WroteName(XmlAttributeIndex::NameBit(name));
    return added;
}

TEST_F(XmlAttributeIndexTest, AnElementIsIndexedAfterManyWritesInARow) {
    Load("<d><r/><s/></d>");
    const pugi::xml_node r = m_element.child("r");
    const pugi::xml_node s = m_element.child("s");
    const int limit = static_cast<int>(XmlAttributeIndex::kScanLimit);
    int number = 0;
    for (int i = 0; i < limit; ++i) {
        AppendTo(m_index, r, number++);
    }
    AppendTo(m_index, s, 0);  // breaks the run
    for (int i = 0; i < limit; ++i) {
        AppendTo(m_index, r, number++);
    }
    EXPECT_FALSE(m_index.Covers(r.internal_object()));
    EXPECT_FALSE(m_index.Covers(s.internal_object()));
    AppendTo(m_index, r, number++);
    ASSERT_TRUE(m_index.Covers(r.internal_object()));

    // Well past the first table's size, so that the index grows on the way.
    while (number < 1000) {
        AppendTo(m_index, r, number++);
    }
    for (int i = 0; i < number; ++i) {
        const pugi::xml_attribute found = m_index.Find(Utf8ToUtf16("n" + std::to_string(i)));
        ASSERT_TRUE(found) << i;
        EXPECT_EQ(found.as_int(), i);
    }
    EXPECT_FALSE(m_index.Find(u"n1000"));
}

TEST_F(XmlAttributeIndexTest, ForgetAndRebuildCoverOnlyTheLastElement) {
    Load("<r a=\"1\"><c b=\"2\"/></r>");
    const pugi::xml_node child = m_element.first_child();
    m_index.Build(m_element);
    EXPECT_FALSE(m_index.Covers(child.internal_object()));
    m_index.Build(child);
    EXPECT_TRUE(m_index.Covers(child.internal_object()));
    EXPECT_FALSE(m_index.Covers(m_element.internal_object()));
    EXPECT_FALSE(m_index.Find(u"a")) << "nothing of the element indexed before";
    EXPECT_STREQ(m_index.Find(u"b").value(), "2");
    m_index.Forget();
    EXPECT_FALSE(m_index.Covers(child.internal_object()));
}

// FNV-1a over `bytes` from the state `hash`: a plain, unkeyed hash anyone can compute.
std::uint32_t Fnv1a(std::uint32_t hash, std::string_view bytes) {
    for (char byte : bytes) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619u;
    }
    return hash;
}

// 2^blocks names of four-letter blocks that leave FNV-1a in one state as far as its low 16 bits
// go, which are all a table of up to 65,536 slots looks at: for each block two choices that
// meet, found from the state the blocks before give. A table indexed by that hash puts every
// one of them in a single chain.
std::vector<std::string> NamesCollidingUnderFnv(int blocks) {
    std::vector<std::string> names{""};
    std::uint32_t state = 2166136261u;
    for (int b = 0; b < blocks; ++b) {
        std::map<std::uint32_t, std::string> seen;
        std::string pair[2];
        for (int n = 0; pair[1].empty(); ++n) {
            std::string block;
            for (int k = n, i = 0; i < 4; ++i, k /= 26) {
                block += static_cast<char>('a' + k % 26);
            }
            const std::uint32_t low = Fnv1a(state, block) & 0xFFFF;
            const auto [met, fresh] = seen.emplace(low, block);
            if (!fresh) {
                pair[0] = met->second;
                pair[1] = block;
            }
        }
        state = Fnv1a(state, pair[0]);
        std::vector<std::string> longer;
        for (const std::string& name : names) {
            longer.push_back(name + pair[0]);
            longer.push_back(name + pair[1]);
        }
        names.swap(longer);
    }
    return names;
}

TEST_F(XmlAttributeIndexTest, NamesCraftedToCollideDoNotMakeLongChains) {
    const std::vector<std::string> names = NamesCollidingUnderFnv(13);
    ASSERT_EQ(names.size(), 8192u);
    const std::uint32_t home = Fnv1a(2166136261u, names.front()) & 0xFFFF;
    ASSERT_EQ(Fnv1a(2166136261u, names.back()) & 0xFFFF, home) << "the names do collide";

    std::string text = "<r";
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += " " + names[i] + "=\"" + std::to_string(i) + "\"";
    }
    Load(text + "/>");
    m_index.Build(m_element);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const pugi::xml_attribute found = m_index.Find(Utf8ToUtf16(names[i]));
        ASSERT_TRUE(found) << names[i];
        EXPECT_EQ(found.as_uint(), i);
    }
    // One chain for all of them would pass over about names² / 2 slots (33 million) to build
    // and as many to search; a keyed hash keeps the chains short.
    EXPECT_LT(m_index.ProbeSteps(), 4 * names.size());
}

// ---- Through the DOM: elements with many attributes ----

TEST(XmlAttributeIndexDomTest, LookupsOnALargeElementKeepEveryRule) {
    const DocumentPtr document = ParseDocument(StartTag(u"r", u"a", kMany, u"v") + u"</r>");
    const Node root = document->DocumentElement();
    ASSERT_EQ(root.SetAttribute(u"empty", u""), S_OK);
    ASSERT_EQ(root.SetAttribute(u"\u00e9t\u00e9", u"summer"), S_OK);
    // The first pass finds the element large and summarises or indexes it; the second goes
    // through what the first made.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_FALSE(root.Attribute(u"absent"));
        EXPECT_FALSE(root.Attribute(u"A1")) << "names are case-sensitive";
        EXPECT_FALSE(root.Attribute(u"a")) << "a prefix is no match";
        EXPECT_FALSE(root.Attribute(std::u16string_view(u"a1\0", 3)));
        ASSERT_TRUE(root.Attribute(u"empty")) << "empty differs from absent";
        EXPECT_EQ(root.Attribute(u"empty").Text(), u"");
        EXPECT_EQ(root.Attribute(u"\u00e9t\u00e9").Text(), u"summer");
        ExpectAttributes(root, u"a", kMany, u"v");
    }
}

TEST(XmlAttributeIndexDomTest, WritesToALargeElementReplaceInPlaceAndAppendInOrder) {
    const DocumentPtr document = Document::Create();
    Node root;
    ASSERT_EQ(document->AsNode().AppendElement(u"r", &root), S_OK);
    for (int i = 0; i < kMany; ++i) {
        ASSERT_EQ(root.SetAttribute(Name(u"a", i), u"old"), S_OK);
    }
    // First, middle and last again, then new names, then a new name once more.
    for (int i : {0, kMany / 2, kMany - 1}) {
        Node replaced;
        ASSERT_EQ(root.SetAttribute(Name(u"a", i), Name(u"v", i), &replaced), S_OK);
        EXPECT_EQ(replaced, root.Attribute(Name(u"a", i)));
    }
    ASSERT_EQ(root.SetAttributeUtf8Value(u"b", "1"), S_OK);
    ASSERT_EQ(root.SetAttribute(u"c", u"2"), S_OK);
    ASSERT_EQ(root.SetAttribute(u"b", u"3"), S_OK);

    std::u16string expected = u"<r";
    for (int i = 0; i < kMany; ++i) {
        const bool rewritten = i == 0 || i == kMany / 2 || i == kMany - 1;
        expected += u" " + Name(u"a", i) + u"=\"" + (rewritten ? Name(u"v", i) : u"old") + u"\"";
    }
    expected += u" b=\"3\" c=\"2\"/>";
    EXPECT_EQ(document->Xml(), expected);
}

// A new element being filled appends without searching its attributes; every other way an
// element can come to hold a name must still make a write of that name replace it in place.
TEST(XmlAttributeIndexDomTest, WritesOfANameAnElementHoldsReplaceItHoweverItCameToHoldIt) {
    struct Case {
        const char* how;
        std::u16string text;  // the document before the writes
        std::vector<std::pair<std::u16string, std::u16string>> writes;  // element, name="value"
        std::u16string expected;
    };
    const Case cases[] = {
        {"written twice into a new element",
         u"<d><e/></d>",
         {{u"e", u"a=1"}, {u"e", u"b=2"}, {u"e", u"a=3"}},
         u"<d><e a=\"3\" b=\"2\"/></d>"},
        {"parsed with the element",
         u"<d><e a=\"1\"/></d>",
         {{u"e", u"b=2"}, {u"e", u"a=3"}},
         u"<d><e a=\"3\" b=\"2\"/></d>"},
        {"written before writes to another element",
         u"<d><e/><f/></d>",
         {{u"e", u"a=1"}, {u"f", u"a=2"}, {u"e", u"b=3"}, {u"e", u"a=4"}, {u"f", u"a=5"}},
         u"<d><e a=\"4\" b=\"3\"/><f a=\"5\"/></d>"},
        // The names' bits are taken from their ends, so these two share one.
        {"written into a new element under a name alike but in its middle",
         u"<d><e/></d>",
         {{u"e", u"camera_left_x_position=1"},
          {u"e", u"camera_left_y_position=2"},
          {u"e", u"camera_left_x_position=3"}},
         u"<d><e camera_left_x_position=\"3\" camera_left_y_position=\"2\"/></d>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const DocumentPtr document = ParseDocument(c.text);
        const Node root = document->DocumentElement();
        for (const auto& [element, write] : c.writes) {
            const std::size_t equals = write.find(u'=');
            ASSERT_EQ(root.ChildElement(element).SetAttribute(write.substr(0, equals),
                                                              write.substr(equals + 1)),
                      S_OK);
        }
        EXPECT_EQ(document->Xml(), c.expected);
    }
}

// Records read their fields in the order they wrote them, skipping absent ones and sometimes
// going back; the cursor must never hide an attribute nor find one that is not there.
TEST(XmlAttributeIndexDomTest, HintedReadsFindEveryAttributeInAnyOrder) {
    const DocumentPtr document = ParseDocument(StartTag(u"r", u"a", kMany, u"v") + u"</r>");
    const Node root = document->DocumentElement();
    AttributeCursor cursor;
    std::string_view value;
    const int order[] = {0, 1, 5, 2, kMany - 1, 3, 3, kMany / 2};
    for (int i : order) {
        ASSERT_TRUE(root.AttributeValue(Name(u"a", i), cursor, value)) << i;
        EXPECT_EQ(Utf8ToUtf16(value), Name(u"v", i));
        EXPECT_FALSE(root.AttributeValue(Name(u"x", i), cursor, value)) << i;
    }
}

// ---- Nothing stale: every way the indexed element can change or go ----

// How often `piece` stands in the document's text.
int Occurrences(const Document& document, std::u16string_view piece) {
    const std::u16string text = document.Xml().str();
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::u16string::npos;
         at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// ---- Nothing stale: every way the indexed element can go ----
//
// A stale index shows only where a new element takes the very memory of the indexed one. Within
// a document pugixml reuses a page once everything on it is gone; whole pages it hands back to
// the heap, and an ordinary heap gives a freed block straight back for the next request of its
// size. The sanitised test build's heap holds freed blocks back instead, so these tests give
// pugixml a heap that recycles as an ordinary one does.
class RecyclingHeap {
public:
    RecyclingHeap() { pugi::set_memory_management_functions(&Allocate, &Deallocate); }
    ~RecyclingHeap() {
        pugi::set_memory_management_functions(&std::malloc, &std::free);
        for (auto& [size, blocks] : Freed()) {
            for (void* block : blocks) {
                std::free(block);
            }
        }
        Freed().clear();
        Sizes().clear();
    }
    RecyclingHeap(const RecyclingHeap&) = delete;
    RecyclingHeap& operator=(const RecyclingHeap&) = delete;

private:
    static std::map<std::size_t, std::vector<void*>>& Freed() {
        static std::map<std::size_t, std::vector<void*>> freed;
        return freed;
    }
    static std::map<void*, std::size_t>& Sizes() {
        static std::map<void*, std::size_t> sizes;
        return sizes;
    }
    static void* Allocate(std::size_t size) {
        std::vector<void*>& blocks = Freed()[size];
        if (!blocks.empty()) {
            void* block = blocks.back();
            blocks.pop_back();
            return block;
        }
        void* block = std::malloc(size);
        Sizes()[block] = size;
        return block;
    }
    static void Deallocate(void* block) {
        const auto known = Sizes().find(block);
        if (known == Sizes().end()) {
            std::free(block);  // allocated before this heap was in place
        } else {
            Freed()[known->second].push_back(block);
        }
    }
};

// Puts a new large element `r` in place of the document's, through each way the DOM has of
// taking nodes out of a document; the new one's attributes are named prefix0, prefix1, ...
struct Replacement {
    const char* how;
    Node (*replace)(Document& document, std::u16string_view prefix);
};

DocumentPtr PartWithPrefix(std::u16string_view prefix) {
    return ParseDocument(StartTag(u"r", prefix, kMany, u"v") + u"</r>");
}

const Replacement kReplacements[] = {
    {"reload",
     [](Document& document, std::u16string_view prefix) {
         EXPECT_EQ(document.LoadXml(u"<d>" + StartTag(u"r", prefix, kMany, u"v") + u"</r></d>"),
                   S_OK);
         return document.DocumentElement().ChildElement(u"r");
     }},
    {"clear and build again",
     [](Document& document, std::u16string_view prefix) {
         document.Clear();
         Node top;
         Node made;
         EXPECT_EQ(document.AsNode().AppendElement(u"d", &top), S_OK);
         EXPECT_EQ(top.AppendElement(u"r", &made), S_OK);
         for (int i = 0; i < kMany; ++i) {
             EXPECT_EQ(made.SetAttribute(Name(prefix, i), Name(u"v", i)), S_OK);
         }
         return made;
     }},
    {"replace by a copy",
     [](Document& document, std::u16string_view prefix) {
         const Node old = document.DocumentElement().ChildElement(u"r");
         EXPECT_EQ(old.ReplaceWithCopyOfRoot(*PartWithPrefix(prefix)), S_OK);
         return document.DocumentElement().ChildElement(u"r");
     }},
    {"text in place of the children",
     [](Document& document, std::u16string_view prefix) {
         const Node top = document.DocumentElement();
         EXPECT_EQ(top.SetText(u"gone"), S_OK);
         EXPECT_EQ(top.AppendCopyOfRoot(*PartWithPrefix(prefix)), S_OK);
         return top.ChildElement(u"r");
     }},
};

TEST(XmlAttributeIndexDomTest, NothingOfARemovedElementIsEverFound) {
    const RecyclingHeap heap;
    int totalReused = 0;
    for (const Replacement& replacement : kReplacements) {
        SCOPED_TRACE(replacement.how);
        const DocumentPtr document =
            ParseDocument(u"<d>" + StartTag(u"r", u"a", kMany, u"v") + u"</r></d>");
        for (int round = 1; round <= 40; ++round) {
            SCOPED_TRACE(round);
            const std::u16string_view gone = round % 2 == 1 ? u"a" : u"b";
            const std::u16string_view prefix = round % 2 == 1 ? u"b" : u"a";
            const Node old = document->DocumentElement().ChildElement(u"r");
            EXPECT_FALSE(old.Attribute(u"absent"));  // indexes the element

            const Node now = replacement.replace(*document, prefix);
            ASSERT_TRUE(now);
            totalReused += now == old;
            EXPECT_FALSE(now.Attribute(Name(gone, 1)));
            AttributeCursor cursor;
            std::string_view value;
            EXPECT_FALSE(now.AttributeValue(Name(gone, 2), cursor, value));
            ExpectAttributes(now, prefix, kMany, u"v");
            ASSERT_EQ(now.SetAttribute(Name(prefix, 1), u"new"), S_OK);
            ASSERT_EQ(now.SetAttribute(Name(gone, 1), u"added"), S_OK);
            EXPECT_EQ(Occurrences(*document, u" " + Name(prefix, 1) + u"="), 1)
                << "replaced, not appended again";
            EXPECT_EQ(now.Attribute(Name(gone, 1)).Text(), u"added");
        }
    }
    // Otherwise the test would prove nothing. A copy is made before the element it replaces
    // goes, so it never takes that element's memory; the other ways do.
    EXPECT_GT(totalReused, 0) << "no new element took the memory of the one it replaced";
}

// The index follows one element at a time; switching between two large elements, and writing
// through other handles of an element, must neither lose nor double an attribute.
TEST(XmlAttributeIndexDomTest, WritesThroughAnyHandleOfAnyElementStayExact) {
    const DocumentPtr document =
        ParseDocument(u"<d>" + StartTag(u"p", u"a", kMany, u"v") + u"</p>" +
                      StartTag(u"q", u"a", kMany, u"v") + u"</q></d>");
    const Node p = document->DocumentElement().ChildElement(u"p");
    const Node q = document->DocumentElement().ChildElement(u"q");
    for (int i = 0; i < kMany; ++i) {
        ASSERT_EQ(p.SetAttribute(Name(u"a", i), u"p"), S_OK);
        ASSERT_EQ(q.SetAttribute(Name(u"n", i), u"q"), S_OK);
        // Another handle of p, as a copied exchange wrapper or a fresh lookup would hold.
        const Node sameP = p.Attribute(Name(u"a", i)).Parent();
        ASSERT_EQ(sameP.SetAttribute(Name(u"n", i), u"p"), S_OK);
        ASSERT_EQ(p.SetAttribute(Name(u"n", i), u"p2"), S_OK);
    }
    EXPECT_EQ(Occurrences(*document, u"=\"p\""), kMany);
    EXPECT_EQ(Occurrences(*document, u"=\"p2\""), kMany);
    EXPECT_EQ(Occurrences(*document, u"=\"q\""), kMany);
    EXPECT_EQ(Occurrences(*document, u"=\"v"), kMany) << "q's own attributes untouched";
    ExpectAttributes(q, u"a", kMany, u"v");
    EXPECT_EQ(p.Attribute(u"n3").Text(), u"p2");
    EXPECT_EQ(q.Attribute(u"n3").Text(), u"q");
}

TEST(XmlAttributeIndexDomTest, ACopyOfAnIndexedElementIsIndependent) {
    const DocumentPtr document = ParseDocument(StartTag(u"r", u"a", kMany, u"v") + u"</r>");
    const Node root = document->DocumentElement();
    EXPECT_FALSE(root.Attribute(u"absent"));  // indexes the element
    const DocumentPtr copy = Document::CopyOf(root, false);
    ASSERT_NE(copy, nullptr);
    const Node copied = copy->DocumentElement();
    ASSERT_EQ(copied.SetAttribute(u"a1", u"copy"), S_OK);
    ASSERT_EQ(copied.SetAttribute(u"extra", u"x"), S_OK);
    EXPECT_EQ(root.Attribute(u"a1").Text(), u"v1");
    EXPECT_FALSE(root.Attribute(u"extra"));
    EXPECT_EQ(copied.Attribute(u"a1").Text(), u"copy");
    ASSERT_EQ(root.SetAttribute(u"a1", u"again"), S_OK);
    EXPECT_EQ(copied.Attribute(u"a1").Text(), u"copy");
    EXPECT_EQ(Occurrences(*copy, u" a1="), 1);
}

}  // namespace
}  // namespace haldor::xml
