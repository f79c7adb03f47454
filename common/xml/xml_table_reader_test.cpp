#include "common/xml/xml_table_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/xml/xml_document_test_support.h"
#include "common/xml/xml_dom.h"
#include "common/xml/xml_parse_options.h"
#include "common/xml/xml_table_test_support.h"
#include "common/xml/xml_test_folder.h"
#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

struct TableRead {
    bool taken = false;
    XmlTable table;
};

TableRead ReadIntoTable(std::string_view text) {
    TableRead read;
    std::memcpy(read.table.text.Allocate(text.size()), text.data(), text.size());
    read.taken = ReadXmlTable(read.table, kMaxXmlDepth);
    return read;
}

// What pugixml makes of the text with the DOM's options, saved as the DOM saves.
struct PugixmlParse {
    bool parsed = false;
    std::u16string xml;
};

PugixmlParse ParseWithPugixml(std::string_view text) {
    pugi::xml_document document;
    PugixmlParse result;
    result.parsed = static_cast<bool>(
        document.load_buffer(text.data(), text.size(), kXmlParseOptions, pugi::encoding_utf8));
    struct Writer : pugi::xml_writer {
        void write(const void* data, std::size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
        std::string text;
    } writer;
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
    result.xml = Utf8ToUtf16(writer.text);
    return result;
}

// Every kind of node, every rewriting the tree parser does, and the odd corners of its syntax.
TEST(XmlTableReaderTest, TakesWellFormedDocumentsExactlyAsTheTreeParserBuildsThem) {
    const std::string_view texts[] = {
        "<r/>",
        "<r></r>",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><r a='1' b=\"2\"/>",
        "\xEF\xBB\xBF<r>after a byte-order mark</r>",
        "<?XML version='1.0'?>\n<r/>",
        "<?xml?><r/>",
        "<?xml  ?><r/><?xml version='2'?>",
        "<!-- top --><r/><!-- after -->\n<?pi after?>",
        "<r><?target some value ?><?empty?><?spaced   ?></r>",
        "<r>  lead and trail  </r>",
        "<r> <a/> <b/>\t\n\r\n</r>",
        "<r>a<!--c-->b<![CDATA[c]]>d<e/>f</r>",
        "<r><![CDATA[]]><![CDATA[ <not> &amp; ]]]]></r>",
        "<r><!----><!-- a - b -- c ---></r>",
        "<r>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#xe9;&#233;&#x1F600;&#0065;&#xFFFF;</r>",
        "<r a=\"&lt;&#x9;x&#10;&#13;\" b='&quot;&apos;'/>",
        "<r a=\"x\ty\nz\r\nw\rv\r\r\n\"/>",
        "<r>line1\r\nline2\rline3\n\r</r>",
        "<r><!--a\r\nb\rc--><![CDATA[a\r\nb\r]]><?p a\r\nb?></r>",
        "<r a='1' a='2' a=\"3\"/>",
        "<r a = '1'\n b\t=\t\"2\" />",
        "<r a='\"' b=\"'\" c=\"<>/\"/>",
        "<r:x xmlns:r='u' _a.b-c='1'><r:y/></r:x>",
        "<\xC3\xA9l\xC3\xA9ment \xC3\xA9=\"\xE2\x82\xAC\">\xF0\x9F\x98\x80</\xC3\xA9l\xC3\xA9ment>",
        "<r></r \t\n>",
        "<r>&#13;x&#x20;</r>",
        "<r>   &#32;  </r>",
        "<r>]]> a>b ' \"</r>",
        "<r><a><b><c>deep</c></b>tail</a></r>",
        "<r>x<a/>y<b>z</b>w</r>",
    };
    for (std::string_view text : texts) {
        SCOPED_TRACE(text);
        const TableRead read = ReadIntoTable(text);
        ASSERT_TRUE(read.taken);
        pugi::xml_document document;
        ASSERT_TRUE(
            document.load_buffer(text.data(), text.size(), kXmlParseOptions, pugi::encoding_utf8));
        EXPECT_EQ(testing::TableDifference(read.table, document), "");
    }
}

// Values, texts and comments that need decoding are copied in runs up to each byte that may
// change: such a byte at every place before, across and after a block of sixteen.
TEST(XmlTableReaderTest, DecodingMatchesTheTreeParserWhereverTheChangedByteStands) {
    for (std::string_view piece : {"&amp;", "\r\n", "\t", "\n", "&#x41;", "\r", "&lt;x&gt;\x01"}) {
        for (std::size_t offset = 0; offset <= 40; ++offset) {
            const std::string value =
                std::string(offset, 'v') + std::string(piece) + std::string(40 - offset, 'w');
            const std::string text = "<r a=\"" + value + "\">" + value + "<!--" + value + "--></r>";
            SCOPED_TRACE(text);
            const TableRead read = ReadIntoTable(text);
            ASSERT_TRUE(read.taken);
            pugi::xml_document document;
            ASSERT_TRUE(document.load_buffer(text.data(), text.size(), kXmlParseOptions,
                                             pugi::encoding_utf8));
            EXPECT_EQ(testing::TableDifference(read.table, document), "");
        }
    }
}

// A declined text goes to pugixml, which answers as it always did: taking it with what it makes
// of it, or refusing it.
TEST(XmlTableReaderTest, DeclinedTextsLoadOrFailExactlyAsBefore) {
    const struct {
        std::string_view text;
        HRESULT expected;
    } cases[] = {
        {"<!DOCTYPE r><r/>", S_OK},
        {"<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>", S_OK},
        {"<r>&unknown;</r>", S_OK},
        {"<r>&amp</r>", S_OK},
        {"<r>&#;&#x;</r>", S_OK},
        {"<r>a&#0;b</r>", S_OK},
        {"<r>&#xD800;</r>", S_OK},
        {"<r>&#x110000;</r>", S_OK},
        {"<r>&#99999999999999999999;</r>", S_OK},
        {"<r>&#X41;</r>", S_OK},
        {"<r a='&bad;'/>", S_OK},
        {"text before<r/>", S_OK},
        {"<r/>text after", S_OK},
        {"<![CDATA[x]]><r/>", S_OK},
        {"", E_INVALIDARG},
        {" \n ", E_INVALIDARG},
        {"<!-- only a comment -->", E_INVALIDARG},
        {"<r/><s/>", E_INVALIDARG},
        {"<r>", E_INVALIDARG},
        {"<r>text", E_INVALIDARG},
        {"<r></s>", E_INVALIDARG},
        {"<r></rr>", E_INVALIDARG},
        {"<rr></r>", E_INVALIDARG},
        {"<r a/>", E_INVALIDARG},
        {"<r a=1/>", E_INVALIDARG},
        {"<r a='1'b='2'/>", E_INVALIDARG},
        {"<r a='1/>", E_INVALIDARG},
        {"<r/ >", E_INVALIDARG},
        {"<r><?xml v='1'?></r>", E_INVALIDARG},
        {"<r><!x></r>", E_INVALIDARG},
        {"< r/>", E_INVALIDARG},
        {"<1/>", E_INVALIDARG},
        {"<r/><", E_INVALIDARG},
        {"<?xml version='1.0'><r/>", E_INVALIDARG},
        {"<?xml a='?>'?><r/>", E_INVALIDARG},
        {"<?xml a='1'/?><r/>", E_INVALIDARG},
        {"<?xml a?><r/>", E_INVALIDARG},
        {"<?pi", E_INVALIDARG},
        {"<r><!--x</r>", E_INVALIDARG},
        {"<r><!-x--></r>", E_INVALIDARG},
        {"<r><![CDATA[x</r>", E_INVALIDARG},
        {"<r><![CDAT[x]]></r>", E_INVALIDARG},
        {"<r></r", E_INVALIDARG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(ReadIntoTable(c.text).taken);
        const DocumentPtr document = Document::Create();
        ASSERT_EQ(document->LoadXml(Utf8ToUtf16(c.text)), c.expected);
        if (c.expected == S_OK) {
            const PugixmlParse pugixml = ParseWithPugixml(c.text);
            ASSERT_TRUE(pugixml.parsed);
            EXPECT_EQ(document->Xml(), pugixml.xml);
        }
    }
}

// pugixml ends its scans at a NUL wherever it stands (a file may hold one), so the reader
// declines them all, inside comments, processing instructions and CDATA too; a text given as
// characters is refused for one.
TEST(XmlTableReaderTest, ANulAnywhereIsDeclined) {
    using namespace std::string_view_literals;
    for (std::string_view text :
         {"<r><!--a\0b--></r>"sv, "<r><?p a\0b?></r>"sv, "<r><![CDATA[a\0b]]></r>"sv,
          "<r/><!--\0-->"sv, "<r/>\0"sv, "<r a=\"x\0y\"/>"sv, "<r a=\"x&am\0p;\"/>"sv,
          "<r>a\0b</r>"sv, "<r>a&amp;\0</r>"sv, "<r\0/>"sv, "<r \0a=\"1\"/>"sv, "<r></r\0>"sv,
          "<r><a/>\0<b/></r>"sv, "<?xml version=\"1.0\"\0?><r/>"sv, "\0<r/>"sv, "<r/> \0 "sv}) {
        SCOPED_TRACE(std::string(text.substr(0, 6)));
        EXPECT_FALSE(ReadIntoTable(text).taken);
        EXPECT_EQ(Document::Create()->LoadXml(Utf8ToUtf16(text)), E_INVALIDARG);
    }
}

// A run of sibling elements of one name keeps one copy of the name (the first one's), so that
// walking the siblings reads one place of the text; other names keep their own.
TEST(XmlTableReaderTest, SiblingsOfOneNameShareTheFirstOnesName) {
    const TableRead read = ReadIntoTable("<r><a/><a><a/></a><ab/><a/><a/>t<a/></r>");
    ASSERT_TRUE(read.taken);
    const std::vector<XmlRow>& rows = read.table.rows;
    // rows: 1 r, 2 a, 3 a, 4 a (child of 3), 5 ab, 6 a, 7 a, 8 text, 9 a
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[3].name, rows[2].name);
    EXPECT_NE(rows[4].name, rows[2].name);  // a child starts a run of its own
    EXPECT_EQ(rows[5].Name(), "ab");
    EXPECT_NE(rows[6].name, rows[2].name);  // after another name, a new run
    EXPECT_EQ(rows[7].name, rows[6].name);
    EXPECT_EQ(rows[9].name, rows[6].name);  // a text between elements does not end a run
    for (std::size_t row : {2u, 3u, 4u, 6u, 7u, 9u}) {
        EXPECT_EQ(rows[row].Name(), "a");
    }
}

// A sibling of the same name is first taken to repeat its model's attribute names in their
// order. Whatever the next sibling's attributes are (the same, renamed, longer or shorter names,
// one more or fewer, names of every length a comparison treats apart, a text ending right
// after them, attributes that are malformed), the table is the tree parser's document, and a
// text the tree parser refuses is declined.
TEST(XmlTableReaderTest, SiblingsRepeatingTheirAttributeNamesAreReadAsTheTreeParserReadsThem) {
    const std::string model = "<a id='1' width='2' frametime='3' videosubtype='4'/>";
    std::vector<std::string> seconds = {
        "<a id='5' width='6' frametime='7' videosubtype='8'/>",
        "<a id='5' widths='6' frametime='7' videosubtype='8'/>",
        "<a id='5' widt='6' frametime='7' videosubtype='8'/>",
        "<a id='5' width='6' extra='0' frametime='7' videosubtype='8'/>",
        "<a id='5' frametime='7' videosubtype='8'/>",
        "<a id='5' width='6' frametime='7' videosubtype='8' more='9'/>",
        "<a id='5' width='6'/>",
        "<a/>",
        "<a id='5'width='6'/>",
        "<a id='5' width/>",
        "<a id='5' width ='6' frametime\t=\n'7' videosubtype='8'>t</a>",
        "<a i\xC3\xA9='5' width='6'/>",
        "<a id:x='5' width.y='6' frametime-='7'/>",
        "<a id='5' width='6' frametime='7' videosubtype",
        "<a  id='5' width='6'\tframetime='7'\nvideosubtype='8'/>",
        "<a id= '5' width=\"6\" frametime='7' videosubtype= \"8\"/>",
        "<a id=\"5\" width='6' frametime=\"7\" videosubtype='8'/>",
        "<a id='5' width='6' frametime='7' videosubtype='8",
        "<a id='5'/width='6' frametime='7' videosubtype='8'/>",
    };
    std::vector<std::string> texts;
    for (const std::string& second : seconds) {
        texts.push_back("<r>" + model + second + model + "</r>");
        texts.push_back("<r>" + model + second);  // the second ends the text
    }
    // Names of every length from 1 to 40, repeated, then repeated with their last byte changed
    // or one byte more.
    for (std::size_t length = 1; length <= 40; ++length) {
        std::string name;
        for (std::size_t i = 0; i < length; ++i) {
            name += static_cast<char>('a' + i % 26);
        }
        std::string changed = name;
        changed.back() = '_';
        const std::string element = "<e " + name + "='1' z='2'/>";
        texts.push_back("<r>" + element + element + "<e " + changed + "='1' z='2'/><e " + name +
                        "x='1' z='2'/>" + element + "</r>");
        texts.push_back("<r>" + element + element + "</r>");
    }
    // Models written with white space around the '=', or before the name, followed by siblings
    // written the same way or not.
    for (const std::string_view first :
         {"<e id ='1' w='2'/>", "<e id= '1' w='2'/>", "<e id=''/>", "<e\tid='1'\n\nw='2'/>"}) {
        texts.push_back("<r>" + std::string(first) + std::string(first) +
                        "<e id='3' w='4'/><e id ='5' w='6'/><e  id='7'  w='8'/></r>");
    }
    // All of it again with the quotes swapped: most documents quote with '"'.
    const std::size_t singleQuoted = texts.size();
    for (std::size_t i = 0; i < singleQuoted; ++i) {
        std::string swapped = texts[i];
        for (char& c : swapped) {
            c = c == '\'' ? '"' : c == '"' ? '\'' : c;
        }
        texts.push_back(swapped);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const TableRead read = ReadIntoTable(text);
        pugi::xml_document document;
        const bool parsed =
            document.load_buffer(text.data(), text.size(), kXmlParseOptions, pugi::encoding_utf8);
        // The reader takes every whole document the tree parser takes here.
        EXPECT_EQ(read.taken, parsed);
        if (read.taken) {
            EXPECT_EQ(testing::TableDifference(read.table, document), "");
        }
    }
    // The usual case is taken, and a repeated name keeps its model's bytes.
    const TableRead read = ReadIntoTable("<r>" + model + seconds[0] + "</r>");
    ASSERT_TRUE(read.taken);
    const std::vector<XmlAttributeRow>& attributes = read.table.attributes;
    ASSERT_EQ(attributes.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(attributes[4 + i].name, attributes[i].name) << i;
        EXPECT_EQ(attributes[4 + i].Name(), attributes[i].Name()) << i;
    }
    // An element says it repeats its model's names only when all of them are there, in order,
    // and no other.
    const struct {
        std::string second;
        bool repeats;
    } flags[] = {
        {seconds[0], true},
        {seconds[1], false},
        {seconds[3], false},
        {seconds[4], false},
        {seconds[5], false},
        {seconds[6], false},
        {seconds[7], false},
        {"<a videosubtype='8' id='5' width='6' frametime='7'/>", false},
        {"<b id='5' width='6' frametime='7' videosubtype='8'/>", false},
        {"<a id='5' width='6' frametime='7' videosubtype='8'>t</a>", true},
    };
    for (const auto& flag : flags) {
        SCOPED_TRACE(flag.second);
        const TableRead both = ReadIntoTable("<r>" + model + flag.second + "</r>");
        ASSERT_TRUE(both.taken);
        ASSERT_GE(both.table.rows.size(), 4u);
        EXPECT_FALSE(both.table.rows[2].repeatsNames);
        EXPECT_EQ(both.table.rows[3].repeatsNames, flag.repeats);
    }
}

TEST(XmlTableReaderTest, NestingIsTakenUpToTheDepthBoundAndDeclinedPastIt) {
    const TableRead atBound = ReadIntoTable(Utf16ToUtf8(NestedElements(kMaxXmlDepth)));
    ASSERT_TRUE(atBound.taken);
    EXPECT_EQ(atBound.table.rows.back().depth, kMaxXmlDepth);
    EXPECT_FALSE(ReadIntoTable(Utf16ToUtf8(NestedElements(kMaxXmlDepth + 1))).taken);

    const DocumentPtr document = ParseDocument(NestedElements(kMaxXmlDepth));
    Node deepest = document->DocumentElement();
    while (deepest.FirstChild()) {
        deepest = deepest.FirstChild();
    }
    EXPECT_EQ(deepest.Depth(), kMaxXmlDepth);
    EXPECT_EQ(Document::Create()->LoadXml(NestedElements(kMaxXmlDepth + 1)), E_INVALIDARG);
}

// Every read a loaded document answers from its table, against the same document once it has
// turned into a tree.
TEST(XmlTableReaderTest, ReadsOfATableAnswerAsReadsOfTheTree) {
    const std::u16string text =
        u"<?xml version=\"1.0\"?><!--c--><r a=\"1\" b=\"&amp;\">x<c d=\"3\">y<![CDATA[z]]></c>"
        u"<c/><?p v?>w</r>";
    const DocumentPtr table = ParseDocument(text);
    const DocumentPtr tree = ParseDocument(text);
    ASSERT_EQ(tree->DocumentElement().SetAttribute(u"b", u"&"), S_OK);  // a change: a tree now
    // The same walk over both, comparing every answer.
    Node a = table->AsNode();
    Node b = tree->AsNode();
    int nodes = 0;
    while (a || b) {
        ASSERT_TRUE(a && b);
        ++nodes;
        EXPECT_EQ(a.Type(), b.Type());
        EXPECT_EQ(a.Name(), b.Name());
        EXPECT_EQ(a.Text(), b.Text());
        EXPECT_EQ(a.Depth(), b.Depth());
        EXPECT_EQ(a.ChildCount(), b.ChildCount());
        EXPECT_EQ(a.ChildElementCount(u"c"), b.ChildElementCount(u"c"));
        EXPECT_EQ(static_cast<bool>(a.ChildElement(u"c", 1)),
                  static_cast<bool>(b.ChildElement(u"c", 1)));
        EXPECT_EQ(a.Attribute(u"d").Text(), b.Attribute(u"d").Text());
        EXPECT_EQ(static_cast<bool>(a.Attribute(u"absent")),
                  static_cast<bool>(b.Attribute(u"absent")));
        EXPECT_EQ(static_cast<bool>(a.Parent()), static_cast<bool>(b.Parent()));
        EXPECT_EQ(static_cast<bool>(a.NextSiblingElement(u"c")),
                  static_cast<bool>(b.NextSiblingElement(u"c")));
        Node next = a.FirstChild() ? a.FirstChild() : a.NextSibling();
        for (Node up = a; !next && up; up = up.Parent()) {
            next = up.NextSibling();
        }
        Node nextB = b.FirstChild() ? b.FirstChild() : b.NextSibling();
        for (Node up = b; !nextB && up; up = up.Parent()) {
            nextB = up.NextSibling();
        }
        a = next;
        b = nextB;
    }
    EXPECT_EQ(nodes, 11);
    const Node root = table->DocumentElement();
    EXPECT_EQ(root.Attribute(u"b").Text(), u"&");
    EXPECT_EQ(root.Attribute(u"b").Parent(), root);
    EXPECT_EQ(root.Attribute(u"b").Name(), u"b");
    EXPECT_EQ(root.Attribute(u"b").Type(), NODE_ATTRIBUTE);
    EXPECT_EQ(root.Attribute(u"b").Depth(), 1);
    EXPECT_EQ(table->AsNode().FirstChild().Text(), u"version=\"1.0\"");
}

TEST(XmlTableReaderTest, HandlesKeepWorkingWhenTheDocumentTurnsIntoATree) {
    const DocumentPtr document = ParseDocument(u"<r a=\"1\" b=\"2\">x<c d=\"3\">y</c><!--z--></r>");
    const Node root = document->DocumentElement();
    const Node c = root.ChildElement(u"c");
    const Node d = c.Attribute(u"d");
    const Node text = root.FirstChild();
    const Node comment = c.NextSibling();
    EXPECT_EQ(c.Parent(), root);
    EXPECT_EQ(root.Identity(), document->DocumentElement().Identity());
    AttributeCursor cursor;
    std::string_view a;
    ASSERT_TRUE(root.AttributeValue(u"a", cursor, a));

    ASSERT_EQ(root.SetAttribute(u"e", u"5"), S_OK);  // the first change

    EXPECT_EQ(a, "1") << "values read before stay valid";
    EXPECT_EQ(root, document->DocumentElement());
    EXPECT_EQ(root.Identity(), document->DocumentElement().Identity());
    EXPECT_EQ(c, root.ChildElement(u"c"));
    EXPECT_EQ(c.Parent(), root);
    EXPECT_EQ(d, c.Attribute(u"d"));
    EXPECT_EQ(d.Parent(), c);
    EXPECT_EQ(d.Text(), u"3");
    EXPECT_EQ(text.Text(), u"x");
    EXPECT_EQ(comment.Type(), NODE_COMMENT);
    EXPECT_EQ(comment.Text(), u"z");
    std::string_view b;
    ASSERT_TRUE(root.AttributeValue(u"b", cursor, b));
    EXPECT_EQ(b, "2");
    std::string_view e;
    ASSERT_TRUE(root.FieldValue(u"e", cursor, e));
    EXPECT_EQ(e, "5");

    // Changes through handles made from the table reach the tree.
    ASSERT_EQ(d.SetText(u"4"), S_OK);
    Node made;
    ASSERT_EQ(c.AppendElement(u"m", &made), S_OK);
    ASSERT_EQ(made.SetAttribute(u"k", u"v"), S_OK);
    ASSERT_EQ(text.Parent().AppendText(u"!"), S_OK);
    EXPECT_EQ(document->Xml(),
              u"<r a=\"1\" b=\"2\" e=\"5\">x<c d=\"4\">y<m k=\"v\"/></c><!--z-->!</r>");
}

// Each operation a table cannot serve turns the document into a tree with the same content.
TEST(XmlTableReaderTest, SerialisingAndCopyingTurnTheDocumentIntoTheSameTree) {
    const std::u16string text = u"<?xml version=\"1.0\"?><r a=\"&lt;1>\">t<c/></r>";
    EXPECT_EQ(ParseDocument(text)->Xml(), u"<?xml version=\"1.0\"?><r a=\"&lt;1>\">t<c/></r>");
    EXPECT_EQ(ParseDocument(text)->DocumentElement().Xml(), u"<r a=\"&lt;1>\">t<c/></r>");
    EXPECT_EQ(ParseDocument(text)->DocumentElement().Attribute(u"a").Xml(), u"a=\"&lt;1>\"");
    EXPECT_EQ(ParseDocument(text)->XmlUtf8(), "<?xml version=\"1.0\"?><r a=\"&lt;1>\">t<c/></r>");

    const DocumentPtr source = ParseDocument(text);
    const DocumentPtr shallow = Document::CopyOf(source->DocumentElement(), false);
    ASSERT_NE(shallow, nullptr);
    EXPECT_EQ(shallow->Xml(), u"<r a=\"&lt;1>\"/>");
    const DocumentPtr target = ParseDocument(u"<t><old/></t>");
    ASSERT_EQ(target->DocumentElement().AppendCopyOfRoot(*ParseDocument(text)), S_OK);
    ASSERT_EQ(target->DocumentElement().ChildElement(u"old").ReplaceWithCopyOfRoot(
                  *ParseDocument(u"<new/>")),
              S_OK);
    EXPECT_EQ(target->Xml(), u"<t><new/><r a=\"&lt;1>\">t<c/></r></t>");
    EXPECT_EQ(ParseDocument(text)->AppendDeclaration(u"1.0", u"utf-8"), E_UNEXPECTED);
}

// Crafted documents stay linear: the attribute index and summary serve table elements too.
TEST(XmlTableReaderTest, HugeElementsAndTextsStayLinear) {
    constexpr int kAttributes = 100000;
    std::u16string text = u"<r";
    for (int i = 0; i < kAttributes; ++i) {
        const std::u16string number = Utf8ToUtf16(std::to_string(i));
        text += u" a" + number + u"=\"" + number + u"\"";
    }
    text += u">";
    constexpr int kReferences = 1000000;
    for (int i = 0; i < kReferences; ++i) {
        text += u"&amp;";
    }
    text += u"</r>";
    const DocumentPtr document = ParseDocument(text);
    const Node root = document->DocumentElement();
    AttributeCursor cursor;
    for (int i = kAttributes - 1; i >= 0; --i) {
        const std::string number = std::to_string(i);
        std::string_view value;
        ASSERT_TRUE(root.AttributeValue(Utf8ToUtf16("a" + number), cursor, value)) << i;
        ASSERT_EQ(value, number);
    }
    for (int i = 0; i < kAttributes; i += 7) {
        ASSERT_FALSE(root.Attribute(Utf8ToUtf16("b" + std::to_string(i)))) << i;
        ASSERT_EQ(root.Attribute(Utf8ToUtf16("a" + std::to_string(i))).Text(),
                  Utf8ToUtf16(std::to_string(i)));
    }
    std::string storage;
    EXPECT_EQ(root.TextUtf8(storage), std::string(kReferences, '&'));
}

// A text loads in one pass while it is ASCII and is measured afresh from its first unit beyond;
// wherever that unit stands, and whatever it is, the loaded values are those of the general
// conversion.
TEST(XmlTableReaderTest, TextsBeyondAsciiLoadAsTheGeneralConversionHasThemAtEveryOffset) {
    const std::u16string units[] = {u"\u00e9", u"\u20ac",       u"\U0001F600",  u"\xD800",
                                    u"\xDC00", u"\xDBFF\xDBFF", u"\u00e9\xD800"};
    for (const std::u16string& unit : units) {
        for (std::size_t offset = 0; offset <= 70; ++offset) {
            SCOPED_TRACE(::testing::Message()
                         << "unit " << static_cast<int>(unit[0]) << " offset " << offset);
            const std::u16string value = std::u16string(offset, u'v') + unit + u"w";
            const std::u16string text = u"<r a=\"" + value + u"\">" + value + u"</r>";
            const DocumentPtr document = Document::Create();
            ASSERT_EQ(document->LoadXml(text), S_OK);
            const std::u16string expected = Utf8ToUtf16(Utf16ToUtf8(value));
            EXPECT_EQ(document->DocumentElement().Attribute(u"a").Text(), expected);
            EXPECT_EQ(document->DocumentElement().FirstChild().Text(), expected);
            // A NUL after the unit is refused as before, wherever the conversion found it.
            std::u16string withNul = text;
            withNul.insert(withNul.size() - 4, 1, u'\0');
            EXPECT_EQ(Document::Create()->LoadXml(withNul), E_INVALIDARG);
        }
    }
}

TEST(XmlTableReaderTest, ALargeTextWithItsOnlyUnitBeyondAsciiAtTheEndLoadsWhole) {
    constexpr std::size_t kElements = 200000;
    std::u16string text = u"<r>";
    for (std::size_t i = 0; i < kElements; ++i) {
        text += u"<e a=\"1\"/>";
    }
    text += u"<last v=\"\u00e9\xD800\"/></r>";
    const DocumentPtr document = ParseDocument(text);
    const Node root = document->DocumentElement();
    EXPECT_EQ(root.ChildElementCount(u"e"), static_cast<int>(kElements));
    EXPECT_EQ(root.ChildElement(u"last").Attribute(u"v").Text(), u"\u00e9\uFFFD");
}

// The same text loaded twice: as the reader's table, and changed once so that it is a tree.
std::pair<DocumentPtr, DocumentPtr> TableAndTree(const std::u16string& text) {
    const DocumentPtr table = ParseDocument(text);
    const DocumentPtr tree = ParseDocument(text);
    EXPECT_EQ(tree->DocumentElement().SetAttribute(u"k", u"v"), S_OK);
    return {table, tree};
}

// Counting takes a run of siblings of one name, which share the first one's bytes, without
// comparing each: runs of the name asked for and of others, a run broken by a text and by a
// comment, names that begin alike, and names beyond ASCII must count as the tree counts them.
TEST(XmlTableReaderTest, CountsOfSiblingsInRunsAreTheTreesCounts) {
    const std::u16string text =
        u"<r><c/><c/><c/><d/><d/><c/>t<c/><!--x--><c/><cc/><cc/><c/><\u00e9/><\u00e9/><d/><c/></r>";
    const auto [table, tree] = TableAndTree(text);
    const struct {
        std::u16string name;
        int count;
    } cases[] = {{u"c", 8}, {u"d", 3}, {u"cc", 2}, {u"\u00e9", 2}, {u"e", 0}, {u"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        EXPECT_EQ(table->DocumentElement().ChildElementCount(c.name), c.count);
        EXPECT_EQ(tree->DocumentElement().ChildElementCount(c.name), c.count);
    }
}

// Sibling walks compare names of every kind as the tree does: prefixes of one another, names
// beyond ASCII (longer in UTF-8 than in units), a name with a NUL, the empty name.
TEST(XmlTableReaderTest, SiblingWalksFindTheSameElementsAsTheTree) {
    const std::u16string text =
        u"<r><cc/><c/>t<!--c--><\u00e9/><\u00e9\u00e9/><c\u00e9/><c/><\U0001F600/><x.y/><c/></r>";
    const auto [table, tree] = TableAndTree(text);
    const std::u16string names[] = {
        u"c",   u"cc", u"\u00e9", u"\u00e9\u00e9",           u"c\u00e9", u"\U0001F600",
        u"x.y", u"x",  u"",       std::u16string(u"c\0", 2), u"\xD800"};
    for (const std::u16string& name : names) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        const Node tableRoot = table->DocumentElement();
        const Node treeRoot = tree->DocumentElement();
        EXPECT_EQ(tableRoot.ChildElementCount(name), treeRoot.ChildElementCount(name));
        // The walk from each child, with the name of each match.
        Node a = tableRoot.FirstChild();
        Node b = treeRoot.FirstChild();
        for (; a && b; a = a.NextSibling(), b = b.NextSibling()) {
            const Node nextA = a.NextSiblingElement(name);
            const Node nextB = b.NextSiblingElement(name);
            ASSERT_EQ(static_cast<bool>(nextA), static_cast<bool>(nextB));
            if (nextA) {
                EXPECT_EQ(nextA.Name(), nextB.Name());
                EXPECT_EQ(nextA.Name(), name);
            }
            // The walk of a list's items: from each element, the next of its own name.
            Node sameA = a;
            sameA.StepToNextSiblingOfSameName();
            Node sameB = b;
            sameB.StepToNextSiblingOfSameName();
            const Node expected = a.IsElement() ? a.NextSiblingElement(a.Name().str()) : Node();
            EXPECT_EQ(sameA.Identity(), expected.Identity());
            ASSERT_EQ(static_cast<bool>(sameA), static_cast<bool>(sameB));
            if (sameA) {
                EXPECT_EQ(sameA.Name(), sameB.Name());
                EXPECT_EQ(sameA.Name(), a.Name());
            }
        }
        EXPECT_EQ(static_cast<bool>(a), static_cast<bool>(b));
    }
    EXPECT_EQ(table->DocumentElement().ChildElementCount(u"c"), 3);
    EXPECT_EQ(table->DocumentElement().ChildElementCount(u"\u00e9"), 1);
}

// A file's bytes go to the table only when pugixml would read them as UTF-8.
TEST(XmlTableReaderTest, FilesInOtherEncodingsAreLeftToTheTreeParser) {
    ScratchFolder folder;
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r v=\"\xE9\"/>"},
        {"latin1b.xml", "<?xml version='1.0' encoding='latin1'?><r v=\"\xE9\"/>"},
        {"utf8.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r v=\"\xC3\xA9\"/>"},
        {"bom.xml", "\xEF\xBB\xBF<r v=\"\xC3\xA9\"/>"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        ScratchFolder::Write(folder.File(file.name), file.bytes);
        const DocumentPtr document = Document::Create();
        ASSERT_EQ(document->LoadFile(folder.WideFile(file.name)), S_OK);
        EXPECT_EQ(document->DocumentElement().Attribute(u"v").Text(), u"\u00e9");
    }
}

}  // namespace
}  // namespace haldor::xml
