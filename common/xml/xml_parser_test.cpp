#include "common/xml/xml_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "common/xml/xml_document_test_support.h"
#include "common/xml/xml_test_folder.h"

namespace {

using haldor::xml::NestedElements;
using haldor::xml::ScratchFolder;
using haldor::xml::SplitXmlPath;

// Owns a BSTR the parser hands out.
class Bstr {
public:
    Bstr() = default;
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(m_text); }
    BSTR* Out() {
        SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }
    bool IsNull() const { return m_text == nullptr; }
    std::u16string Str() const { return std::u16string(m_text, SysStringLen(m_text)); }

private:
    BSTR m_text = nullptr;
};

std::u16string XmlOf(CJXXMLParser& parser) {
    Bstr xml;
    EXPECT_EQ(parser.GetXml(xml.Out()), S_OK);
    return xml.Str();
}

class XmlParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(
            parser.Load(u"<r x=\"root\">t<b x=\"1\">u<i>v</i></b><b x=\"2\" e=\"\"/></r>", false),
            S_OK);
    }

    CJXXMLParser parser;
};

TEST_F(XmlParserTest, GetAttributeWalksIndexedPaths) {
    struct Case {
        const char16_t* path;
        HRESULT hr;
        const char16_t* value;
    };
    const Case cases[] = {
        {u"b\\x", S_OK, u"1"},          {u"b 1\\x", S_OK, u"2"},     {u"b 2\\x", S_FALSE, u"dflt"},
        {u"b -1\\x", S_OK, u"1"},       {u"x", S_OK, u"root"},       {u"b 1\\e", S_OK, u""},
        {u"b\\e", S_FALSE, u"dflt"},    {u"c\\x", S_FALSE, u"dflt"}, {u"", S_FALSE, u"dflt"},
        {u"b\\", S_FALSE, u"dflt"},     {u"\\b\\\\x", S_OK, u"1"},   {u"B\\x", S_FALSE, u"dflt"},
        {u"b\\i\\x", S_FALSE, u"dflt"},
    };
    for (const Case& c : cases) {
        Bstr value;
        EXPECT_EQ(parser.GetAttribute(c.path, value.Out(), u"dflt"), c.hr) << Utf16ToUtf8(c.path);
        EXPECT_EQ(value.Str(), c.value) << Utf16ToUtf8(c.path);
    }
    Bstr value;
    EXPECT_EQ(parser.GetAttribute(u"b 2\\x", value.Out(), nullptr), S_FALSE);
    EXPECT_TRUE(value.IsNull()) << "a null default is given back as no text";
}

TEST_F(XmlParserTest, TextIsAllDescendantTextAndAnEmptyPathNamesTheRoot) {
    struct Case {
        const char16_t* path;
        HRESULT hr;
        const char16_t* text;
    };
    const Case cases[] = {
        {u"", S_OK, u"tuv"}, {u"b", S_OK, u"uv"},      {u"b\\i", S_OK, u"v"},
        {u"b 1", S_OK, u""}, {u"c", S_FALSE, u"dflt"},
    };
    for (const Case& c : cases) {
        Bstr text;
        EXPECT_EQ(parser.GetText(c.path, text.Out(), u"dflt"), c.hr) << Utf16ToUtf8(c.path);
        EXPECT_EQ(text.Str(), c.text) << Utf16ToUtf8(c.path);
    }
    Bstr value;
    EXPECT_EQ(parser.GetAttribute(u"", value.Out(), u"dflt"), S_FALSE);
}

TEST_F(XmlParserTest, SetAttributeCreatesIndexedElements) {
    ASSERT_EQ(parser.Load(u"<r/>", false), S_OK);
    EXPECT_EQ(parser.SetAttribute(u"c 2\\y", u"v"), S_OK);
    EXPECT_EQ(parser.CountElements(u"c"), 3u);
    EXPECT_EQ(XmlOf(parser), u"<r><c/><c/><c y=\"v\"/></r>");

    EXPECT_EQ(parser.SetAttribute(u"c 1\\y", u"w"), S_OK);
    EXPECT_EQ(parser.SetAttribute(u"c 2\\y", u"z"), S_OK) << "an existing value is replaced";
    EXPECT_EQ(parser.SetAttribute(u"y", u"top"), S_OK);
    EXPECT_EQ(XmlOf(parser), u"<r y=\"top\"><c/><c y=\"w\"/><c y=\"z\"/></r>");
}

