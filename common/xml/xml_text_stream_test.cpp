#include "common/xml/xml_text_stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/xml/serialize_node.h"
#include "common/xml/serialize_node_testing.h"
#include "platform/text/convert.h"

namespace {

using haldor::xml::XmlTextStream;

// The handles of a document and its elements, as the stream gives them out.
struct StreamHandles {
    XmlTextStream::Element document = XmlTextStream::Document();
    XmlTextStream::Element a = XmlTextStream::kNoElement;
    XmlTextStream::Element b = XmlTextStream::kNoElement;
    XmlTextStream::Element c = XmlTextStream::kNoElement;
};

// A child element as a writer opens one: the name checked first. Its handle, or kNoElement.
XmlTextStream::Element OpenChild(XmlTextStream& stream, XmlTextStream::Element parent,
                                 std::u16string_view name) {
    const XmlTextStream::PreparedName* prepared = stream.CheckedName(name);
    EXPECT_NE(prepared, nullptr);
    return prepared != nullptr ? stream.OpenElement(parent, *prepared) : XmlTextStream::kNoElement;
}

// An attribute as a writer puts one: the name checked, the value (UTF-8 here) escaped into the
// text. False where the stream refused it (and broke).
bool PutAttribute(XmlTextStream& stream, XmlTextStream::Element element, std::u16string_view name,
                  std::string_view value) {
    const XmlTextStream::PreparedName* prepared = stream.CheckedName(name);
    if (prepared == nullptr || !stream.BeginAttribute(element, *prepared)) {
        return false;
    }
    EXPECT_TRUE(stream.AppendEscapedValue(Utf8ToUtf16(value)));
    stream.EndAttribute();
    return true;
}

TEST(XmlTextStreamTest, WritesElementsAttributesAndTextInDocumentOrder) {
    StreamHandles h;
    XmlTextStream stream;
    EXPECT_TRUE(h.a = OpenChild(stream, h.document, u"a"));
    EXPECT_TRUE(PutAttribute(stream, h.a, u"x", "1"));
    EXPECT_TRUE(PutAttribute(stream, h.a, u"y", "2"));
    EXPECT_TRUE(stream.Text(h.a, "before"));
    EXPECT_TRUE(h.b = OpenChild(stream, h.a, u"b"));
    EXPECT_TRUE(h.c = OpenChild(stream, h.b, u"c"));
    // Text of an outer element closes the elements opened inside it.
    EXPECT_TRUE(stream.Text(h.a, "after"));
    EXPECT_TRUE(stream.Text(h.a, ""));
    EXPECT_FALSE(stream.Broken());
    EXPECT_EQ(stream.Finish(), "<a x=\"1\" y=\"2\">before<b><c/></b>after</a>");
}

TEST(XmlTextStreamTest, AnEmptyTextLeavesAnElementEmpty) {
    StreamHandles h;
    XmlTextStream stream;
    h.a = OpenChild(stream, h.document, u"a");
    h.b = OpenChild(stream, h.a, u"b");
    stream.Text(h.b, "");
    h.c = OpenChild(stream, h.a, u"c");
    stream.Text(h.c, "t");
    EXPECT_EQ(stream.Finish(), "<a><b/><c>t</c></a>");
}

// An attribute written after its element's content goes into the start tag; elements still
// open inside keep their names for their end tags.
TEST(XmlTextStreamTest, LateAttributesMoveIntoTheStartTag) {
    StreamHandles h;
    XmlTextStream stream;
    h.a = OpenChild(stream, h.document, u"a");
    PutAttribute(stream, h.a, u"x", "1");
    h.b = OpenChild(stream, h.a, u"bee");
    stream.Text(h.b, "t");
    h.c = OpenChild(stream, h.b, u"cee");
    EXPECT_TRUE(PutAttribute(stream, h.a, u"late", "<2>"));
    EXPECT_TRUE(PutAttribute(stream, h.b, u"inner", "3"));
    EXPECT_TRUE(PutAttribute(stream, h.c, u"own", "4"));
    EXPECT_FALSE(stream.Broken());
    EXPECT_EQ(stream.Finish(),
              "<a x=\"1\" late=\"&lt;2>\"><bee inner=\"3\">t<cee own=\"4\"/></bee></a>");
}

// Late attributes of one element move its content once, however many there are; elements nested
// so that their late attributes would move the same content again and again give way to a tree,
// so a save stays linear.
TEST(XmlTextStreamTest, LateAttributesMoveTheContentOnceAndNotWithoutEnd) {
    const std::string content(std::size_t{1} << 20, 'x');
    {
        XmlTextStream stream;
        const XmlTextStream::Element a = OpenChild(stream, XmlTextStream::Document(), u"a");
        stream.Text(a, content);
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(PutAttribute(stream, a, u"n" + Utf8ToUtf16(std::to_string(i)), "v"));
        }
        const std::string text = stream.Finish();
        EXPECT_FALSE(stream.Broken());
        EXPECT_EQ(text.substr(0, 19), "<a n0=\"v\" n1=\"v\" n2");
        EXPECT_EQ(text.substr(text.size() - 6 - content.size()), "\">" + content + "</a>");
    }
    XmlTextStream stream;
    std::vector<XmlTextStream::Element> nested = {XmlTextStream::Document()};
    for (int depth = 0; depth < 20; ++depth) {
        nested.push_back(OpenChild(stream, nested.back(), u"e"));
    }
    stream.Text(nested.back(), content);
    for (std::size_t depth = 1; depth < nested.size(); ++depth) {
        PutAttribute(stream, nested[depth], u"late", "v");
    }
    EXPECT_EQ(stream.Finish(), "");
    EXPECT_TRUE(stream.Broken());
}

