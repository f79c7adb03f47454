#include "control/properties/prop_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace {

std::u16string Text(BSTR value) {
    return value == nullptr ? u"(none)" : std::u16string(value);
}

TEST(PropValueTest, AnEmptyRecordHoldsNoValue) {
    PropValue record;
    EXPECT_EQ(record.hasValue, 0);
    EXPECT_EQ(record.value, nullptr);
    EXPECT_TRUE(record.values.empty());
}

TEST(PropValueTest, NumbersBecomeTheirDecimalText) {
    struct Case {
        PropValue record;
        std::u16string text;
    };
    Case cases[] = {
        {PropValue::FromUnsigned(0), u"0"},
        {PropValue::FromUnsigned(std::numeric_limits<UINT>::max()), u"4294967295"},
        {PropValue::FromInt64(-5), u"-5"},
        {PropValue::FromInt64(std::numeric_limits<INT64>::min()), u"-9223372036854775808"},
        {PropValue::FromInt64(std::numeric_limits<INT64>::max()), u"9223372036854775807"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.record.hasValue, 1) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(Text(c.record.value), c.text);
    }
}

TEST(PropValueTest, SetUnsignedReplacesTheValueAndKeepsTheList) {
    PropValue record = PropValue::FromInt64(-1);
    record.values.push_back(u"entry");
    record.SetUnsigned(42);
    EXPECT_EQ(record.hasValue, 1);
    EXPECT_EQ(Text(record.value), u"42");
    EXPECT_EQ(record.values.size(), 1u);
}

TEST(PropValueTest, MovingHandsTheValueOver) {
    PropValue source = PropValue::FromUnsigned(7);
    PropValue target = PropValue::FromUnsigned(8);
    target = std::move(source);
    EXPECT_EQ(Text(target.value), u"7");
    EXPECT_EQ(source.value, nullptr);
    EXPECT_EQ(source.hasValue, 0);
    PropValue constructed(std::move(target));
    EXPECT_EQ(Text(constructed.value), u"7");
    EXPECT_EQ(target.value, nullptr);
}

}  // namespace
