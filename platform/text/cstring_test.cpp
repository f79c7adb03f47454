#include "platform/text/cstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/text/compare_sign.h"

namespace {

TEST(CStringTest, Construction) {
    EXPECT_TRUE(CString(static_cast<const WCHAR*>(nullptr)).IsEmpty());
    EXPECT_TRUE(CString(static_cast<const WCHAR*>(nullptr), 5).IsEmpty());
    EXPECT_TRUE(CString(u"abc", -1).IsEmpty());
    EXPECT_EQ(CString(u"abcdef", 3), u"abc");
    EXPECT_EQ(CString(u'x', 3), u"xxx");
    EXPECT_TRUE(CString(u'x', -2).IsEmpty());
    EXPECT_EQ(CString(std::u16string_view(u"view")), u"view");
    EXPECT_EQ(CString(std::u16string(u"std")), u"std");

    const CString withNul(u"a\0b", 3);
    EXPECT_EQ(withNul.GetLength(), 3);
    EXPECT_EQ(withNul.GetAt(2), u'b');
    EXPECT_EQ(withNul.Find(u'b'), 2);
    EXPECT_NE(withNul, CString(u"a"));
}

TEST(CStringTest, EightBitTextIsUtf8) {
    const CString wide(
        "\xc3\x84"
        "b\xf0\x9f\x98\x80");
    EXPECT_EQ(wide.str(), u"\u00c4b\U0001F600");
    const CStringA narrow(wide);
    EXPECT_EQ(narrow.str(),
              "\xc3\x84"
              "b\xf0\x9f\x98\x80");
    EXPECT_EQ(CStringA(u"\u20ac").str(), "\xe2\x82\xac");
    EXPECT_EQ(CString(narrow), wide);
    EXPECT_EQ(CString("\xe9").str(), u"\ufffd");
    EXPECT_TRUE(CStringA(static_cast<const WCHAR*>(nullptr)).IsEmpty());
}

TEST(CStringTest, ElementAccessOutOfRangeIsHarmless) {
    CString text(u"abc");
    EXPECT_EQ(text[1], u'b');
    EXPECT_EQ(text.GetAt(-1), u'\0');
    EXPECT_EQ(text.GetAt(3), u'\0');
    text.SetAt(1, u'X');
    text.SetAt(3, u'Y');
    text.SetAt(-1, u'Y');
    EXPECT_EQ(text, u"aXc");
}

TEST(CStringTest, ConcatenationAndComparison) {
    CString text(u"ab");
    text += u"cd";
    text += u'e';
    text += CString(u"f");
    EXPECT_EQ(text, u"abcdef");
    EXPECT_EQ(u"<" + text + u'>', u"<abcdef>");
    EXPECT_EQ(u'[' + CString(u"x") + u"]", CString(u"[x]"));
    EXPECT_TRUE(u"abcdef" == text);
    EXPECT_TRUE(text != u"abc");
    EXPECT_LT(CString(u"a"), CString(u"b"));
    EXPECT_LT(CString(u"ab"), u"abc");

    EXPECT_EQ(haldor::text::Sign(CString(u"abc").Compare(u"abd")), -1);
    EXPECT_EQ(haldor::text::Sign(CString(u"abc").Compare(u"abc")), 0);
    EXPECT_EQ(haldor::text::Sign(CString(u"abc").Compare(nullptr)), 1);
    EXPECT_EQ(haldor::text::Sign(CString(u"ABC").CompareNoCase(u"abc")), 0);
    EXPECT_EQ(haldor::text::Sign(CString(u"_").Compare(u"A")), 1);
    EXPECT_EQ(haldor::text::Sign(CString(u"_").CompareNoCase(u"A")), -1);
    EXPECT_NE(CString(u"\u00c4").CompareNoCase(u"\u00e4"), 0);
    EXPECT_EQ(haldor::text::Sign(CStringA("\xc3\xa4").Compare("z")), 1);  // bytes compare unsigned
}

TEST(CStringTest, MapsOrderByUtf16Unit) {
    std::map<CString, int> map;
    for (const WCHAR* key : {u"\ufffd", u"\U0001F600", u"a", u"B", u"\u00e9"}) {
        map[key] = 0;
    }
    std::vector<std::u16string> order;
    for (const auto& entry : map) {
        order.push_back(entry.first.str());
    }
    // A surrogate pair (0xD83D...) sorts before U+FFFD, unlike code point order.
    EXPECT_EQ(order,
              (std::vector<std::u16string>{u"B", u"a", u"\u00e9", u"\U0001F600", u"\ufffd"}));
}

TEST(CStringTest, HashesAgreeWithEquality) {
    std::unordered_map<CString, int> map;
    map[CString(u"key")] = 1;
    map[CString(u"key", 3)] += 1;
    map[CString(u"ke\0y", 4)] = 5;
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map[CString(u"key")], 2);
    EXPECT_EQ(std::hash<CStringA>{}(CStringA("x")), std::hash<CStringA>{}(CStringA(u"x")));
}

