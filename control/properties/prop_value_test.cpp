#include "control/properties/prop_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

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

// The index follows the list after edits: every entry once, in list order, whatever stood in the
// index before, and the record is clean again.
TEST(PropValueTest, RebuildingTheIndexFollowsTheEditedList) {
    struct Case {
        std::vector<const char16_t*> entries;
        std::size_t staleIndexSize;
    };
    for (const Case& c : {Case{{}, 0}, Case{{}, 3}, Case{{u"a"}, 0}, Case{{u"b", u"a", u"c"}, 1},
                          Case{{u"x", u"y"}, 5}}) {
        PropValue record;
        for (const char16_t* text : c.entries) {
            record.values.emplace_back(text);
        }
        record.index.assign(c.staleIndexSize, nullptr);
        record.indexDirty = 1;

        const auto end = RebuildListIndex(record);
        EXPECT_EQ(end, record.values.cend());
        EXPECT_EQ(record.indexDirty, 0);
        ASSERT_EQ(record.index.size(), c.entries.size());
        auto entry = record.values.cbegin();
        for (const CString* indexed : record.index) {
            EXPECT_EQ(indexed, &*entry++) << "the index points into the list, in its order";
        }
    }
}