// <a> with <b> written and closed by its sibling <c>.
void OpenAThenBThenC(XmlTextStream& s, StreamHandles& h) {
    h.a = OpenChild(s, h.document, u"a");
    h.b = OpenChild(s, h.a, u"b");
    h.c = OpenChild(s, h.a, u"c");
}

// Each case writes out of document order; the stream must refuse it and stay refused.
TEST(XmlTextStreamTest, BreaksOnWritesThatTextInOrderCannotHold) {
    const std::vector<std::pair<const char*, std::function<void(XmlTextStream&, StreamHandles&)>>>
        cases = {
            {"attribute written twice",
             [](XmlTextStream& s, StreamHandles& h) {
                 h.a = OpenChild(s, h.document, u"a");
                 PutAttribute(s, h.a, u"x", "1");
                 PutAttribute(s, h.a, u"yy", "x=\"");
                 PutAttribute(s, h.a, u"x", "2");
             }},
            {"attribute written twice among many",
             [](XmlTextStream& s, StreamHandles& h) {
                 h.a = OpenChild(s, h.document, u"a");
                 for (int i = 0; i < 200; ++i) {
                     PutAttribute(s, h.a, u"n" + Utf8ToUtf16(std::to_string(i)), "v");
                 }
                 PutAttribute(s, h.a, u"n17", "again");
             }},
            {"attribute written twice, the second after content",
             [](XmlTextStream& s, StreamHandles& h) {
                 h.a = OpenChild(s, h.document, u"a");
                 PutAttribute(s, h.a, u"x", "1");
                 h.b = OpenChild(s, h.a, u"b");
                 PutAttribute(s, h.a, u"x", "2");
             }},
            {"attribute of a closed element",
             [](XmlTextStream& s, StreamHandles& h) {
                 OpenAThenBThenC(s, h);
                 PutAttribute(s, h.b, u"x", "1");
             }},
            {"text of a closed element",
             [](XmlTextStream& s, StreamHandles& h) {
                 OpenAThenBThenC(s, h);
                 s.Text(h.b, "t");
             }},
            {"child of a closed element",
             [](XmlTextStream& s, StreamHandles& h) {
                 OpenAThenBThenC(s, h);
                 h.c = OpenChild(s, h.b, u"d");
             }},
            {"attribute of the document",
             [](XmlTextStream& s, StreamHandles& h) { PutAttribute(s, h.document, u"x", "1"); }},
            {"text of the document",
             [](XmlTextStream& s, StreamHandles& h) { s.Text(h.document, "t"); }},
        };
    for (const auto& [name, write] : cases) {
        StreamHandles h;
        XmlTextStream stream;
        write(stream, h);
        EXPECT_TRUE(stream.Broken()) << name;
        EXPECT_FALSE(stream.Text(h.document, "more")) << name;
        EXPECT_EQ(stream.Finish(), "") << name;
    }
}

