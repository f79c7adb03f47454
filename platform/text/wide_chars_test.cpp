#include "platform/text/wide_chars.h"

#include <gtest/gtest.h>

#include "platform/text/compare_sign.h"

namespace {

TEST(WideCharsTest, LengthsTreatNullAsEmpty) {
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(wcslen(static_cast<const WCHAR*>(nullptr)), 0u);
    EXPECT_EQ(lstrlenW(u"abc"), 3);
    EXPECT_EQ(wcslen(u"ab\0cd"), 2u);
}

TEST(WideCharsTest, ComparisonsAreByCodeUnit) {
    struct Case {
        const WCHAR* a;
        const WCHAR* b;
        int exact;
        int folded;
    };
    const Case cases[] = {
        {u"a", u"b", -1, -1},
        {u"abc", u"abc", 0, 0},
        {u"ab", u"abc", -1, -1},
        {u"ABC", u"abc", -1, 0},
        {nullptr, u"", 0, 0},
        {nullptr, u"a", -1, -1},
        // Units compare unsigned, so the top of the range sorts last.
        {u"\uffff", u"a", 1, 1},
        // Folding goes to lower case, so '_' (0x5F) sorts before letters.
        {u"_", u"A", 1, -1},
        // Only ASCII folds.
        {u"\u00c4", u"\u00e4", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(haldor::text::Sign(wcscmp(c.a, c.b)), c.exact);
        EXPECT_EQ(haldor::text::Sign(wcscmp(c.b, c.a)), -c.exact);
        EXPECT_EQ(haldor::text::Sign(_wcsicmp(c.a, c.b)), c.folded);
    }
}

TEST(WideCharsTest, CountedComparisonsStopAtTheCount) {
    EXPECT_EQ(wcsncmp(u"abcx", u"abcy", 3), 0);
    EXPECT_LT(wcsncmp(u"abcx", u"abcy", 4), 0);
    EXPECT_EQ(wcsncmp(u"ab", u"ab", 10), 0);
    EXPECT_EQ(_wcsnicmp(u"ABcx", u"abCy", 3), 0);
    EXPECT_GT(_wcsnicmp(u"ABcz", u"abCy", 4), 0);
    EXPECT_EQ(_wcsnicmp(u"x", u"y", 0), 0);
}

TEST(WideCharsTest, ClassificationFollowsTheDefaultLocale) {
    struct Case {
        WCHAR ch;
        WCHAR lower;
        WCHAR upper;
        bool space;
        bool digit;
    };
    const Case cases[] = {
        {u'A', u'a', u'A', false, false},
        {u'Z', u'z', u'Z', false, false},
        {u'a', u'a', u'A', false, false},
        {u'z', u'z', u'Z', false, false},
        {u'@', u'@', u'@', false, false},
        {u'[', u'[', u'[', false, false},
        {u'`', u'`', u'`', false, false},
        {u'{', u'{', u'{', false, false},
        {u'\u00c4', u'\u00c4', u'\u00c4', false, false},
        {u'\u00e4', u'\u00e4', u'\u00e4', false, false},
        {u' ', u' ', u' ', true, false},
        {u'\t', u'\t', u'\t', true, false},
        {u'\r', u'\r', u'\r', true, false},
        {u'\u00a0', u'\u00a0', u'\u00a0', false, false},
        {u'0', u'0', u'0', false, true},
        {u'9', u'9', u'9', false, true},
        {u'/', u'/', u'/', false, false},
        {u':', u':', u':', false, false},
        {u'\u0660', u'\u0660', u'\u0660', false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(towlower(c.ch), c.lower) << int(c.ch);
        EXPECT_EQ(towupper(c.ch), c.upper) << int(c.ch);
        EXPECT_EQ(iswspace(c.ch), c.space) << int(c.ch);
        EXPECT_EQ(iswdigit(c.ch), c.digit) << int(c.ch);
    }
}

}  // namespace
