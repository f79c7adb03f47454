#include "common/xml/serialize_node_values.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/text/format.h"

namespace haldor::xml {
namespace {

// The writers must give exactly the platform's Format texts, which the stored files hold.
TEST(SerializeNodeValuesTest, NumbersAreWrittenAsThePlatformFormatWritesThem) {
    char expected[64];
    const INT ints[] = {0, 1, -1, 42, INT32_MIN, INT32_MAX, 1000000000};
    for (INT value : ints) {
        _snprintf(expected, sizeof expected, "%i", value);
        EXPECT_EQ(WriteInt32(value).View(), expected);
    }
    const INT64 longs[] = {0, -1, INT64_MIN, INT64_MAX, 4294967295LL, -4294967296LL};
    for (INT64 value : longs) {
        _snprintf(expected, sizeof expected, "%I64d", value);
        EXPECT_EQ(WriteInt64(value).View(), expected);
    }
    const UINT64 unsignedLongs[] = {0, 1, UINT64_MAX, 9223372036854775808ULL};
    for (UINT64 value : unsignedLongs) {
        _snprintf(expected, sizeof expected, "%I64u", value);
        EXPECT_EQ(WriteUInt64(value).View(), expected);
    }
    _snprintf(expected, sizeof expected, "%I64d", static_cast<INT64>(UINT32_MAX));
    EXPECT_EQ(WriteUInt32(UINT32_MAX).View(), expected);
    _snprintf(expected, sizeof expected, "%i", 255);
    EXPECT_EQ(WriteByte(255).View(), expected);

    std::vector<double> doubles = {0.0,
                                   -0.0,
                                   0.5,
                                   0.1,
                                   1.0 / 3.0,
                                   -1234.5,
                                   9.9999999995,
                                   DBL_MAX,
                                   -DBL_MAX,
                                   DBL_MIN,
                                   5e-324,
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN(),
                                   static_cast<double>(0.1f)};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-300.0, 300.0);
    for (int i = 0; i < 2000; ++i) {
        doubles.push_back((random() & 1 ? 1.0 : -1.0) * std::pow(10.0, exponent(random)));
    }
    for (double value : doubles) {
        _snprintf(expected, sizeof expected, "%.9e", value);
        EXPECT_EQ(WriteDouble(value).View(), expected) << value;
    }
    _snprintf(expected, sizeof expected, "%.9e", static_cast<double>(0.1f));
    EXPECT_EQ(WriteFloat(0.1f).View(), expected);
}

TEST(SerializeNodeValuesTest, WideTextIsTheSameText) {
    ValueText text = WriteGuid(GUID{0xA, 0xB, 0xC, {1, 2, 3, 4, 5, 6, 7, 8}});
    EXPECT_EQ(text.View(), "{0000000A-000B-000C-0102-030405060708}");
    EXPECT_EQ(text.Wide(), u"{0000000A-000B-000C-0102-030405060708}");
}

}  // namespace
}  // namespace haldor::xml