TEST(XmlTextStreamTest, AttributeNamesSharingABitAreStillToldApart) {
    // Enough names that some share one of the 64 bits: only a real repeat breaks the stream.
    StreamHandles h;
    XmlTextStream stream;
    h.a = OpenChild(stream, h.document, u"a");
    for (int i = 0; i < 300; ++i) {
        const std::u16string name = u"n" + Utf8ToUtf16(std::to_string(i));
        ASSERT_TRUE(PutAttribute(stream, h.a, name, "v")) << i;
    }
    EXPECT_FALSE(stream.Broken());
}

// UTF-16 text is encoded and escaped in one pass exactly as its UTF-8 form is escaped, in both
// contexts, whatever its length (it is written in pieces, a pair never split between them); a
// text holding a unit XML cannot hold is refused, leaving what was written before alone.
TEST(XmlTextStreamTest, Utf16TextsEscapeAsTheirUtf8Form) {
    std::vector<std::u16string> writable = {
        u"",
        u"plain",
        u"a & b < c > d \"e\" 'f'",
        u"tab\tline\ncr\r",
        u"\u00e9\u07ff\u0800\ud7ff\ue000\ufffd",
        u"\U0001F600 and \U0010FFFF",
    };
    std::u16string longText;
    for (int i = 0; i < 3000; ++i) {
        longText += i % 97 == 0 ? u"&" : i % 13 == 0 ? u"\u00e9" : u"x";
    }
    for (std::size_t at : {std::size_t{1023}, std::size_t{2047}}) {
        std::u16string straddling = longText;
        straddling.replace(at, 2, u"\U0001F600");  // a pair across a piece boundary
        writable.push_back(straddling);
    }
    writable.push_back(longText);
    for (const std::u16string& text : writable) {
        const std::string utf8 = Utf16ToUtf8(text);
        std::string attribute = "kept";
        std::string expectedAttribute = "kept";
        haldor::xml::AppendEscapedAttributeValue(utf8, expectedAttribute);
        ASSERT_TRUE(haldor::xml::AppendEscapedAttributeValue(text, attribute)) << utf8;
        EXPECT_EQ(attribute, expectedAttribute);
        std::string content;
        std::string expectedContent;
        haldor::xml::AppendEscapedText(utf8, expectedContent);
        ASSERT_TRUE(haldor::xml::AppendEscapedText(text, content)) << utf8;
        EXPECT_EQ(content, expectedContent);
    }
    const std::u16string refused[] = {
        std::u16string(u"a\0b", 3),
        u"bell\u0007",
        u"\ufffe",
        u"\uffff",
        u"lone " + std::u16string(1, char16_t(0xD800)) + u" high",
        u"lone " + std::u16string(1, char16_t(0xDC00)) + u" low",
        longText + std::u16string(1, char16_t(0xD83D)),  // a high half at the very end
    };
    for (const std::u16string& text : refused) {
        std::string out = "kept";
        EXPECT_FALSE(haldor::xml::AppendEscapedAttributeValue(text, out));
        EXPECT_FALSE(haldor::xml::AppendEscapedText(text, out));
        EXPECT_EQ(out, "kept");
    }
}

