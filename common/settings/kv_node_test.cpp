#include "common/settings/kv_node.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/text/convert.h"

namespace {

std::string U8(const CString& text) {
    return Utf16ToUtf8(text.str());
}

void AppendQuoted(std::string& out, const CString& text) {
    out += '"';
    for (char ch : U8(text)) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
        }
        out += ch;
    }
    out += '"';
}

// An unambiguous picture of a tree, unlike the text form under test: "name"="value" followed by
// the children in brackets, separated by spaces.
std::string Dump(const KvNode& node) {
    std::string out;
    AppendQuoted(out, node.name);
    out += '=';
    AppendQuoted(out, node.value);
    if (!node.children.empty()) {
        out += '[';
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            out += (i == 0 ? "" : " ") + Dump(node.children[i]);
        }
        out += ']';
    }
    return out;
}

std::string WriteText(const KvNode& node) {
    CString text;
    EXPECT_EQ(node.Write(text), S_OK);
    return U8(text);
}

// "a={a={...{a=leaf}...}}" with `depth` nested child lists.
CString Nested(int depth) {
    std::u16string text;
    for (int i = 0; i < depth; ++i) {
        text += u"a={";
    }
    text += u"a=leaf";
    text.append(depth, u'}');
    return CString(std::move(text));
}

struct ParseCase {
    const char* text;
    int start;
    HRESULT result;
    int end;
    const char* tree;  // what the node holds afterwards, also after an error
};

class KvNodeParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(KvNodeParseTest, ReadsOneNode) {
    const ParseCase& c = GetParam();
    KvNode node;
    node.SetString(u"stale", CString(u"old"));
    int pos = c.start;
    EXPECT_EQ(node.Parse(CString(c.text), pos), c.result);
    EXPECT_EQ(pos, c.end);
    EXPECT_EQ(Dump(node), c.tree);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, KvNodeParseTest,
    ::testing::Values(
        ParseCase{"a=b", 0, S_OK, 3, R"("a"="b")"}, ParseCase{"a=b,c=d", 0, S_OK, 3, R"("a"="b")"},
        ParseCase{"a=b,c=d", 4, S_OK, 7, R"("c"="d")"}, ParseCase{"a=b}", 0, S_OK, 3, R"("a"="b")"},
        ParseCase{" x = y ", 0, S_OK, 7, R"("x"=" y ")"},
        ParseCase{"\r\n x\r\n=y", 0, S_OK, 8, R"("x"="y")"},
        ParseCase{"\tx=y", 0, S_OK, 4, "\"\tx\"=\"y\""},
        ParseCase{"a=b=c", 0, S_OK, 5, R"("a"="b=c")"}, ParseCase{"=", 0, S_OK, 1, R"(""="")"},
        ParseCase{"a=", 0, S_OK, 2, R"("a"="")"},
        ParseCase{"a=v{c=d,e=f{g=h}}", 0, S_OK, 17, R"("a"="v"["c"="d" "e"="f"["g"="h"]])"},
        ParseCase{"a=v{c=d }", 0, S_OK, 9, R"("a"="v"["c"="d "])"},
        ParseCase{"a=v{ c=d,\n e=f}", 0, S_OK, 15, R"("a"="v"["c"="d" "e"="f"])"},
        ParseCase{"a=v{c=d{e=f} \r\n,g=h{i=j}\n}tail", 0, S_OK, 26,
                  R"("a"="v"["c"="d"["e"="f"] "g"="h"["i"="j"]])"},
        ParseCase{"a=v{n=1,n=2}", 0, S_OK, 12, R"("a"="v"["n"="1" "n"="2"])"},
        ParseCase{"x&eq;y=a&amp;b&sep;c&ba;&ea;", 0, S_OK, 28, R"("x=y"="a&b,c{}")"},
        ParseCase{"&amp;eq;=&amp;amp;", 0, S_OK, 18, R"("&eq;"="&amp;")"},
        ParseCase{"a=&lt;&&eq&se", 0, S_OK, 13, R"("a"="&lt;&&eq&se")"},
        // Malformed texts.
        ParseCase{"", 0, E_INVALIDARG, 0, R"(""="")"},
        ParseCase{"abc", 0, E_INVALIDARG, 0, R"(""="")"},
        ParseCase{"a{b=c}", 0, E_INVALIDARG, 0, R"(""="")"},
        ParseCase{"a,b=c", 0, E_INVALIDARG, 0, R"(""="")"},
        ParseCase{"a}b=c", 0, E_INVALIDARG, 0, R"(""="")"},
        ParseCase{"a=b{}", 0, E_INVALIDARG, 4, R"("a"="b")"},
        ParseCase{"a=b{c=d", 0, E_INVALIDARG, 7, R"("a"="b"["c"="d"])"},
        ParseCase{"a=b{c=d ", 0, E_INVALIDARG, 8, R"("a"="b"["c"="d "])"},
        ParseCase{"a=b{c=d{e=f} \r\n", 0, E_INVALIDARG, 15, R"("a"="b"["c"="d"["e"="f"]])"},
        ParseCase{"a=b{c=d{e=f}x}", 0, E_INVALIDARG, 13, R"("a"="b"["c"="d"["e"="f"]])"},
        ParseCase{"a=b{c=d,}", 0, E_INVALIDARG, 8, R"("a"="b"["c"="d"])"},
        ParseCase{"a=b{,c=d}", 0, E_INVALIDARG, 4, R"("a"="b")"},
        ParseCase{"a=b{c=d{e=f}", 0, E_INVALIDARG, 12, R"("a"="b"["c"="d"["e"="f"]])"},
        ParseCase{"a=b{c={", 0, E_INVALIDARG, 7, R"("a"="b")"},
        ParseCase{"a=b", -1, E_INVALIDARG, -1, R"(""="")"},
        ParseCase{"a=b", 3, E_INVALIDARG, 3, R"(""="")"},
        ParseCase{"a=b", 4, E_INVALIDARG, 4, R"(""="")"}));

