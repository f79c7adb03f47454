#include "common/xml/xml_dom.h"

#include <gtest/gtest.h>

#include <string>

#include "common/xml/xml_document_test_support.h"
#include "common/xml/xml_test_folder.h"

namespace haldor::xml {
namespace {

TEST(XmlDomTest, ElementTextIsAllDescendantTextInDocumentOrder) {
    const DocumentPtr document =
        ParseDocument(u"<r>x<b>y<c>z</c><!--no--></b>w<![CDATA[<q>]]><?pi no?><d/></r>");
    EXPECT_EQ(document->DocumentElement().Text(), u"xyzw<q>");
    EXPECT_EQ(document->DocumentElement().ChildElement(u"b").Text(), u"yz");
    EXPECT_EQ(document->DocumentElement().ChildElement(u"d").Text(), u"");
}

TEST(XmlDomTest, AbsentAttributeDiffersFromEmptyOne) {
    const DocumentPtr document = ParseDocument(u"<r empty=\"\"/>");
    const Node root = document->DocumentElement();
    const Node empty = root.Attribute(u"empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.Text(), u"");
    EXPECT_FALSE(root.Attribute(u"absent"));
}

// Names match whole: a prefix, another case, or a name cut short by a NUL finds nothing.
TEST(XmlDomTest, LookupsMatchWholeNamesOnly) {
    const DocumentPtr document = ParseDocument(u"<r a=\"1\" ab=\"2\" \u00e9=\"3\"><a/></r>");
    const Node root = document->DocumentElement();
    const std::u16string_view absent[] = {std::u16string_view(u"a\0b", 3),
                                          std::u16string_view(u"\u00e9\0", 2), u"A", u"", u"abc"};
    for (std::u16string_view name : absent) {
        EXPECT_FALSE(root.Attribute(name)) << Utf16ToUtf8(name);
        EXPECT_FALSE(root.ChildElement(name)) << Utf16ToUtf8(name);
    }
    EXPECT_EQ(root.Attribute(u"a").Text(), u"1");
    EXPECT_EQ(root.Attribute(u"ab").Text(), u"2");
    EXPECT_EQ(root.Attribute(u"\u00e9").Text(), u"3");
    EXPECT_TRUE(root.ChildElement(u"a"));
}

TEST(XmlDomTest, AttributesKeepTheirOrderAndAReplacedValueKeepsItsPlace) {
    const DocumentPtr document = ParseDocument(u"<r z=\"1\" a=\"2\"/>");
    const Node root = document->DocumentElement();
    ASSERT_EQ(root.SetAttribute(u"m", u"3"), S_OK);
    ASSERT_EQ(root.SetAttribute(u"z", u"4"), S_OK);
    EXPECT_EQ(document->Xml(), u"<r z=\"4\" a=\"2\" m=\"3\"/>");
}

TEST(XmlDomTest, WhiteSpaceOnlyTextIsDroppedOtherTextKeptWhole) {
    const DocumentPtr document = ParseDocument(u"<r>\n  <b/>\n\t<c> x </c>\r\n</r>");
    const Node root = document->DocumentElement();
    EXPECT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(root.ChildElement(u"c").Text(), u" x ");
}

TEST(XmlDomTest, ChildCountCountsEveryNodeKindAndTypesAndNamesAreTheDoms) {
    const DocumentPtr document =
        ParseDocument(u"<?xml version=\"1.0\"?><r a=\"v\">t<b/><![CDATA[c]]><!--m--><?p d?></r>");
    const Node root = document->DocumentElement();
    EXPECT_EQ(root.ChildCount(), 5);
    EXPECT_EQ(document->AsNode().ChildCount(), 2);

    struct Expected {
        NodeType type;
        const char16_t* name;
        const char16_t* text;
    };
    const Expected expected[] = {
        {NODE_TEXT, u"#text", u"t"},
        {NODE_ELEMENT, u"b", u""},
        {NODE_CDATA_SECTION, u"#cdata-section", u"c"},
        {NODE_COMMENT, u"#comment", u"m"},
        {NODE_PROCESSING_INSTRUCTION, u"p", u"d"},
    };
    Node child = root.FirstChild();
    for (const Expected& want : expected) {
        ASSERT_TRUE(child);
        EXPECT_EQ(child.Type(), want.type);
        EXPECT_EQ(child.Name(), want.name);
        EXPECT_EQ(child.Text(), want.text);
        EXPECT_EQ(child.Parent(), root);
        child = child.NextSibling();
    }
    EXPECT_FALSE(child);

    const Node declaration = document->AsNode().FirstChild();
    EXPECT_EQ(declaration.Type(), NODE_PROCESSING_INSTRUCTION);
    EXPECT_EQ(declaration.Name(), u"xml");
    EXPECT_EQ(document->AsNode().Type(), NODE_DOCUMENT);
    EXPECT_EQ(document->AsNode().Name(), u"#document");
    const Node attribute = root.Attribute(u"a");
    EXPECT_EQ(attribute.Type(), NODE_ATTRIBUTE);
    EXPECT_EQ(attribute.Name(), u"a");
    EXPECT_EQ(attribute.Parent(), root);
    EXPECT_EQ(attribute.Xml(), u"a=\"v\"");
}

// An attribute prints as it does within its element, control characters and all.
TEST(XmlDomTest, AnAttributeAloneIsEscapedAsWithinItsElement) {
    const DocumentPtr document = Document::Create();
    Node root;
    ASSERT_EQ(document->AsNode().AppendElement(u"r", &root), S_OK);
    Node attribute;
    ASSERT_EQ(root.SetAttribute(u"a", u"x\t<&\">'\n", &attribute), S_OK);
    const CString alone = attribute.Xml();
    EXPECT_EQ(alone, u"a=\"x&#09;&lt;&amp;&quot;>'&#10;\"");
    EXPECT_NE(root.Xml().Find(alone), -1);
}

TEST(XmlDomTest, ChildElementCountsOnlyElementsOfThatName) {
    const DocumentPtr document = ParseDocument(u"<r><b i=\"0\"/><?b pi?><c/><b i=\"1\"/></r>");
    const Node root = document->DocumentElement();
    EXPECT_EQ(root.ChildElementCount(u"b"), 2);
    EXPECT_EQ(root.ChildElement(u"b", 1).Attribute(u"i").Text(), u"1");
    EXPECT_FALSE(root.ChildElement(u"b", 2));
    EXPECT_FALSE(root.ChildElement(u"b", -1));
    EXPECT_FALSE(root.ChildElement(u"B"));
}

TEST(XmlDomTest, SerialisationAddsNoIndentationAndNoDeclaration) {
    EXPECT_EQ(ParseDocument(u"<r>\n <b x='1'>t</b>\n</r>")->Xml(), u"<r><b x=\"1\">t</b></r>");

    const DocumentPtr declared = Document::Create();
    ASSERT_EQ(declared->AppendDeclaration(u"1.0", u"UTF-8"), S_OK);
    ASSERT_EQ(declared->AsNode().AppendElement(u"configuration"), S_OK);
    EXPECT_EQ(declared->Xml(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><configuration/>");
}

TEST(XmlDomTest, LoadRefusesWhatIsNotOneWellFormedDocument) {
    const std::u16string nul(u"<r>a\0b</r>", 10);
    const std::u16string cases[] = {
        u"",
        u"<r>",
        u"<r></s>",
        u"<r/><s/>",
        u"<!--only-->",
        u"text",
        u"<r a='1' a>",
        nul,
        NestedElements(kMaxXmlDepth + 1),
    };
    for (const std::u16string& text : cases) {
        DocumentPtr document = ParseDocument(u"<old/>");
        EXPECT_EQ(document->LoadXml(text), E_INVALIDARG) << Utf16ToUtf8(text.substr(0, 40));
        EXPECT_FALSE(document->AsNode().FirstChild()) << "a failed load leaves an empty document";
    }
}

TEST(XmlDomTest, DeeplyNestedDocumentsFailCleanlyAtTheBound) {
    DocumentPtr document = Document::Create();
    EXPECT_EQ(document->LoadXml(NestedElements(kMaxXmlDepth)), S_OK);
    EXPECT_EQ(document->LoadXml(NestedElements(kMaxXmlDepth + 1)), E_INVALIDARG);
    EXPECT_EQ(document->LoadXml(NestedElements(100000)), E_INVALIDARG);
}

TEST(XmlDomTest, NoOperationGrowsADocumentPastTheDepthBound) {
    const DocumentPtr deep = ParseDocument(NestedElements(kMaxXmlDepth));
    Node deepest = deep->DocumentElement();
    while (Node child = deepest.ChildElement(u"a")) {
        deepest = child;
    }
    ASSERT_EQ(deepest.Depth(), kMaxXmlDepth);
    EXPECT_EQ(deepest.AppendElement(u"b"), E_INVALIDARG);

    const DocumentPtr two = ParseDocument(u"<x><y/></x>");
    const Node nearBottom = deepest.Parent();
    EXPECT_EQ(nearBottom.AppendCopyOfRoot(*two), E_INVALIDARG);
    EXPECT_EQ(deepest.ReplaceWithCopyOfRoot(*two), E_INVALIDARG);
    const DocumentPtr one = ParseDocument(u"<x/>");
    EXPECT_EQ(deepest.ReplaceWithCopyOfRoot(*one), S_OK);
    EXPECT_EQ(deep->DocumentElement().Depth(), 1);
}

TEST(XmlDomTest, EntitiesAndDtdsAreNeitherExpandedNorFetched) {
    ScratchFolder folder;
    const std::string secret = folder.File("secret.txt");
    ScratchFolder::Write(secret, "SECRET-MARKER");
    const std::u16string texts[] = {
        u"<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>",
        u"<!DOCTYPE x [<!ENTITY e SYSTEM \"file://" + Utf8ToUtf16(secret) + u"\">]><x>&e;</x>",
        u"<!DOCTYPE x SYSTEM \"" + Utf8ToUtf16(secret) + u"\"><x>&e;</x>",
        u"<!DOCTYPE x [<!ENTITY e \"inner\">]><x>&e;</x>",
    };
    for (const std::u16string& text : texts) {
        const DocumentPtr document = ParseDocument(text);
        const CString value = document->DocumentElement().Text();
        EXPECT_EQ(value, u"&e;") << "the reference stays literal text";
        EXPECT_EQ(document->Xml(), u"<x>&amp;e;</x>") << "the DOCTYPE is not kept";
    }
}

TEST(XmlDomTest, ADeclaredEncodingDoesNotReinterpretDecodedText) {
    const DocumentPtr document =
        ParseDocument(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\u00e9\u20ac</r>");
    EXPECT_EQ(document->DocumentElement().Text(), u"\u00e9\u20ac");
}

TEST(XmlDomTest, NonAsciiAndNonBmpTextRoundTrips) {
    const std::u16string value = u"\u00e9\u4e2d\U0001F600<&\"'>";
    const DocumentPtr document = ParseDocument(u"<r/>");
    const Node root = document->DocumentElement();
    ASSERT_EQ(root.SetAttribute(u"\u00e9l\u00e8ve", value), S_OK);
    ASSERT_EQ(root.AppendText(value), S_OK);

    const DocumentPtr again = ParseDocument(document->Xml().str());
    EXPECT_EQ(again->DocumentElement().Attribute(u"\u00e9l\u00e8ve").Text(), value);
    EXPECT_EQ(again->DocumentElement().Text(), value);
}

// A text too large for the caches is converted past them: it loads as any other, whether it is
// ASCII throughout or has characters beyond ASCII late in it.
TEST(XmlDomTest, TextsLargerThanTheCachesLoadWhole) {
    const std::u16string filler(std::size_t{5} << 20, u'x');
    for (const std::u16string_view late :
         {std::u16string_view(u"z"), std::u16string_view(u"\u00e9\U0001F600")}) {
        const std::u16string text = u"<r a=\"1\">" + filler + std::u16string(late) + u"</r>";
        const DocumentPtr document = ParseDocument(text);
        const Node root = document->DocumentElement();
        EXPECT_EQ(root.Attribute(u"a").Text(), u"1");
        EXPECT_EQ(root.Text().str(), filler + std::u16string(late));
    }
}

TEST(XmlDomTest, CreationRefusesNamesThatAreNotXmlNamesAndTextsWithNul) {
    const DocumentPtr document = ParseDocument(u"<r/>");
    const Node root = document->DocumentElement();
    const std::u16string bad[] = {u"", u"a b", u"1a", u"a\"/><x y=\"", u"a>"};
    for (const std::u16string& name : bad) {
        EXPECT_EQ(root.AppendElement(name), E_INVALIDARG) << Utf16ToUtf8(name);
        EXPECT_EQ(root.SetAttribute(name, u"v"), E_INVALIDARG) << Utf16ToUtf8(name);
    }
    EXPECT_EQ(root.ChildCount(), 0);
    const std::u16string withNul(u"a\0b", 3);
    EXPECT_EQ(root.SetAttribute(u"v", withNul), E_INVALIDARG);
    EXPECT_EQ(root.AppendText(withNul), E_INVALIDARG);
    EXPECT_EQ(root.SetText(withNul), E_INVALIDARG);
    EXPECT_EQ(root.Xml(), u"<r/>");
}

TEST(XmlDomTest, TextOperationsOnElementsAndAttributes) {
    const DocumentPtr document = ParseDocument(u"<r a=\"x\">t<b/></r>");
    const Node root = document->DocumentElement();
    ASSERT_EQ(root.AppendText(u"u"), S_OK);
    EXPECT_EQ(root.ChildCount(), 3) << "appended after the existing children";
    EXPECT_EQ(root.Text(), u"tu");
    ASSERT_EQ(root.Attribute(u"a").AppendText(u"y"), S_OK);
    EXPECT_EQ(root.Attribute(u"a").Text(), u"xy");

    ASSERT_EQ(root.SetText(u"only"), S_OK);
    EXPECT_EQ(document->Xml(), u"<r a=\"xy\">only</r>");
    ASSERT_EQ(root.SetText(u""), S_OK);
    EXPECT_EQ(root.ChildCount(), 0);
    EXPECT_EQ(root.FirstChild().AppendText(u"x"), E_UNEXPECTED) << "a null handle";
}

TEST(XmlDomTest, TheDocumentTakesOneDocumentElement) {
    const DocumentPtr document = Document::Create();
    Node root;
    ASSERT_EQ(document->AsNode().AppendElement(u"r", &root), S_OK);
    EXPECT_EQ(root, document->DocumentElement());
    EXPECT_EQ(root.Depth(), 1);
    EXPECT_EQ(document->AsNode().AppendElement(u"s"), E_UNEXPECTED);
    EXPECT_EQ(document->AppendDeclaration(u"1.0", u"UTF-8"), E_UNEXPECTED);
}

TEST(XmlDomTest, CopiesGoIntoFreshScratchDocuments) {
    const DocumentPtr document = ParseDocument(u"<r><b x=\"1\" y=\"2\">t<c/></b></r>");
    const Node b = document->DocumentElement().ChildElement(u"b");

    const DocumentPtr deep = Document::CopyOf(b, true);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->Xml(), u"<b x=\"1\" y=\"2\">t<c/></b>");
    const DocumentPtr shallow = Document::CopyOf(b, false);
    ASSERT_NE(shallow, nullptr);
    EXPECT_EQ(shallow->Xml(), u"<b x=\"1\" y=\"2\"/>");
    EXPECT_EQ(Document::CopyOf(b.Attribute(u"x"), true), nullptr);

    ASSERT_EQ(deep->DocumentElement().SetAttribute(u"x", u"9"), S_OK);
    EXPECT_EQ(b.Attribute(u"x").Text(), u"1") << "the copy is independent";
}

TEST(XmlDomTest, AppendAndReplaceTakeTheRootOfAnotherDocument) {
    const DocumentPtr document = ParseDocument(u"<r><a/><b/><c/></r>");
    const DocumentPtr part = ParseDocument(u"<n k=\"v\"><m/></n>");
    const Node root = document->DocumentElement();
    ASSERT_EQ(root.ChildElement(u"b").ReplaceWithCopyOfRoot(*part), S_OK);
    ASSERT_EQ(root.AppendCopyOfRoot(*part), S_OK);
    EXPECT_EQ(document->Xml(), u"<r><a/><n k=\"v\"><m/></n><c/><n k=\"v\"><m/></n></r>");

    ASSERT_EQ(root.ReplaceWithCopyOfRoot(*part), S_OK) << "the document element too";
    EXPECT_EQ(document->Xml(), u"<n k=\"v\"><m/></n>");
    EXPECT_EQ(document->AsNode().ChildCount(), 1);
    EXPECT_EQ(document->DocumentElement().AppendCopyOfRoot(*Document::Create()), E_UNEXPECTED);
}

TEST(XmlDomTest, FilesLoadWithTheirOwnEncodingAndSaveAsUtf8) {
    ScratchFolder folder;
    const std::string utf16 = folder.File("utf16.xml");
    const std::u16string text = u"<r v=\"\u00e9\U0001F600\"/>";
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    ScratchFolder::Write(utf16, bytes);
    const DocumentPtr document = Document::Create();
    ASSERT_EQ(document->LoadFile(Utf8ToUtf16(utf16)), S_OK);
    EXPECT_EQ(document->DocumentElement().Attribute(u"v").Text(), u"\u00e9\U0001F600");

    const std::string saved = folder.File("saved.xml");
    ASSERT_EQ(document->SaveToFile(Utf8ToUtf16(saved)), S_OK);
    EXPECT_EQ(ScratchFolder::Read(saved), "<r v=\"\xC3\xA9\xF0\x9F\x98\x80\"/>");
    // Paths as the model writes them, with '\\', reach the same file.
    const DocumentPtr again = Document::Create();
    ASSERT_EQ(again->LoadFile(Utf8ToUtf16(folder.Path().string()) + u"\\saved.xml"), S_OK);
    EXPECT_EQ(again->Xml(), document->Xml());
}

TEST(XmlDomTest, FileLoadFailuresSayWhy) {
    ScratchFolder folder;
    ScratchFolder::Write(folder.File("bad.xml"), "<r>");
    ScratchFolder::Write(folder.File("nul.xml"), std::string("<r>\0</r>", 8));
    struct Case {
        std::u16string path;
        HRESULT expected;
    };
    const Case cases[] = {
        {folder.WideFile("missing.xml"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {folder.WideFile("missing/x.xml"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {folder.WideFile("bad.xml/x.xml"), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {folder.WideFile(""), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {folder.WideFile("bad.xml"), E_INVALIDARG},
        {folder.WideFile("nul.xml"), E_INVALIDARG},
        {u"", E_INVALIDARG},
        {std::u16string(u"/tmp\0/x", 7), E_INVALIDARG},
        {u"http://localhost/x.xml", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    };
    for (const Case& c : cases) {
        const DocumentPtr document = ParseDocument(u"<old/>");
        EXPECT_EQ(document->LoadFile(c.path), c.expected) << Utf16ToUtf8(c.path);
        EXPECT_FALSE(document->DocumentElement());
    }
}

TEST(XmlDomTest, AFailedSaveReportsTheFailureAndKeepsTheOldFile) {
    ScratchFolder folder;
    const DocumentPtr document = ParseDocument(u"<new/>");

    // A folder in the file's place cannot be replaced by the renamed file.
    const std::string occupied = folder.File("occupied.xml");
    std::filesystem::create_directory(occupied);
    ScratchFolder::Write(occupied + "/inside.txt", "old");
    EXPECT_EQ(document->SaveToFile(Utf8ToUtf16(occupied)), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ScratchFolder::Read(occupied + "/inside.txt"), "old");
    EXPECT_EQ(folder.Listing(), "occupied.xml;") << "no temporary file is left behind";

    EXPECT_EQ(document->SaveToFile(folder.WideFile("missing/x.xml")),
              HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(document->SaveToFile(u""), E_INVALIDARG);

    const std::string existing = folder.File("existing.xml");
    ScratchFolder::Write(existing, "<old>a much longer old content</old>");
    ASSERT_EQ(document->SaveToFile(Utf8ToUtf16(existing)), S_OK);
    EXPECT_EQ(ScratchFolder::Read(existing), "<new/>");
    EXPECT_EQ(folder.Listing(), "existing.xml;occupied.xml;");
}

// Each node as its table reads it: kind, name, the attributes the texts below use, text; the
// children after it, one level deeper.
void DescribeNode(const Node& node, int depth, std::u16string& out) {
    out += std::u16string(static_cast<std::size_t>(depth), u' ') + u'#' +
           Utf8ToUtf16(std::to_string(static_cast<int>(node.Type()))) + u' ' + node.Name().str();
    if (node.IsElement()) {
        for (const std::u16string_view name : {u"n", u"v", u"extra"}) {
            const Node attribute = node.Attribute(name);
            out += u' ' + std::u16string(name) + u'=' +
                   (attribute ? u'"' + attribute.Text().str() + u'"' : std::u16string(u"none"));
        }
    } else {
        out += u" '" + node.Text().str() + u'\'';
    }
    out += u'\n';
    for (Node child = node.FirstChild(); child; child = child.NextSibling()) {
        DescribeNode(child, depth + 1, out);
    }
}

std::u16string Described(const Document& document) {
    std::u16string out;
    DescribeNode(document.AsNode(), 0, out);
    return out;
}

// A document loaded again writes its text, rows and attributes into the memory of the texts
// before: whatever came before (a larger text, one beyond ASCII, one with decoded values, one
// the tree parser took, one refused, one turned into a tree, a file), it reads exactly as a
// document that loads the text afresh, and nothing of the earlier texts shows.
TEST(XmlDomTest, ADocumentLoadedAgainReadsOnlyItsNewText) {
    std::u16string large = u"<large>";
    for (int i = 0; i < 3000; ++i) {
        const std::u16string n = Utf8ToUtf16(std::to_string(i));
        large += u"<i n=\"" + n + u"\" v=\"&lt;old &amp; \u00e9" + n + u"&gt;\" extra=\"x\">old" +
                 n + u"</i>";
    }
    large += u"</large>";
    ScratchFolder folder;
    const std::string file = folder.File("small.xml");
    ScratchFolder::Write(file, "<f n=\"file\"><i v=\"from a file\"/></f>");
    struct Step {
        const char* what;
        std::u16string text;
        bool turnIntoTree;  // serialised after the load, which turns the table into a tree
    };
    const Step steps[] = {
        {"large", large, false},
        {"small ASCII", u"<r n=\"1\"><i v=\"a\"/>tail</r>", false},
        {"large again, turned into a tree", large, true},
        {"small beyond ASCII", u"<r n=\"\u00e9\U0001F600\"><i v=\"\u4e2d\"/></r>", false},
        {"decoded values", u"<r v=\"&lt;&#233;&amp;\"><i>&gt;</i></r>", false},
        {"refused", u"<r><i></r>", false},
        {"large again", large, false},
        {"taken by the tree parser", u"<!DOCTYPE r><r n=\"dtd\"><i v=\"b\"/></r>", false},
        {"a file", u"", false},
        {"smallest", u"<r/>", false},
    };
    const DocumentPtr reused = Document::Create();
    for (const Step& step : steps) {
        const DocumentPtr fresh = Document::Create();
        HRESULT loaded = S_OK;
        if (step.text.empty()) {
            loaded = reused->LoadFile(Utf8ToUtf16(file));
            EXPECT_EQ(fresh->LoadFile(Utf8ToUtf16(file)), loaded) << step.what;
        } else {
            loaded = reused->LoadXml(step.text);
            EXPECT_EQ(fresh->LoadXml(step.text), loaded) << step.what;
        }
        const std::u16string described = Described(*reused);
        EXPECT_EQ(described, Described(*fresh)) << step.what;
        if (step.text != large) {
            EXPECT_EQ(described.find(u"old"), std::u16string::npos) << step.what;
            EXPECT_EQ(described.find(u"extra=\""), std::u16string::npos) << step.what;
        }
        if (step.turnIntoTree) {
            EXPECT_EQ(reused->Xml(), fresh->Xml()) << step.what;
        }
    }
    EXPECT_EQ(reused->Xml(), u"<r/>");
}

}  // namespace
}  // namespace haldor::xml