// Plain ASCII is taken eight units at a time: a unit needing an escape, or beyond ASCII, is found
// wherever it stands in a block, and a block's tail past the last whole one is written too.
TEST(XmlTextStreamTest, EveryUnitNeedingCareIsFoundWhereverItStandsInABlock) {
    const char16_t careful[] = {u'&', u'<',  u'>',  u'"',   u'\t',  u'\n',  u'\r', 0x1F, 0x7F,
                                0xE9, 0x7FF, 0x800, 0x7FFF, 0x8000, 0xFFFD, u'\'', u' ', u'~'};
    for (char16_t unit : careful) {
        for (std::size_t at = 0; at < 19; ++at) {
            std::u16string text(19, u'a');
            text[at] = unit;
            const std::string utf8 = Utf16ToUtf8(text);
            std::string expectedAttribute;
            std::string expectedContent;
            haldor::xml::AppendEscapedAttributeValue(utf8, expectedAttribute);
            haldor::xml::AppendEscapedText(utf8, expectedContent);
            std::string attribute;
            std::string content;
            const bool writable = unit >= 0x20 || unit == u'\t' || unit == u'\n' || unit == u'\r';
            EXPECT_EQ(haldor::xml::AppendEscapedAttributeValue(text, attribute), writable);
            EXPECT_EQ(haldor::xml::AppendEscapedText(text, content), writable);
            if (writable) {
                EXPECT_EQ(attribute, expectedAttribute) << int(unit) << " at " << at;
                EXPECT_EQ(content, expectedContent) << int(unit) << " at " << at;
            }
        }
    }
}

// A record field's name is its text up to a ':' or the end. It is remembered by where it lies,
// but only while the text there still reads the same up to the same end.
TEST(XmlTextStreamTest, FieldNamesAreCheckedAgainstTheTextWhereTheyLie) {
    XmlTextStream stream;
    std::u16string field = u"ab:3";
    const XmlTextStream::PreparedName* name = stream.FieldName(field.c_str());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->utf8, "ab");
    const struct {
        std::u16string text;
        const char* expected;  // null: no XML name
    } changes[] = {
        {u"ab", "ab"},
        {u"ab:", "ab"},
        {u"ax:3", "ax"},
        {u"a", "a"},
        {u"abc", "abc"},
        {u"1b", nullptr},
        {u"ab", "ab"},
        {u"\u00e9b",
         "\xC3\xA9"
         "b"},
    };
    for (const auto& change : changes) {
        field.assign(change.text);  // the same buffer, changed in place
        ASSERT_EQ(field.data(), name->data) << "the test needs the text to stay where it is";
        const XmlTextStream::PreparedName* found = stream.FieldName(field.c_str());
        if (change.expected == nullptr) {
            EXPECT_EQ(found, nullptr) << Utf16ToUtf8(change.text);
        } else {
            ASSERT_NE(found, nullptr) << Utf16ToUtf8(change.text);
            EXPECT_EQ(found->utf8, change.expected);
            EXPECT_EQ(found->opening, " " + found->utf8 + "=\"");
        }
    }
}

// Names are remembered by where their text lies; a text changed in place is a new name.
TEST(XmlTextStreamTest, ANameChangedInPlaceIsCheckedAndWrittenAfresh) {
    StreamHandles h;
    XmlTextStream stream;
    h.a = OpenChild(stream, h.document, u"a");
    std::u16string name = u"abc";
    ASSERT_TRUE(stream.CheckedName(name) != nullptr);
    PutAttribute(stream, h.a, name, "1");
    name[0] = u'x';
    ASSERT_TRUE(stream.CheckedName(name) != nullptr);
    PutAttribute(stream, h.a, name, "2");
    name[0] = u'1';
    EXPECT_FALSE(stream.CheckedName(name) != nullptr);
    name = u"\u00E9t\u00E9";
    ASSERT_TRUE(stream.CheckedName(name) != nullptr);
    PutAttribute(stream, h.a, name, "3");
    EXPECT_EQ(stream.Finish(), "<a abc=\"1\" xbc=\"2\" \xC3\xA9t\xC3\xA9=\"3\"/>");
}

// ---- Records written as text, against the same records written into a tree ----