TEST(KvNodeTest, ParseFromTheStartReadsOnlyTheFirstNode) {
    KvNode node;
    EXPECT_EQ(node.Parse(CString(u"a=b{c=d},e=f")), S_OK);
    EXPECT_EQ(Dump(node), R"("a"="b"["c"="d"])");
    EXPECT_EQ(node.Parse(CString(u"a{")), E_INVALIDARG);
    EXPECT_EQ(Dump(node), R"(""="")");
}

TEST(KvNodeTest, ParseMayReadATextHeldByTheSameTree) {
    KvNode node;
    node.SetString(u"inner", CString(u"x=y{z=w}"));
    int pos = 0;
    EXPECT_EQ(node.Parse(node.children[0].value, pos), S_OK);
    EXPECT_EQ(Dump(node), R"("x"="y"["z"="w"])");
}

// Texts the writer produces: parsing gives the tree back, and writing that tree the same text.
class KvNodeRoundTripTest : public ::testing::TestWithParam<const char*> {};

TEST_P(KvNodeRoundTripTest, ParseThenWriteGivesTheTextBack) {
    const CString text(GetParam());
    KvNode node;
    int pos = 0;
    ASSERT_EQ(node.Parse(text, pos), S_OK);
    EXPECT_EQ(pos, text.GetLength());
    EXPECT_EQ(WriteText(node), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, KvNodeRoundTripTest,
    ::testing::Values("a=b", "=", "a=", "=v", "a=v{c=d,e=f{g=h}}", "a={b={c={d=}}}",
                      "n=v{n=1,n=2,n=3}", "x&eq;y=a&amp;b&sep;&ba;c&ea;", "a=&amp;eq;&amp;amp;",
                      "a= spaced value ", "a=b&eq;c", "\xc3\xa4=\xe2\x82\xac{\xf0\x9f\x98\x80=1}",
                      "format={majortype=&ba;73646976-0000-0010-8000-00AA00389B71&ea;,"
                      "format=AAAA&eq;&eq;,bufsize=3110400}"));

struct WriteCase {
    KvNode tree;
    const char* text;
    const char* reparsed;  // the tree the text gives back
};

KvNode Leaf(const char16_t* name, const char16_t* value) {
    KvNode node;
    node.name = CString(name);
    node.value = CString(value);
    return node;
}

KvNode Branch(const char16_t* name, const char16_t* value, std::vector<KvNode> children) {
    KvNode node = Leaf(name, value);
    node.children = std::move(children);
    return node;
}

TEST(KvNodeTest, WriteEscapesAndNestsAndParsesBack) {
    const WriteCase cases[] = {
        {Leaf(u"x=y", u"1"), "x&eq;y=1", R"("x=y"="1")"},
        {Leaf(u"a&b", u"{,}"), "a&amp;b=&ba;&sep;&ea;", R"("a&b"="{,}")"},
        {Leaf(u"k", u"&sep;"), "k=&amp;sep;", R"("k"="&sep;")"},
        {Leaf(u"", u""), "=", R"(""="")"},
        {Branch(u"a", u"v", {Leaf(u"c", u"d"), Branch(u"e", u"f", {Leaf(u"g", u"h")})}),
         "a=v{c=d,e=f{g=h}}", R"("a"="v"["c"="d" "e"="f"["g"="h"]])"},
        {Branch(u"", u"", {Leaf(u"", u"")}), "={=}", R"(""=""[""=""])"},
        // Names lose the white space at their ends when read; values keep it.
        {Leaf(u" n\r\n", u" v "), " n\r\n= v ", R"("n"=" v ")"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WriteText(c.tree), c.text);
        KvNode reparsed;
        EXPECT_EQ(reparsed.Parse(CString(c.text)), S_OK);
        EXPECT_EQ(Dump(reparsed), c.reparsed);
    }
}

TEST(KvNodeTest, EmbeddedNulsSurviveTheRoundTrip) {
    KvNode node;
    node.name = CString(u"n\0m", 3);
    node.value = CString(u"v\0{w", 4);
    CString text;
    EXPECT_EQ(node.Write(text), S_OK);
    EXPECT_EQ(text, CString(u"n\0m=v\0&ba;w", 11));
    KvNode reparsed;
    EXPECT_EQ(reparsed.Parse(text), S_OK);
    EXPECT_EQ(reparsed.name, node.name);
    EXPECT_EQ(reparsed.value, node.value);
}

TEST(KvNodeTest, EscapeAndUnescapeTable) {
    struct Case {
        const char* plain;
        const char* escaped;
    };
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a&b", "a&amp;b"},
        {"=", "&eq;"},
        {"{}", "&ba;&ea;"},
        {",", "&sep;"},
        {"&eq;", "&amp;eq;"},
        {"&amp;", "&amp;amp;"},
        {"&&=,", "&amp;&amp;&eq;&sep;"},
        {"{\"x\":1}", "&ba;\"x\":1&ea;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        CString out;
        KvEscape(out, CString(c.plain));
        EXPECT_EQ(U8(out), c.escaped);
        KvUnescape(out, CString(c.escaped));
        EXPECT_EQ(U8(out), c.plain);
    }
}

TEST(KvNodeTest, UnescapeLeavesUnknownAndTruncatedSequences) {
    const std::pair<const char*, const char*> cases[] = {
        {"&lt;", "&lt;"},   {"&", "&"},       {"a&", "a&"},           {"&eq", "&eq"},
        {"&sep", "&sep"},   {"&&eq;", "&="},  {"&amp;sep;", "&sep;"}, {"&amp;amp;", "&amp;"},
        {"&ea;&ba;", "}{"}, {"&EQ;", "&EQ;"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        CString out(u"stale");
        KvUnescape(out, CString(text));
        EXPECT_EQ(U8(out), expected);
    }
}

TEST(KvNodeTest, EscapeMayWriteOverItsInput) {
    CString text(u"a=b");
    KvEscape(text, text);
    EXPECT_EQ(text, u"a&eq;b");
    KvUnescape(text, text);
    EXPECT_EQ(text, u"a=b");
}

class KvNodeFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(tree.Parse(CString(u"r=root{p=0,q=x,p=1,p=2{s=deep},=unnamed}")), S_OK);
    }
    KvNode tree;
};