TEST(CStringTest, ExtractionClampsOutOfRangeArguments) {
    const CString text(u"hello");
    struct Case {
        CString actual;
        const WCHAR* expected;
    };
    const Case cases[] = {
        {text.Mid(-1), u"hello"},
        {text.Mid(2), u"llo"},
        {text.Mid(5), u""},
        {text.Mid(9), u""},
        {text.Mid(1, 2), u"el"},
        {text.Mid(1, -1), u""},
        {text.Mid(3, 100), u"lo"},
        {text.Mid(-2, 3), u"hel"},
        {text.Mid(INT_MAX, INT_MAX), u""},
        {text.Mid(INT_MIN, INT_MAX), u"hello"},
        {text.Left(-1), u""},
        {text.Left(2), u"he"},
        {text.Left(99), u"hello"},
        {text.Right(-1), u""},
        {text.Right(2), u"lo"},
        {text.Right(99), u"hello"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
    }
}

TEST(CStringTest, Searching) {
    const CString text(u"hello");
    struct Case {
        int actual;
        int expected;
    };
    const Case cases[] = {
        {text.Find(u'l'), 2},
        {text.Find(u'l', 3), 3},
        {text.Find(u'l', 4), -1},
        {text.Find(u'h', -1), -1},
        {text.Find(u'o', 5), -1},
        {text.Find(u'z'), -1},
        {text.Find(u"lo"), 3},
        {text.Find(u"l", 4), -1},
        {text.Find(u"", 2), 2},
        {text.Find(u"", 5), 5},
        {text.Find(u"", 6), -1},
        {text.Find(u"he", -1), -1},
        {text.Find(static_cast<const WCHAR*>(nullptr)), -1},
        {text.Find(u"hello!"), -1},
        {text.ReverseFind(u'l'), 3},
        {text.ReverseFind(u'z'), -1},
        {text.FindOneOf(u"ol"), 2},
        {text.FindOneOf(u""), -1},
        {text.FindOneOf(nullptr), -1},
        {CString().Find(u'a'), -1},
        {CString().Find(u""), 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
    }
}

TEST(CStringTest, ReplaceAndRemoveCount) {
    CString text(u"a.b.c");
    EXPECT_EQ(text.Replace(u".", u"::"), 2);
    EXPECT_EQ(text, u"a::b::c");
    EXPECT_EQ(text.Replace(u"", u"x"), 0);
    EXPECT_EQ(text.Replace(u"::", nullptr), 2);
    EXPECT_EQ(text, u"abc");

    CString run(u"aaa");
    EXPECT_EQ(run.Replace(u"aa", u"b"), 1);
    EXPECT_EQ(run, u"ba");
    CString grow(u"aXa");
    EXPECT_EQ(grow.Replace(u"a", u"aa"), 2);  // the replacement is not searched again
    EXPECT_EQ(grow, u"aaXaa");

    EXPECT_EQ(grow.Replace(u'a', u'b'), 4);
    EXPECT_EQ(grow.Replace(u'b', u'b'), 0);
    EXPECT_EQ(grow.Remove(u'b'), 4);
    EXPECT_EQ(grow, u"X");
}

TEST(CStringTest, InsertAndDeleteClampTheIndex) {
    CString text(u"bc");
    EXPECT_EQ(text.Insert(-5, u'a'), 3);
    EXPECT_EQ(text.Insert(99, u"de"), 5);
    EXPECT_EQ(text.Insert(1, u"_"), 6);
    EXPECT_EQ(text, u"a_bcde");
    EXPECT_EQ(text.Delete(1), 5);
    EXPECT_EQ(text, u"abcde");
    EXPECT_EQ(text.Delete(-1, 2), 3);
    EXPECT_EQ(text, u"cde");
    EXPECT_EQ(text.Delete(1, 99), 1);
    EXPECT_EQ(text.Delete(99), 1);
    EXPECT_EQ(text.Delete(0, -1), 1);
    EXPECT_EQ(text, u"c");
}

TEST(CStringTest, Trimming) {
    struct Case {
        CString actual;
        const WCHAR* expected;
    };
    const Case cases[] = {
        {CString(u"  \t a b \r\n").Trim(), u"a b"},
        {CString(u"  a  ").TrimLeft(), u"a  "},
        {CString(u"  a  ").TrimRight(), u"  a"},
        {CString(u" \t\n ").Trim(), u""},
        {CString(u"\u00a0a\u00a0").Trim(), u"\u00a0a\u00a0"},  // only ASCII white space
        {CString(u"xxaxx").Trim(u'x'), u"a"},
        {CString(u"xxaxx").TrimLeft(u'x'), u"axx"},
        {CString(u"xyaxy").Trim(u"xy"), u"a"},
        {CString(u"xyaxy").TrimRight(u"yx"), u"xya"},
        {CString(u"xyxy").Trim(u"xy"), u""},
        {CString(u" a ").Trim(static_cast<const WCHAR*>(nullptr)), u" a "},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
    }
}

TEST(CStringTest, CasingChangesOnlyAscii) {
    EXPECT_EQ(CString(u"\u00c4bC").MakeLower(), u"\u00c4bc");
    EXPECT_EQ(CString(u"\u00e4bC").MakeUpper(), u"\u00e4BC");
    EXPECT_EQ(CStringA("\xc3\x84"
                       "B")
                  .MakeLower()
                  .str(),
              "\xc3\x84"
              "b");
    EXPECT_EQ(CString(u"@[`{").MakeLower(), u"@[`{");
}

TEST(CStringTest, TokenizeSkipsDelimitersAndEnds) {
    const CString text(u"  a, b,,c ,");
    std::vector<std::u16string> tokens;
    int start = 0;
    for (CString token = text.Tokenize(u", ", start); start != -1;
         token = text.Tokenize(u", ", start)) {
        tokens.push_back(token.str());
    }
    EXPECT_EQ(tokens, (std::vector<std::u16string>{u"a", u"b", u"c"}));

    struct Case {
        CString text;
        const WCHAR* delimiters;
        int start;
        const WCHAR* token;
        int next;
    };
    const Case cases[] = {
        {u"", u",", 0, u"", -1},
        {u",,,", u",", 0, u"", -1},
        {u"a,b", u",", 2, u"b", 4},
        {u"a,b", u",", 3, u"", -1},
        {u"a,b", u",", 99, u"", -1},
        {u"a,b", u",", -1, u"", -1},
        // With no delimiters the rest is one token, and the next call ends.
        {u"a,b", u"", 1, u",b", 4},
        {u"a,b", nullptr, 0, u"a,b", 4},
    };
    for (const Case& c : cases) {
        int at = c.start;
        EXPECT_EQ(c.text.Tokenize(c.delimiters, at), c.token) << c.start;
        EXPECT_EQ(at, c.next) << c.start;
    }
    int at = 4;
    EXPECT_TRUE(CString(u"a,b").Tokenize(u"", at).IsEmpty());
    EXPECT_EQ(at, -1);
}

TEST(CStringTest, Spans) {
    EXPECT_EQ(CString(u"cabbage").SpanIncluding(u"abc"), u"cabba");
    EXPECT_EQ(CString(u"cabbage").SpanIncluding(u""), u"");
    EXPECT_EQ(CString(u"key;value").SpanExcluding(u";,"), u"key");
    EXPECT_EQ(CString(u"key").SpanExcluding(u";"), u"key");
    EXPECT_EQ(CString(u"key").SpanExcluding(nullptr), u"key");
}

TEST(CStringTest, BufferAccess) {
    CString text(u"ab");
    WCHAR* buffer = text.GetBuffer(10);
    buffer[0] = u'h';
    buffer[1] = u'i';
    buffer[2] = u'\0';
    buffer[9] = u'z';
    text.ReleaseBuffer();
    EXPECT_EQ(text, u"hi");

    buffer = text.GetBufferSetLength(4);
    std::copy_n(u"wxyz", 4, buffer);
    text.ReleaseBuffer(3);
    EXPECT_EQ(text, u"wxy");
    text.GetBuffer();
    text.ReleaseBuffer(100);  // beyond the buffer: the length stays
    EXPECT_EQ(text, u"wxy");
    text.GetBufferSetLength(-1);
    EXPECT_TRUE(text.IsEmpty());

    CString kept(u"abcdef");
    kept.Preallocate(100);
    kept.Truncate(3);
    EXPECT_EQ(kept, u"abc");
    kept.Truncate(10);
    kept.Truncate(-1);
    EXPECT_EQ(kept, u"abc");
    kept.Empty();
    EXPECT_TRUE(kept.IsEmpty());
}

TEST(CStringTest, SysStringsCarryTheWholeText) {
    const CString text(u"a\0b", 3);
    BSTR bstr = text.AllocSysString();
    ASSERT_NE(bstr, nullptr);
    EXPECT_EQ(std::u16string_view(bstr, SysStringLen(bstr)), text.str());

    EXPECT_EQ(CString(u"new").SetSysString(&bstr), bstr);
    EXPECT_EQ(std::u16string_view(bstr, SysStringLen(bstr)), u"new");
    EXPECT_EQ(CString(u"x").SetSysString(nullptr), nullptr);
    SysFreeString(bstr);

    BSTR fromNarrow = CStringA("\xc3\xa4").AllocSysString();
    EXPECT_EQ(std::u16string_view(fromNarrow, SysStringLen(fromNarrow)), u"\u00e4");
    SysFreeString(fromNarrow);
}

}  // namespace
