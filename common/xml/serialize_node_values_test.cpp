#include "common/xml/serialize_node_values.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/base/guid_text.h"
#include "platform/text/convert.h"
#include "platform/text/format.h"
#include "platform/text/number_parse.h"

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

// The integer readers read the stored UTF-8 directly; they must give what the program's shared
// number readers give for the same text as UTF-16, whatever precedes, interrupts or follows the
// digits, and at the edges of every width.
TEST(SerializeNodeValuesTest, IntegersReadAsTheSharedNumberReadersReadThem) {
    std::vector<std::string> texts = {
        "2147483647",
        "2147483648",
        "-2147483648",
        "-2147483649",
        "4294967295",
        "4294967296",
        "-4294967296",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "-9223372036854775809",
        "18446744073709551615",
        "18446744073709551616",
        "-18446744073709551615",
        "0x10",
        "\v\f\r\n7",
    };
    const std::string before[] = {"", " ", "\t \n", "\xC2\xA0", "x"};
    const std::string signs[] = {"", "+", "-", "+-", "--"};
    const std::string after[] = {"", "9", "abc", " 1", "\xC3\xA9", ".5"};
    std::mt19937 random(11);
    for (const std::string& lead : before) {
        for (const std::string& sign : signs) {
            for (const std::string& tail : after) {
                for (int length = 0; length <= 22; ++length) {
                    std::string digits;
                    for (int i = 0; i < length; ++i) {
                        digits += static_cast<char>('0' + random() % 10);
                    }
                    texts.push_back(lead + sign + digits + tail);
                }
            }
        }
    }
    for (const std::string& text : texts) {
        const std::u16string wide = Utf8ToUtf16(text);
        INT int32 = 0;
        BYTE byte = 0;
        DWORD uint32 = 0;
        INT64 int64 = 0;
        UINT64 uint64 = 0;
        EXPECT_EQ(ReadInt32(text, int32), !text.empty());
        EXPECT_EQ(ReadByte(text, byte), !text.empty());
        EXPECT_EQ(ReadUInt32(text, uint32), !text.empty());
        EXPECT_EQ(ReadInt64(text, int64), !text.empty());
        EXPECT_EQ(ReadUInt64(text, uint64), !text.empty());
        EXPECT_EQ(int32, ParseLong(wide, 10)) << text;
        EXPECT_EQ(byte, static_cast<BYTE>(ParseLong(wide, 10))) << text;
        EXPECT_EQ(uint32, static_cast<DWORD>(ParseInt64(wide, 10))) << text;
        EXPECT_EQ(int64, ParseInt64(wide, 10)) << text;
        EXPECT_EQ(uint64, ParseUInt64(wide, 10)) << text;
    }
}

// The GUID reader and writer work on the stored UTF-8 directly; they must write what the
// platform's writer of the braced form writes, and accept and refuse what its reader accepts
// and refuses, with the same value.
TEST(SerializeNodeValuesTest, GuidsAreReadAndWrittenAsThePlatformReadsAndWritesThem) {
    std::mt19937 random(5);
    const std::string replacements[] = {"-", "{", "}", "g", "G", "0", "a", "F", " ", "\xC3"};
    std::vector<std::string> texts = {"", "{}", "{00000000-0000-0000-0000-000000000000}",
                                      "00000000-0000-0000-0000-000000000000"};
    for (int i = 0; i < 400; ++i) {
        GUID guid{static_cast<DWORD>(random()),
                  static_cast<WORD>(random()),
                  static_cast<WORD>(random()),
                  {}};
        for (BYTE& byte : guid.Data4) {
            byte = static_cast<BYTE>(random());
        }
        WCHAR wide[GUID_STRING_BUFFER];
        StringFromGUID2(guid, wide, GUID_STRING_BUFFER);
        std::string text = Utf16ToUtf8(wide);
        EXPECT_EQ(WriteGuid(guid).View(), text);
        if (i % 2 == 1) {
            for (char& ch : text) {
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            }
        }
        texts.push_back(text);
        // The same text with one character replaced, one removed and one added.
        std::string replaced = text;
        replaced.replace(random() % text.size(), 1,
                         replacements[random() % std::size(replacements)]);
        texts.push_back(replaced);
        texts.push_back(text.substr(0, text.size() - 1));
        texts.push_back(text + "}");
    }
    for (const std::string& text : texts) {
        GUID read{};
        GUID expected{};
        const std::u16string wide = Utf8ToUtf16(text);
        const bool accepted = SUCCEEDED(IIDFromString(wide.c_str(), &expected));
        EXPECT_EQ(ReadGuid(text, read), accepted) << text;
        EXPECT_EQ(read, expected) << text;
    }
}

TEST(SerializeNodeValuesTest, WideTextIsTheSameText) {
    ValueText text = WriteGuid(GUID{0xA, 0xB, 0xC, {1, 2, 3, 4, 5, 6, 7, 8}});
    EXPECT_EQ(text.View(), "{0000000A-000B-000C-0102-030405060708}");
    EXPECT_EQ(text.Wide(), u"{0000000A-000B-000C-0102-030405060708}");
}

}  // namespace
}  // namespace haldor::xml