class StreamRecord : public CXMLSerializable {
public:
    bool ExchangeXml(CXMLSerializeNode& node) override {
        node.ExchangeField(u"i", NODE_ATTRIBUTE, i, 0);
        node.ExchangeField(u"b", NODE_ATTRIBUTE, b, 0);
        node.ExchangeField(u"u", NODE_ATTRIBUTE, u, 0);
        node.ExchangeField(u"l", NODE_ATTRIBUTE, l, 0);
        node.ExchangeField(u"ul", NODE_ATTRIBUTE, ul, 0);
        node.ExchangeField(u"f", NODE_ATTRIBUTE, f, 0);
        node.ExchangeField(u"d", NODE_ATTRIBUTE, d, 0);
        node.ExchangeField(u"g", NODE_ATTRIBUTE, g, GUID_NULL);
        node.ExchangeField(u"s", NODE_ATTRIBUTE, s, CString());
        node.ExchangeField(u"empty", NODE_ATTRIBUTE, empty, CString());
        node.ExchangeField(u"bad name", NODE_ATTRIBUTE, s, CString());
        node.ExchangeField(u"body", NODE_ELEMENT, s, CString());
        node.ExchangeField(u"nothing", NODE_ELEMENT, empty, CString());
        node.ExchangeField(u"count", NODE_ELEMENT, i, 0);
        node.ExchangeList(u"child", children);
        node.ExchangeStringMap(u"entry", map);
        // Written after the children, as some records write their last fields.
        node.ExchangeField(u"late", NODE_ATTRIBUTE, late, CString());
        return true;
    }

    INT i = -7;
    BYTE b = 200;
    DWORD u = 4000000000u;
    INT64 l = -9000000000ll;
    UINT64 ul = 18000000000000000000ull;
    float f = 0.1f;
    double d = 1e300;
    GUID g = kSampleGuid;
    CString s;
    CString empty;
    CString late = u"after \"children\"";
    std::vector<StreamRecord> children;
    std::map<CString, CString> map;
};

// Every ASCII character, some beyond, and units XML cannot hold (left out by both writers).
CString EveryKindOfCharacter() {
    std::u16string text;
    for (char16_t ch = 1; ch < 128; ++ch) {
        text += ch;
    }
    text += u"\u00E9\u20AC\U0001F600\uFFFF";
    text += static_cast<char16_t>(0xD800);
    return CString(text);
}

StreamRecord SampleTree() {
    StreamRecord record;
    record.s = EveryKindOfCharacter();
    record.children.resize(2);
    record.children[0].s = u"first <child> & \"quoted\"";
    record.children[1].children.resize(1);
    record.map[u"k&1"] = u"v>1";
    record.map[u"k2"] = u"";
    return record;
}

std::string TreeText(const WCHAR* element, int mode,
                     const std::function<bool(CXMLSerializeNode&)>& write) {
    CXMLSerializeNode root(false, mode);
    EXPECT_EQ(root.NewDocument(), S_OK);
    CXMLSerializeNode top = root.GetChild(element, NODE_ELEMENT, true);
    write(top);
    return root.document->XmlUtf8();
}

// The record's text as the stream writes it, checked to have gone straight to text and to be
// what the tree prints.
std::string StreamedAsTheTree(const WCHAR* element,
                              const std::function<bool(CXMLSerializeNode&)>& write) {
    std::string text;
    bool streamed = false;
    EXPECT_EQ(CXMLSerializeNode::WriteDocumentText(element, 0, write, text, &streamed), S_OK);
    EXPECT_TRUE(streamed);
    EXPECT_EQ(text, TreeText(element, 0, write));
    return text;
}

std::string StreamedAsTheTree(StreamRecord& record) {
    return StreamedAsTheTree(
        u"r", [&record](CXMLSerializeNode& node) { return record.ExchangeXml(node); });
}

TEST(WriteDocumentTextTest, RecordsWrittenAsTextMatchTheTreeByteForByte) {
    StreamRecord record = SampleTree();
    const std::string text = StreamedAsTheTree(record);
    EXPECT_NE(text.find("&#09;"), std::string::npos) << text;  // escaped in attributes
}

