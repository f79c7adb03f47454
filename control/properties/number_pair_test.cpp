#include "control/properties/number_pair.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NumberPairTest, TwoPiecesOrMoreMakeAPair) {
    const struct {
        const char16_t* text;
        bool read;
        std::array<LONG, 2> numbers;
    } cases[] = {
        {u"4,2", true, {4, 2}}, {u"4,2,9", true, {4, 2}},   {u" 7 ,x", true, {7, 0}},
        {u",", true, {0, 0}},   {u"-3,-4", true, {-3, -4}}, {u"4", false, {11, 22}},
        {u"", false, {11, 22}},
    };
    for (const auto& c : cases) {
        std::array<LONG, 2> numbers{11, 22};
        EXPECT_EQ(ReadNumberPair(c.text, numbers), c.read) << CStringA(c.text).GetString();
        EXPECT_EQ(numbers, c.numbers) << CStringA(c.text).GetString();
    }
    EXPECT_EQ(FormatNumberPair({4294967295u, 3}), u"-1,3");
}

TEST(NumberPairTest, ALongListIsReadNoFurtherThanItsSecondComma) {
    std::u16string text = u"1,2";
    for (int i = 0; i < 1 << 20; ++i) {
        text += u",9";
    }
    std::array<LONG, 2> numbers{};
    ASSERT_TRUE(ReadNumberPair(CString(text.c_str()), numbers));
    EXPECT_EQ(numbers, (std::array<LONG, 2>{1, 2}));
}

}  // namespace