TEST_F(XmlParserTest, ATrailingBackslashKeepsTheCreatedElementsAndFails) {
    ASSERT_EQ(parser.Load(u"<r/>", false), S_OK);
    EXPECT_EQ(parser.SetAttribute(u"d\\e\\", u"v"), E_INVALIDARG);
    EXPECT_EQ(XmlOf(parser), u"<r><d><e/></d></r>");
    EXPECT_EQ(parser.SetAttribute(u"d\\bad name", u"v"), E_INVALIDARG);
    EXPECT_EQ(XmlOf(parser), u"<r><d><e/></d></r>");
}

TEST_F(XmlParserTest, PathComponentsCannotInjectMarkup) {
    ASSERT_EQ(parser.Load(u"<r/>", false), S_OK);
    EXPECT_EQ(parser.SetAttribute(u"a\"/><x y=\"\\z", u"v"), E_FAIL);
    EXPECT_EQ(parser.SetText(u"a><b", u"v"), E_FAIL);
    EXPECT_EQ(parser.SetAttribute(u"z", u"\"/><evil a=\"&"), S_OK);
    EXPECT_EQ(XmlOf(parser), u"<r z=\"&quot;/>&lt;evil a=&quot;&amp;\"/>");
}

TEST_F(XmlParserTest, SetTextTwiceLeavesOneTextNode) {
    ASSERT_EQ(parser.SetText(u"p\\q", u"one"), S_OK);
    ASSERT_EQ(parser.SetText(u"p\\q", u"two"), S_OK);
    const CJXXMLParser::Node q = parser.FindElement(SplitXmlPath(u"p\\q"), false);
    ASSERT_TRUE(q);
    EXPECT_EQ(q.ChildCount(), 1);
    EXPECT_EQ(q.Text(), u"two");
    ASSERT_EQ(parser.SetText(u"b", u"plain"), S_OK);
    EXPECT_EQ(parser.CountElements(u"b\\i"), 0u) << "the old children are replaced too";
}

TEST_F(XmlParserTest, CountElementsTakesThePlainLastName) {
    struct Case {
        const char16_t* path;
        UINT count;
    };
    const Case cases[] = {
        {u"b", 2}, {u"b 1", 0},  {u"b\\i", 1}, {u"b 1\\i", 0},
        {u"", 0},  {u"c\\b", 0}, {u"\\b", 2},  {u"b\\", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parser.CountElements(c.path), c.count) << Utf16ToUtf8(c.path);
    }
    EXPECT_EQ(parser.CountElements(nullptr), 0u);
}

TEST_F(XmlParserTest, EnsureElementCreatesOnlyWhatIsMissing) {
    EXPECT_EQ(parser.EnsureElement(u"b 1"), S_OK);
    EXPECT_EQ(parser.CountElements(u"b"), 2u);
    EXPECT_EQ(parser.EnsureElement(u"n\\m 1"), S_OK);
    EXPECT_EQ(parser.CountElements(u"n\\m"), 2u);
    EXPECT_EQ(parser.EnsureElement(u""), E_FAIL);
    EXPECT_EQ(parser.EnsureElement(u"\\"), S_OK) << "empty components name the root";
}

TEST_F(XmlParserTest, CreatingBeyondTheIndexLimitIsRefused) {
    ASSERT_EQ(parser.Load(u"<r/>", false), S_OK);
    EXPECT_EQ(parser.SetAttribute(u"c 10001\\y", u"v"), E_FAIL);
    EXPECT_EQ(parser.EnsureElement(u"c 2147483647"), E_FAIL);
    EXPECT_EQ(XmlOf(parser), u"<r/>") << "nothing is created";
    EXPECT_EQ(parser.SetAttribute(u"c 10000\\y", u"v"), S_OK);
    EXPECT_EQ(parser.CountElements(u"c"), 10001u);
}