TEST_F(KvNodeFindTest, PathsPickChildrenByNameAndIndex) {
    const std::pair<const char16_t*, const char*> cases[] = {
        {nullptr, "root"},
        {u"p", "0"},
        {u"p 0", "0"},
        {u"p 1", "1"},
        {u"p 2", "2"},
        {u"p  1", "1"},
        {u"p 1junk", "1"},
        {u"p x", "0"},
        {u"p ", "0"},
        {u"q", "x"},
        {u"p 2\\s", "deep"},
        {u"", "unnamed"},
        {u"p 3", nullptr},
        {u"p -1", nullptr},
        {u"P", nullptr},
        {u"p\\s", nullptr},
        {u"p 2\\s\\t", nullptr},
        {u"p 2\\\\s", nullptr},
        {u"p 99999999999", nullptr},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path == nullptr ? std::string("(null)") : U8(CString(path)));
        const KvNode& constTree = tree;
        const KvNode* found = constTree.Find(path);
        EXPECT_EQ(tree.Find(path, false), found);
        if (expected == nullptr) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(U8(found->value), expected);
        }
    }
}

TEST_F(KvNodeFindTest, CreateReturnsAnExistingNodeWithoutAppending) {
    EXPECT_EQ(tree.Find(u"p 1", true), &tree.children[2]);
    EXPECT_EQ(tree.children.size(), 5u);
}

