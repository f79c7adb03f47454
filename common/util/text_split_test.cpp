#include "common/util/text_split.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Pieces = std::vector<std::u16string>;
using Pairs = std::map<std::u16string, std::u16string>;

template <class Container>
Pieces Plain(const Container& pieces) {
    Pieces plain;
    for (const CString& piece : pieces) {
        plain.push_back(piece.str());
    }
    return plain;
}

Pairs Plain(const std::map<CString, CString>& map) {
    Pairs plain;
    for (const auto& [key, value] : map) {
        plain.emplace(key.str(), value.str());
    }
    return plain;
}

TEST(SplitAtCharTest, HeadAndTailAroundTheFirstSeparator) {
    struct Case {
        const WCHAR* text;
        std::u16string head;
        std::u16string tail;
    };
    const Case cases[] = {
        {u"a=b=c", u"a", u"b=c"}, {u"abc", u"abc", u""}, {u"=abc", u"", u"abc"},
        {u"abc=", u"abc", u""},   {u"=", u"", u""},      {u"", u"", u""},
        {nullptr, u"", u""},
    };
    for (const Case& c : cases) {
        CString head(u"old head");
        CString tail(u"old tail");
        SplitAtChar(head, tail, c.text, u'=');
        EXPECT_EQ(head.str(), c.head);
        EXPECT_EQ(tail.str(), c.tail);
    }
}

TEST(SplitAtCharTest, TextMayBeOneOfTheOutputs) {
    CString head(u"key=value");
    CString tail;
    SplitAtChar(head, tail, head, u'=');
    EXPECT_EQ(head.str(), u"key");
    EXPECT_EQ(tail.str(), u"value");

    CString text(u"left|right");
    CString left;
    SplitAtChar(left, text, text, u'|');
    EXPECT_EQ(left.str(), u"left");
    EXPECT_EQ(text.str(), u"right");
}

struct PiecesCase {
    const WCHAR* text;
    Pieces pieces;
};

const PiecesCase kPiecesCases[] = {
    {u"a,b,", {u"a", u"b", u""}},
    {u",,", {u"", u"", u""}},
    {u"a,,b", {u"a", u"", u"b"}},
    {u"abc", {u"abc"}},
    {u",a", {u"", u"a"}},
    {u"", {u""}},
    {nullptr, {}},
};

TEST(SplitStringTest, VectorPiecesFollowWhatItHeld) {
    for (const PiecesCase& c : kPiecesCases) {
        std::vector<CString> pieces{CString(u"x")};
        SplitStringToVector(pieces, c.text, u',');
        Pieces expected{u"x"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(Plain(pieces), expected);
    }
}

TEST(SplitStringTest, ListPiecesFollowWhatItHeld) {
    for (const PiecesCase& c : kPiecesCases) {
        std::list<CString> pieces{CString(u"x")};
        SplitStringToList(pieces, c.text, u',');
        Pieces expected{u"x"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(Plain(pieces), expected);
    }
}

TEST(SplitStringTest, VisitingStopsWhenAsked) {
    for (const PiecesCase& c : kPiecesCases) {
        Pieces seen;
        const bool all = ForEachPiece(c.text != nullptr ? c.text : u"", u',',
                                      [&seen](std::u16string_view piece) {
                                          seen.emplace_back(piece);
                                          return true;
                                      });
        EXPECT_TRUE(all);
        EXPECT_EQ(seen, c.text != nullptr ? c.pieces : Pieces{u""});
    }

    Pieces seen;
    const bool all = ForEachPiece(u"a,stop,b,c", u',', [&seen](std::u16string_view piece) {
        seen.emplace_back(piece);
        return piece != u"stop";
    });
    EXPECT_FALSE(all);
    EXPECT_EQ(seen, (Pieces{u"a", u"stop"})) << "nothing after the refusing piece is visited";
}

TEST(SplitStringTest, TextHeldByTheContainerItself) {
    // Short texts live inside the string object, which a growing vector moves.
    std::vector<CString> pieces{CString(u"p,q,r")};
    pieces.shrink_to_fit();
    SplitStringToVector(pieces, pieces[0], u',');
    EXPECT_EQ(Plain(pieces), (Pieces{u"p,q,r", u"p", u"q", u"r"}));

    std::list<CString> listed{CString(u"p,q")};
    SplitStringToList(listed, listed.front(), u',');
    EXPECT_EQ(Plain(listed), (Pieces{u"p,q", u"p", u"q"}));
}

TEST(SplitPairsTest, LaterDuplicateWinsAndMapIsKept) {
    const std::vector<CString> texts{u"k=1", u"k=2", u"j", u"=v", u"", u"e=", u"m=a=b"};
    const Pairs expected{{u"", u""},   {u"e", u""},    {u"j", u""},
                         {u"k", u"2"}, {u"m", u"a=b"}, {u"old", u"kept"}};
    // "=v" and "" both have the empty key; the later "" wins.

    std::map<CString, CString> fromVector{{u"old", u"kept"}, {u"k", u"0"}};
    SplitPairsToMap(fromVector, texts, u'=');
    EXPECT_EQ(Plain(fromVector), expected);

    std::map<CString, CString> fromList{{u"old", u"kept"}, {u"k", u"0"}};
    SplitPairListToMap(fromList, std::list<CString>(texts.begin(), texts.end()), u'=');
    EXPECT_EQ(Plain(fromList), expected);
}

TEST(SplitPairsTest, DeviceIdentifierParts) {
    std::map<CString, CString> parts;
    SplitPairListToMap(parts, {u"VID_046D", u"PID_0825", u"MI_00"}, u'_');
    EXPECT_EQ(Plain(parts), (Pairs{{u"MI", u"00"}, {u"PID", u"0825"}, {u"VID", u"046D"}}));
}

TEST(SplitPairsTest, KeysKeepEmbeddedNuls) {
    const std::vector<CString> texts{CString(u"a\0b:1", 5), CString(u"a:2")};
    std::map<CString, CString> map;
    SplitPairsToMap(map, texts, u':');
    EXPECT_EQ(Plain(map), (Pairs{{std::u16string(u"a\0b", 3), u"1"}, {u"a", u"2"}}));
}

}  // namespace