TEST_F(XmlParserTest, AppendElementsAppendsCountPlusOne) {
    ASSERT_EQ(parser.Load(u"<r/>", false), S_OK);
    const CJXXMLParser::Node root = parser.GetRootElement();
    CJXXMLParser::Node last;
    EXPECT_EQ(parser.AppendElements(u"e", u"t", root, 2, &last), S_OK);
    EXPECT_EQ(parser.AppendElements(u"f", u"", root, -3, nullptr), S_OK);
    EXPECT_EQ(parser.AppendElements(u"g", nullptr, root, 0, nullptr), S_OK);
    EXPECT_EQ(XmlOf(parser), u"<r><e>t</e><e>t</e><e>t</e><f/><g/></r>");
    EXPECT_EQ(last, parser.FindElement(SplitXmlPath(u"e 2"), false));

    EXPECT_EQ(parser.AppendElements(nullptr, u"t", root, 0, nullptr), E_POINTER);
    EXPECT_EQ(parser.AppendElements(u"e", u"t", CJXXMLParser::Node(), 0, nullptr), E_POINTER);
    EXPECT_EQ(parser.AppendElements(u"", u"t", root, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(parser.AppendElements(u"e", u"t", root, CJXXMLParser::kMaxCreatedIndex + 1, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(parser.CountElements(u"h"), 0u);
    EXPECT_EQ(parser.AppendElements(u"h", u"", root, CJXXMLParser::kMaxCreatedIndex, nullptr),
              S_OK);
    EXPECT_EQ(parser.CountElements(u"h"), static_cast<UINT>(CJXXMLParser::kMaxCreatedIndex) + 1);
    EXPECT_EQ(parser.AppendElements(u"1e", u"t", root, 0, nullptr), E_INVALIDARG);
    CJXXMLParser empty;
    EXPECT_EQ(empty.AppendElements(u"e", u"t", root, 0, nullptr), E_UNEXPECTED);
}

TEST_F(XmlParserTest, GetAttributeOfTellsAbsentFromEmpty) {
    const CJXXMLParser::Node b1 = parser.FindElement(SplitXmlPath(u"b 1"), false);
    Bstr value;
    EXPECT_EQ(parser.GetAttributeOf(b1, u"e", value.Out()), S_OK);
    EXPECT_FALSE(value.IsNull());
    EXPECT_EQ(value.Str(), u"");
    EXPECT_EQ(parser.GetAttributeOf(b1, u"x", value.Out()), S_OK);
    EXPECT_EQ(value.Str(), u"2");
    EXPECT_EQ(parser.GetAttributeOf(b1, u"absent", value.Out()), DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(value.IsNull());
    EXPECT_EQ(parser.GetAttributeOf(b1, u"", value.Out()), E_INVALIDARG);
    EXPECT_EQ(parser.GetAttributeOf(b1, nullptr, value.Out()), E_POINTER);
    EXPECT_EQ(parser.GetAttributeOf(CJXXMLParser::Node(), u"x", value.Out()), E_POINTER);
    EXPECT_EQ(parser.GetAttributeOf(b1, u"x", nullptr), E_POINTER);
}

TEST_F(XmlParserTest, GetNodeXmlCopiesTheElement) {
    struct Case {
        const char16_t* path;
        bool deep;
        HRESULT hr;
        const char16_t* xml;
    };
    const Case cases[] = {
        {u"b", true, S_OK, u"<b x=\"1\">u<i>v</i></b>"},
        {u"b", false, S_OK, u"<b x=\"1\"/>"},
        {u"\\", true, S_OK, u"<r x=\"root\">t<b x=\"1\">u<i>v</i></b><b x=\"2\" e=\"\"/></r>"},
        {u"b 5", true, S_FALSE, u"<none/>"},
        {u"", true, S_FALSE, u"<none/>"},
    };
    for (const Case& c : cases) {
        Bstr xml;
        EXPECT_EQ(parser.GetNodeXml(c.path, c.deep, xml.Out(), u"<none/>"), c.hr)
            << Utf16ToUtf8(c.path);
        EXPECT_EQ(xml.Str(), c.xml) << Utf16ToUtf8(c.path);
    }
}

TEST_F(XmlParserTest, AppendXmlCreatesTheElementReplaceXmlCreatesNothing) {
    ASSERT_EQ(parser.Load(u"<r><a/></r>", false), S_OK);
    EXPECT_EQ(parser.ReplaceXml(u"m\\n", u"<z/>"), E_FAIL);
    EXPECT_EQ(XmlOf(parser), u"<r><a/></r>");

    EXPECT_EQ(parser.AppendXml(u"m\\n", u"<z k=\"1\"><y/></z>"), S_OK);
    EXPECT_EQ(XmlOf(parser), u"<r><a/><m><n><z k=\"1\"><y/></z></n></m></r>");
    EXPECT_EQ(parser.AppendXml(u"p", u"<unclosed>"), E_INVALIDARG);
    EXPECT_EQ(parser.AppendXml(u"q", u""), E_INVALIDARG);
    EXPECT_EQ(XmlOf(parser), u"<r><a/><m><n><z k=\"1\"><y/></z></n></m><p/><q/></r>")
        << "the element is made before the text is parsed";

    EXPECT_EQ(parser.ReplaceXml(u"a", u"<unclosed>"), E_INVALIDARG);
    EXPECT_EQ(parser.ReplaceXml(u"a", u""), E_INVALIDARG);
    EXPECT_EQ(parser.ReplaceXml(u"a", u"<w v=\"2\"/>"), S_OK);
    EXPECT_EQ(XmlOf(parser), u"<r><w v=\"2\"/><m><n><z k=\"1\"><y/></z></n></m><p/><q/></r>");
    EXPECT_EQ(parser.ReplaceXml(u"", u"<w/>"), E_FAIL);
    EXPECT_EQ(parser.AppendXml(u"", u"<w/>"), E_FAIL);
}

TEST_F(XmlParserTest, CreateNewWritesTheDeclarationAndAnEmptyRoot) {
    EXPECT_EQ(parser.CreateNew(u"configuration", nullptr), S_OK);
    EXPECT_EQ(XmlOf(parser), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><configuration/>");
    const CJXXMLParser::Node root = parser.GetRootElement();
    EXPECT_EQ(root.Parent().ChildCount(), 2);

    EXPECT_EQ(parser.CreateNew(u"c", u""), S_OK);
    EXPECT_EQ(XmlOf(parser), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><c/>");
    EXPECT_EQ(parser.CreateNew(u"c", u"UTF-16"), S_OK);
    EXPECT_EQ(XmlOf(parser), u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><c/>");

    Bstr name;
    EXPECT_EQ(parser.CreateNew(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(XmlOf(parser), u"") << "the new empty document stays";
    EXPECT_EQ(parser.GetRootName(name.Out()), E_UNEXPECTED);
    EXPECT_EQ(parser.CreateNew(u"", nullptr), E_INVALIDARG);
}

TEST_F(XmlParserTest, AFailedLoadLeavesAnEmptyDocument) {
    Bstr name;
    ASSERT_EQ(parser.GetRootName(name.Out()), S_OK);
    EXPECT_EQ(name.Str(), u"r");

    EXPECT_EQ(parser.Load(u"<r><never-closed></r>", false), E_INVALIDARG);
    EXPECT_EQ(parser.GetRootName(name.Out()), E_UNEXPECTED);
    EXPECT_TRUE(name.IsNull());
    EXPECT_EQ(XmlOf(parser), u"");
    EXPECT_EQ(parser.Load(u"", false), E_INVALIDARG);
    EXPECT_EQ(parser.Load(nullptr, false), E_POINTER);
}

TEST_F(XmlParserTest, AHundredThousandDeepDocumentFailsCleanly) {
    EXPECT_EQ(parser.Load(NestedElements(100000).c_str(), false), E_INVALIDARG);
    EXPECT_EQ(XmlOf(parser), u"");
}

TEST_F(XmlParserTest, PathsAndFragmentsCannotNestPastTheDepthBound) {
    ASSERT_EQ(parser.Load(u"<r/>", false), S_OK);
    std::u16string path;
    for (int i = 0; i < 100000; ++i) {
        path += u"a\\";
    }
    EXPECT_EQ(parser.SetAttribute(path.c_str(), u"v"), E_FAIL);

    ASSERT_EQ(parser.Load(u"<r/>", false), S_OK);
    const int room = haldor::xml::kMaxXmlDepth - 2;
    EXPECT_EQ(parser.AppendXml(u"e", NestedElements(room + 1).c_str()), E_INVALIDARG);
    EXPECT_EQ(parser.AppendXml(u"e", NestedElements(room).c_str()), S_OK);
    EXPECT_EQ(parser.ReplaceXml(u"e", NestedElements(room + 2).c_str()), E_INVALIDARG);
    EXPECT_EQ(parser.ReplaceXml(u"e", NestedElements(room + 1).c_str()), S_OK);
}

TEST_F(XmlParserTest, FilesLoadAndSave) {
    ScratchFolder folder;
    ScratchFolder::Write(folder.File("bad.xml"), "<r>");
    EXPECT_EQ(parser.Load(folder.WideFile("missing.xml").c_str(), true), E_ACCESSDENIED);
    EXPECT_EQ(parser.Load(folder.WideFile("bad.xml").c_str(), true), E_ACCESSDENIED);
    EXPECT_EQ(parser.Load(u"http://localhost/r.xml", true), E_ACCESSDENIED);

    ASSERT_EQ(parser.CreateNew(u"configuration", nullptr), S_OK);
    ASSERT_EQ(parser.SetAttribute(u"param\\v", u"\u00e9\U0001F600"), S_OK);
    const std::u16string file = folder.WideFile("saved.xml");
    ASSERT_EQ(parser.SaveToFile(file.c_str()), S_OK);

    CJXXMLParser reader;
    ASSERT_EQ(reader.Load(file.c_str(), true), S_OK);
    Bstr value;
    EXPECT_EQ(reader.GetAttribute(u"param\\v", value.Out(), nullptr), S_OK);
    EXPECT_EQ(value.Str(), u"\u00e9\U0001F600");
    EXPECT_EQ(XmlOf(reader), XmlOf(parser));
}

TEST_F(XmlParserTest, SaveToFileReportsFailuresAndKeepsTheOldContent) {
    ScratchFolder folder;
    const std::string occupied = folder.File("occupied.xml");
    std::filesystem::create_directory(occupied);
    ScratchFolder::Write(occupied + "/old.txt", "old");
    EXPECT_TRUE(FAILED(parser.SaveToFile(Utf8ToUtf16(occupied).c_str())));
    EXPECT_EQ(ScratchFolder::Read(occupied + "/old.txt"), "old");
    EXPECT_EQ(folder.Listing(), "occupied.xml;");

    EXPECT_EQ(parser.SaveToFile(nullptr), E_POINTER);
    EXPECT_EQ(parser.SaveToFile(u""), E_INVALIDARG);
    CJXXMLParser empty;
    EXPECT_EQ(empty.SaveToFile(folder.WideFile("x.xml").c_str()), E_UNEXPECTED);
}

TEST(XmlParserNullTest, NullPointersGiveEPointer) {
    CJXXMLParser parser;
    ASSERT_EQ(parser.Load(u"<r/>", false), S_OK);
    Bstr out;
    const HRESULT results[] = {
        parser.GetXml(nullptr),
        parser.GetRootName(nullptr),
        parser.EnsureElement(nullptr),
        parser.GetAttribute(nullptr, out.Out(), u"d"),
        parser.GetAttribute(u"x", nullptr, u"d"),
        parser.SetAttribute(nullptr, u"v"),
        parser.SetAttribute(u"x", nullptr),
        parser.GetText(nullptr, out.Out(), u"d"),
        parser.GetText(u"x", nullptr, u"d"),
        parser.SetText(nullptr, u"v"),
        parser.SetText(u"x", nullptr),
        parser.GetNodeXml(nullptr, true, out.Out(), u"d"),
        parser.GetNodeXml(u"x", true, nullptr, u"d"),
        parser.AppendXml(nullptr, u"<x/>"),
        parser.AppendXml(u"x", nullptr),
        parser.ReplaceXml(nullptr, u"<x/>"),
        parser.ReplaceXml(u"x", nullptr),
    };
    for (std::size_t i = 0; i < std::size(results); ++i) {
        EXPECT_EQ(results[i], E_POINTER) << "call " << i;
    }
    EXPECT_EQ(XmlOf(parser), u"<r/>");
}

TEST(XmlParserNoDocumentTest, BehavesAsIfTheRootWereMissing) {
    CJXXMLParser parser;
    Bstr out;
    EXPECT_EQ(parser.GetXml(out.Out()), E_UNEXPECTED);
    EXPECT_EQ(parser.GetRootName(out.Out()), E_UNEXPECTED);
    EXPECT_FALSE(parser.GetRootElement());
    EXPECT_EQ(parser.GetAttribute(u"x", out.Out(), u"d"), S_FALSE);
    EXPECT_EQ(out.Str(), u"d");
    EXPECT_EQ(parser.GetText(u"", out.Out(), u"d"), S_FALSE);
    EXPECT_EQ(parser.GetNodeXml(u"a", true, out.Out(), u"d"), S_FALSE);
    EXPECT_EQ(parser.CountElements(u"a"), 0u);
    EXPECT_EQ(parser.SetAttribute(u"x", u"v"), E_FAIL);
    EXPECT_EQ(parser.SetText(u"a", u"v"), E_FAIL);
    EXPECT_EQ(parser.EnsureElement(u"a"), E_FAIL);
    EXPECT_EQ(parser.AppendXml(u"a", u"<x/>"), E_FAIL);
    EXPECT_EQ(parser.ReplaceXml(u"a", u"<x/>"), E_FAIL);
}

TEST(XmlParserCopyTest, ACopySharesTheDocument) {
    CJXXMLParser first;
    ASSERT_EQ(first.Load(u"<r/>", false), S_OK);
    CJXXMLParser second = first;
    ASSERT_EQ(second.SetAttribute(u"x", u"1"), S_OK);
    EXPECT_EQ(XmlOf(first), u"<r x=\"1\"/>");
}

}  // namespace