// Records that write out of document order are written again through a tree.
TEST(WriteDocumentTextTest, OutOfOrderWritesFallBackToTheTree) {
    const std::vector<std::pair<const char*, std::function<bool(CXMLSerializeNode&)>>> cases = {
        {"attribute of a finished child",
         [](CXMLSerializeNode& node) {
             INT value = 1;
             CXMLSerializeNode first = node.GetChild(u"c", NODE_ELEMENT, false);
             node.GetChild(u"c", NODE_ELEMENT, false).ExchangeField(u"x", NODE_ATTRIBUTE, value, 0);
             return first.ExchangeField(u"x", NODE_ATTRIBUTE, value, 0);
         }},
        {"attribute replaced in place",
         [](CXMLSerializeNode& node) {
             INT first = 1;
             INT second = 2;
             node.ExchangeField(u"a", NODE_ATTRIBUTE, first, 0);
             node.ExchangeField(u"b", NODE_ATTRIBUTE, first, 0);
             return node.ExchangeField(u"a", NODE_ATTRIBUTE, second, 0);
         }},
        {"attribute wrapper",
         [](CXMLSerializeNode& node) {
             CString text = u"packed";
             CXMLSerializeNode attribute = node.GetChild(u"p", NODE_ATTRIBUTE, false);
             INT value = 3;
             node.ExchangeField(u"q", NODE_ATTRIBUTE, value, 0);
             return attribute.ExchangeString(text);
         }},
        {"element under a finished child",
         [](CXMLSerializeNode& node) {
             CString text = u"t";
             CXMLSerializeNode first = node.GetChild(u"c", NODE_ELEMENT, false);
             node.GetChild(u"d", NODE_ELEMENT, false).ExchangeString(text);
             return first.GetChild(u"e", NODE_ELEMENT, false).ExchangeString(text);
         }},
        {"a child element looked up again",
         [](CXMLSerializeNode& node) {
             CString text = u"t";
             node.GetChild(u"c", NODE_ELEMENT, true).ExchangeString(text);
             node.GetChild(u"d", NODE_ELEMENT, false);
             return node.GetChild(u"c", NODE_ELEMENT, true).ExchangeString(text);
         }},
        {"a question to the tree",
         [](CXMLSerializeNode& node) {
             CString text = u"t";
             node.GetChild(u"c", NODE_ELEMENT, false).ExchangeString(text);
             return node.CountChildren(u"c") == 1;
         }},
    };
    for (const auto& [name, write] : cases) {
        std::string text;
        bool streamed = true;
        ASSERT_EQ(CXMLSerializeNode::WriteDocumentText(u"r", 0, write, text, &streamed), S_OK)
            << name;
        EXPECT_FALSE(streamed) << name;
        EXPECT_EQ(text, TreeText(u"r", 0, write)) << name;
    }
}

// Streamed elements are no tree of their own, yet a record finds its element's ancestors and
// their names, as a scene finds how deeply it is nested.
class NestingRecord : public CXMLSerializable {
public:
    bool ExchangeXml(CXMLSerializeNode& node) override {
        INT level = 0;
        for (haldor::xml::Node at = node.node; at; at = at.Parent()) {
            level += at.IsElement() && at.Name() == u"placement" ? 1 : 0;
        }
        node.ExchangeField(u"level", NODE_ATTRIBUTE, level, 0);
        node.ExchangeList(u"item", items);
        for (std::size_t n = 0; n < nested.size(); ++n) {
            CXMLSerializeNode placement = node.GetChild(u"placement", NODE_ELEMENT, false);
            nested[n].ExchangeXml(placement);
        }
        return true;
    }

    std::vector<NestingRecord> items;
    std::vector<NestingRecord> nested;
};