TEST(KvNodeTest, CreateAppendsTheMissingSameNamedChildren) {
    KvNode node;
    EXPECT_EQ(node.Find(u"p 2", false), nullptr);
    EXPECT_TRUE(node.children.empty());

    KvNode* found = node.Find(u"p 2", true);
    ASSERT_EQ(node.children.size(), 3u);
    EXPECT_EQ(found, &node.children[2]);
    EXPECT_EQ(Dump(node), R"(""=""["p"="" "p"="" "p"=""])");

    node.name = CString(u"r");
    ASSERT_NE(node.Find(u"a\\b 1\\c", true), nullptr);
    EXPECT_EQ(WriteText(node), "r={p=,p=,p=,a={b=,b={c=}}}");
}

TEST(KvNodeTest, RefusedIndexesChangeNothing) {
    for (const char16_t* path : {u"p -1", u"a\\p -1", u"p 65536", u"a\\p 2147483647"}) {
        SCOPED_TRACE(U8(CString(path)));
        KvNode node;
        EXPECT_EQ(node.Find(path, true), nullptr);
        EXPECT_FALSE(node.SetString(path, CString(u"v")));
        EXPECT_TRUE(node.children.empty());
    }
}

TEST(KvNodeTest, CreateReachesTheLargestAllowedIndex) {
    KvNode node;
    const std::u16string path = u"p " + Utf8ToUtf16(std::to_string(KvNode::kKvMaxCreatedIndex));
    ASSERT_NE(node.Find(path.c_str(), true), nullptr);
    EXPECT_EQ(node.children.size(), static_cast<std::size_t>(KvNode::kKvMaxCreatedIndex) + 1);
}

TEST(KvNodeTest, GetStringGivesTheValueOrTheDefault) {
    KvNode node;
    ASSERT_EQ(node.Parse(CString(u"m=top{a=1,b={c=deep}}")), S_OK);
    CString out;
    EXPECT_TRUE(node.GetString(u"b\\c", out, u"dflt"));
    EXPECT_EQ(out, u"deep");
    EXPECT_TRUE(node.GetString(nullptr, out, u"dflt"));
    EXPECT_EQ(out, u"top");
    EXPECT_FALSE(node.GetString(u"b\\d", out, u"dflt"));
    EXPECT_EQ(out, u"dflt");
    EXPECT_FALSE(node.GetString(u"z", out, nullptr));
    EXPECT_TRUE(out.IsEmpty());
}

TEST(KvNodeTest, GetIntConvertsTheLeadingDecimalNumber) {
    const std::pair<const char16_t*, INT> cases[] = {
        {u"42", 42},
        {u"  -7x", -7},
        {u"\t+3", 3},
        {u"x12", 0},
        {u"", 0},
        {u"- 5", 0},
        {u"0x1F", 0},
        {u"2147483647", INT_MAX},
        {u"2147483648", INT_MAX},
        {u"-2147483648", INT_MIN},
        {u"-2147483649", INT_MIN},
        {u"99999999999999999999999", INT_MAX},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(U8(CString(text)));
        KvNode node;
        node.SetString(u"n", CString(text));
        INT out = 1234;
        EXPECT_TRUE(node.GetInt(u"n", out));
        EXPECT_EQ(out, expected);
    }
}