TEST(WriteDocumentTextTest, StreamedRecordsFindTheirAncestors) {
    NestingRecord record;
    record.items.resize(2);
    record.nested.resize(2);
    record.nested[0].items.resize(1);
    record.nested[0].nested.resize(1);
    record.nested[0].nested[0].items.resize(2);
    record.nested[1].items.resize(1);
    const std::string text = StreamedAsTheTree(
        u"placement", [&record](CXMLSerializeNode& node) { return record.ExchangeXml(node); });
    EXPECT_NE(text.find("<placement level=\"3\"><item level=\"3\"/><item level=\"3\"/>"),
              std::string::npos)
        << text;
}

// Elements nested deeper than a tree takes are refused at the same depth when streamed.
TEST(WriteDocumentTextTest, StreamedElementsStopWhereATreeStops) {
    std::function<bool(CXMLSerializeNode&, int)> nest = [&nest](CXMLSerializeNode& node, int left) {
        INT depth = left;
        node.ExchangeField(u"d", NODE_ATTRIBUTE, depth, 0);
        CXMLSerializeNode child = node.GetChild(u"e", NODE_ELEMENT, false);
        return left == 0 || !child.node || nest(child, left - 1);
    };
    auto write = [&nest](CXMLSerializeNode& node) {
        return nest(node, haldor::xml::kMaxXmlDepth + 10);
    };
    const std::string text = StreamedAsTheTree(u"e", write);
    std::size_t elements = 0;
    for (std::size_t at = text.find("<e"); at != std::string::npos; at = text.find("<e", at + 1)) {
        ++elements;
    }
    EXPECT_EQ(elements, static_cast<std::size_t>(haldor::xml::kMaxXmlDepth));
}

// A long string value goes straight into the text in pieces, escaped as the tree escapes it.
TEST(WriteDocumentTextTest, ALongStringIsStreamedAsTheTreeWritesIt) {
    StreamRecord record;
    std::u16string text;
    for (int i = 0; i < 200000; ++i) {
        text += i % 1009 == 0 ? u"&\"<" : i % 101 == 0 ? u"\u00e9\U0001F600" : u"x";
    }
    record.s = CString(text);
    record.late = record.s;
    StreamedAsTheTree(record);
}

TEST(WriteDocumentTextTest, AFailedWriteGivesEFailAndLeavesTheTextAlone) {
    std::string text = "before";
    EXPECT_EQ(CXMLSerializeNode::WriteDocumentText(
                  u"r", 0, [](CXMLSerializeNode&) { return false; }, text),
              E_FAIL);
    EXPECT_EQ(text, "before");
}

// A large document: the streamed text is the tree's, and reads back into equal records.
TEST(WriteDocumentTextTest, ALargeDocumentRoundTripsByteForByte) {
    StreamRecord record;
    record.children.resize(5000);
    for (std::size_t n = 0; n < record.children.size(); ++n) {
        StreamRecord& child = record.children[n];
        child.i = static_cast<INT>(n);
        child.d = 1.0 / static_cast<double>(n + 1);
        child.s.Format(u"child %d <%d> & more", static_cast<int>(n), static_cast<int>(n % 7));
    }
    const std::string text = StreamedAsTheTree(record);

    StreamRecord read;
    CXMLSerializeNode root = ReadRoot(CString(Utf8ToUtf16(text)), u"r");
    ASSERT_TRUE(read.ExchangeXml(root));
    ASSERT_EQ(read.children.size(), record.children.size());
    for (std::size_t n = 0; n < read.children.size(); n += 499) {
        EXPECT_EQ(read.children[n].i, record.children[n].i);
        EXPECT_EQ(read.children[n].s, record.children[n].s);
    }
    // Written again into room reserved for half of it (so made once, then grown) and for more
    // than all of it.
    auto writeRead = [&read](CXMLSerializeNode& node) { return read.ExchangeXml(node); };
    for (const std::size_t reserved : {text.size() / 2, text.size() + 100}) {
        std::string again;
        again.reserve(reserved);
        ASSERT_EQ(CXMLSerializeNode::WriteDocumentText(u"r", 0, writeRead, again), S_OK);
        EXPECT_EQ(again, text);
    }
}

}  // namespace