TEST(KvNodeTest, GetIntLeavesTheOutputWhenNothingIsFound) {
    KvNode node;
    INT out = 1234;
    EXPECT_FALSE(node.GetInt(u"n", out));
    EXPECT_EQ(out, 1234);
    EXPECT_TRUE(node.children.empty());
}

TEST(KvNodeTest, SetIntAndSetStringCreateAndReplace) {
    KvNode node;
    EXPECT_TRUE(node.SetInt(u"n", -5));
    EXPECT_TRUE(node.SetInt(u"cfg\\size 1", INT_MIN));
    EXPECT_TRUE(node.SetString(u"n", CString(u"7")));
    EXPECT_TRUE(node.SetString(nullptr, CString(u"self")));
    EXPECT_EQ(WriteText(node), "=self{n=7,cfg={size=,size=-2147483648}}");

    INT out = 0;
    EXPECT_TRUE(node.SetInt(u"n", -5));
    EXPECT_EQ(node.children[0].value, u"-5");
    EXPECT_TRUE(node.GetInt(u"n", out));
    EXPECT_EQ(out, -5);
}

TEST(KvNodeTest, SetStringMayTakeAValueOfTheSameTree) {
    KvNode node;
    node.SetString(u"first", CString(u"copied"));
    // Creating "x 40" grows the children, moving the value passed in.
    EXPECT_TRUE(node.SetString(u"x 40", node.children[0].value));
    EXPECT_EQ(node.children.back().value, u"copied");
}

TEST(KvNodeTest, NestingUpToTheLimitRoundTrips) {
    const CString text = Nested(KvNode::kKvMaxDepth);
    KvNode node;
    int pos = 0;
    ASSERT_EQ(node.Parse(text, pos), S_OK);
    EXPECT_EQ(pos, text.GetLength());
    CString written;
    node.Write(written);
    EXPECT_EQ(written, text);
}

TEST(KvNodeTest, NestingBeyondTheLimitFailsCleanly) {
    for (int depth : {KvNode::kKvMaxDepth + 1, 100000}) {
        SCOPED_TRACE(depth);
        KvNode node;
        int pos = 0;
        EXPECT_EQ(node.Parse(Nested(depth), pos), E_INVALIDARG);
        // A child that failed is not appended, so the failure leaves only the top node's own
        // name and value.
        EXPECT_EQ(Dump(node), R"("a"="")");
    }
}

TEST(KvNodeTest, DeepUnclosedOpeningsFailCleanly) {
    std::u16string text;
    for (int i = 0; i < 100000; ++i) {
        text += u"a=b{";
    }
    KvNode node;
    EXPECT_EQ(node.Parse(CString(text)), E_INVALIDARG);
    text = u"a=" + std::u16string(100000, u'{');
    EXPECT_EQ(node.Parse(CString(text)), E_INVALIDARG);
}

// A wide list must parse in linear time: scanning the rest of the text once per child would
// take minutes here.
TEST(KvNodeTest, ManySiblingsParseAndWrite) {
    constexpr int kCount = 200000;
    std::u16string text = u"list={";
    for (int i = 0; i < kCount; ++i) {
        text += i == 0 ? u"n=1" : u",n=1";
    }
    text += u'}';
    KvNode node;
    ASSERT_EQ(node.Parse(CString(text)), S_OK);
    EXPECT_EQ(node.children.size(), static_cast<std::size_t>(kCount));
    INT out = 0;
    const std::u16string last = u"n " + Utf8ToUtf16(std::to_string(kCount - 1));
    EXPECT_TRUE(node.GetInt(last.c_str(), out));
    EXPECT_EQ(out, 1);
    CString written;
    node.Write(written);
    EXPECT_EQ(written.str(), text);
}

}  // namespace
