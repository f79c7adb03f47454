#include "platform/text/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/text/convert.h"
#include "platform/text/cstring.h"

namespace {

template <class... Args>
std::u16string Wide(WideFormatString<Args...> format, const Args&... args) {
    CString text;
    text.Format(format, args...);
    return text.str();
}

template <class... Args>
std::string Narrow(NarrowFormatString<Args...> format, const Args&... args) {
    CStringA text;
    text.Format(format, args...);
    return text.str();
}

struct Expected {
    std::u16string actual;
    std::u16string_view expected;
};

enum class Color { Red = 2 };
enum Plain : unsigned char { kPlainValue = 7 };

TEST(FormatTest, ConversionsTheStoredFormatsUse) {
    const Expected cases[] = {
        {Wide(u"%.9e", 0.0), u"0.000000000e+00"},
        {Wide(u"%.9e", 1.0), u"1.000000000e+00"},
        {Wide(u"%.9e", -1.5), u"-1.500000000e+00"},
        {Wide(u"%.9e", 1e-300), u"1.000000000e-300"},
        {Wide(u"%.9e", 0.5), u"5.000000000e-01"},
        {Wide(u"%.9e", 0.1f), u"1.000000015e-01"},
        {Wide(u"%.9e", -0.0), u"-0.000000000e+00"},
        {Wide(u"%f", 1.0), u"1.000000"},
        {Wide(u"%f", -2.25), u"-2.250000"},
        {Wide(u"%i", -42), u"-42"},
        {Wide(u"%d", std::numeric_limits<INT>::min()), u"-2147483648"},
        {Wide(u"%I64d", std::numeric_limits<INT64>::min()), u"-9223372036854775808"},
        {Wide(u"%I64d", std::numeric_limits<INT64>::max()), u"9223372036854775807"},
        {Wide(u"%I64u", std::numeric_limits<UINT64>::max()), u"18446744073709551615"},
        {Wide(u"%I64d", static_cast<INT64>(std::uint32_t{4294967295u})), u"4294967295"},
        {Wide(u"%02d%02d%02d", 5, 12, 3), u"051203"},
        {Wide(u"%03d", 7), u"007"},
        {Wide(u"%02I64d:%02I64d", INT64{3}, INT64{45}), u"03:45"},
        {Wide(u"%08X", 0xBEEFu), u"0000BEEF"},
        {Wide(u"0x%08X%08X", 0x1u, 0xABCDEF12u), u"0x00000001ABCDEF12"},
        {Wide(u"%u", 4294967295u), u"4294967295"},
        {Wide(u"%ld|%lu", LONG{-7}, DWORD{7}), u"-7|7"},
        {Wide(u"%zu", std::size_t{12345}), u"12345"},
        {Wide(u"%5d|%-5d|", 42, 42), u"   42|42   |"},
        {Wide(u"%.3f|%10.2f|%-10.2f|", 3.14159, 2.5, 2.5), u"3.142|      2.50|2.50      |"},
        {Wide(u"100%% %%d"), u"100% %d"},
        {Wide(u"%c%c", u'x', 'y'), u"xy"},
        {Wide(u"[%3c]", u'z'), u"[  z]"},
        {Wide(u"l:%.9e|t:%.9e", 0.0f, 1.0f), u"l:0.000000000e+00|t:1.000000000e+00"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
    }
}

TEST(FormatTest, ArgumentsAreReadAtTheConversionsWidth) {
    const Expected cases[] = {
        {Wide(u"%d", 4294967295u), u"-1"},
        {Wide(u"%u", -1), u"4294967295"},
        {Wide(u"%x", -1), u"ffffffff"},
        {Wide(u"%I64x", INT64{-1}), u"ffffffffffffffff"},
        {Wide(u"%I64u", INT64{-1}), u"18446744073709551615"},
        {Wide(u"%I64d", std::numeric_limits<UINT64>::max()), u"-1"},
        {Wide(u"%hd", 70000), u"4464"},
        {Wide(u"%hu", -1), u"65535"},
        {Wide(u"%d", static_cast<SHORT>(-5)), u"-5"},
        {Wide(u"%d", static_cast<WORD>(65535)), u"65535"},
        {Wide(u"%i", static_cast<BYTE>(200)), u"200"},
        {Wide(u"%d", static_cast<signed char>(-1)), u"-1"},
        {Wide(u"%i%i", true, false), u"10"},
        {Wide(u"%d %d", Color::Red, kPlainValue), u"2 7"},
        {Wide(u"%lld|%llu|%llx", -5LL, 5ULL, 255ULL), u"-5|5|ff"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
    }
}

TEST(FormatTest, TextConversionsFollowThePlatformConventions) {
    const CString wide(u"w\u00e4");
    const CStringA narrow("n\xc3\xa4");
    const WCHAR* nullWide = nullptr;
    const char* nullNarrow = nullptr;
    const Expected cases[] = {
        {Wide(u"%s", wide), u"w\u00e4"},
        {Wide(u"%s", u"lit"), u"lit"},
        {Wide(u"%s", std::u16string(u"std")), u"std"},
        {Wide(u"%S", "n\xc3\xa4"), u"n\u00e4"},
        {Wide(u"%hs", narrow), u"n\u00e4"},
        {Wide(u"%ls|%ws", u"a", u"b"), u"a|b"},
        {Wide(u"%S", "\xff"), u"\ufffd"},
        {Wide(u"[%s]", nullWide), u"[(null)]"},
        {Wide(u"[%S]", nullNarrow), u"[(null)]"},
        {Wide(u"[%5s][%-5s]", u"ab", u"ab"), u"[   ab][ab   ]"},
        {Wide(u"[%.2s]", u"abcdef"), u"[ab]"},
        {Wide(u"[%.3s]", nullWide), u"[(nu]"},
        {Wide(u"%s", CString(u"a\0b", 3)), std::u16string_view(u"a\0b", 3)},
        {Wide(u"%p", reinterpret_cast<const void*>(0x12FF7C)), u"000000000012FF7C"},
        {Wide(u"%p", nullptr), u"0000000000000000"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
    }
}

TEST(FormatTest, NarrowFormatsSwapTheTextKinds) {
    EXPECT_EQ(Narrow("%s|%S|%ls|%ws", "a", u"\u00e4", CString(u"b"), u"c"), "a|\xc3\xa4|b|c");
    EXPECT_EQ(Narrow("%hs|%s", CStringA("x"), std::string("y")), "x|y");
    EXPECT_EQ(Narrow("[%02d%02d%02d/%02d%02d%02d.%03d] %s%s", 24, 1, 2, 3, 4, 5, 6, "msg", "\n"),
              "[240102/030405.006] msg\n");
    // A precision never cuts a character in half.
    EXPECT_EQ(Narrow("[%.1S]", u"\u00e4"), "[]");
    EXPECT_EQ(Narrow("[%.2S]", u"\u00e4x"), "[\xc3\xa4]");
    EXPECT_EQ(Narrow("%c", 'q'), "q");
}

TEST(FormatTest, PrecisionBoundsTheTextRead) {
    // None of these buffers is terminated; reading past them would be caught by the sanitizer.
    // A precision counts the units read from the argument as well as the units written.
    const char narrow[3] = {'a', 'b', 'c'};
    const WCHAR wide[3] = {u'x', u'\u00e4', u'y'};
    const char utf8[2] = {'\xc3', '\xa4'};
    EXPECT_EQ(Narrow("[%.3s]", narrow), "[abc]");
    EXPECT_EQ(Narrow("[%.2S]", wide), "[x]");  // the next character needs two more bytes
    EXPECT_EQ(Narrow("[%.3S]", wide), "[x\xc3\xa4]");
    EXPECT_EQ(Wide(u"[%.3s]", wide), u"[x\u00e4y]");
    EXPECT_EQ(Wide(u"[%.1S]", utf8), u"[]");  // half a character is not read
    EXPECT_EQ(Wide(u"[%.2S]", utf8), u"[\u00e4]");
}

TEST(FormatTest, StarWidthAndPrecisionComeFromArguments) {
    EXPECT_EQ(Wide(u"[%*d]", 5, 42), u"[   42]");
    EXPECT_EQ(Wide(u"[%-*d]", 5, 42), u"[42   ]");
    EXPECT_EQ(Wide(u"[%*d]", -5, 42), u"[42   ]");
    EXPECT_EQ(Wide(u"[%.*f]", 2, 3.14159), u"[3.14]");
    EXPECT_EQ(Wide(u"[%.*f]", -1, 0.5), u"[0.500000]");
    EXPECT_EQ(Wide(u"[%*.*s]", 4, 2, u"abc"), u"[  ab]");
}

// glibc's printf in the C locale is the reference for numbers; the platform's %I64 is its %ll.
std::string GlibcFormat(std::string format, auto value) {
    for (std::size_t at; (at = format.find("I64")) != std::string::npos;) {
        format.replace(at, 3, "ll");
    }
    char buffer[2048];
    const int length = std::snprintf(buffer, sizeof(buffer), format.c_str(), value);
    return std::string(buffer, static_cast<std::size_t>(length));
}

template <class T>
void ExpectLikeGlibc(const std::vector<const char*>& formats, const std::vector<T>& values) {
    for (const char* format : formats) {
        for (T value : values) {
            const std::string expected = GlibcFormat(format, value);
            CStringA narrow;
            narrow.Format(RuntimeFormat(format), value);
            EXPECT_EQ(narrow.str(), expected) << format << " of " << value;
            CString wide;
            wide.Format(RuntimeFormat(CString(format)), value);
            EXPECT_EQ(wide.str(), Utf8ToUtf16(expected)) << format << " of " << value;
        }
    }
}

TEST(FormatTest, IntegersMatchGlibc) {
    ExpectLikeGlibc<int>(
        {"%d",     "%i",    "%5d",    "%-5d|", "%05d", "%+d", "% d",  "%.3d", "%.0d", "%8.3d",
         "%-+6d|", "%+05d", "% 05d",  "%x",    "%X",   "%#x", "%#X",  "%o",   "%#o",  "%#.0o",
         "%.0x",   "%08X",  "%#010x", "%u",    "%hd",  "%hx", "%02d", "%03d"},
        {0, 1, -1, 7, 42, -42, 4096, std::numeric_limits<int>::min(),
         std::numeric_limits<int>::max()});
    ExpectLikeGlibc<std::int64_t>(
        {"%I64d", "%I64u", "%I64x", "%I64X", "%I64o", "%lld", "%llu", "%llx", "%020I64d",
         "%-25I64d|", "%+I64d", "%02I64d", "%.25I64d", "%#I64x"},
        {0, 1, -1, 1234567890123, std::numeric_limits<std::int64_t>::min(),
         std::numeric_limits<std::int64_t>::max()});
    ExpectLikeGlibc<std::uint64_t>(
        {"%I64u", "%llu", "%I64x", "%I64d", "%zu"},
        {0, 1, std::uint64_t{1} << 63, std::numeric_limits<std::uint64_t>::max()});
}

TEST(FormatTest, FloatingMatchesGlibc) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ExpectLikeGlibc<double>(
        {"%e",      "%.9e",   "%E",     "%.0e",  "%#.0e", "%-16.4e|", "%+e",     "% e",
         "%016.3e", "%f",     "%.0f",   "%#.0f", "%.2f",  "%10.3f",   "%012.3f", "%+.1f",
         "%F",      "%g",     "%G",     "%.3g",  "%.0g",  "%#g",      "%#.3g",   "%#.0g",
         "%10g",    "%-10g|", "%+.12g", "%.17g", "%lf",   "%.500f",   "%.300e"},
        {0.0,
         -0.0,
         1.0,
         -1.5,
         0.5,
         0.1,
         static_cast<double>(0.1f),
         2.5,
         3.5,
         1e-300,
         1e300,
         123456.789,
         0.000123456,
         9.9999999e-5,
         1e15,
         1e16,
         99.5,
         DBL_MAX,
         DBL_MIN,
         std::numeric_limits<double>::denorm_min(),
         inf,
         -inf,
         nan,
         -nan});
}

// When rounding adds a digit, %#g keeps its trailing zeros as the C standard says (glibc drops
// them there, so this case is checked against the standard's rule instead).
TEST(FormatTest, AlternateGeneralKeepsZerosAfterARoundingCarry) {
    EXPECT_EQ(Wide(u"%#g", 999999.5), u"1.00000e+06");
    EXPECT_EQ(Wide(u"%#g", 99999.96), u"100000.");
    EXPECT_EQ(Wide(u"%g", 999999.5), u"1e+06");
}

TEST(FormatTest, LongResultsGrowBeyondTheStackBuffer) {
    const CString long1000(u'x', 1000);
    CString text;
    text.Format(u"<%s>%1000d", long1000, 5);
    ASSERT_EQ(text.GetLength(), 1002 + 1000);
    EXPECT_EQ(text.Mid(1, 1000), long1000);
    EXPECT_EQ(text.Right(2), CString(u" 5"));
}

TEST(FormatTest, FormatMayReadItsOwnTarget) {
    CString text(u"ab");
    text.Format(u"%s-%s", text, text);
    EXPECT_EQ(text, u"ab-ab");
    text.AppendFormat(u"+%d", 7);
    EXPECT_EQ(text, u"ab-ab+7");
}

TEST(FormatTest, RuntimeFormatRefusesWhatDoesNotMatch) {
    struct Case {
        CString actual;
        const char16_t* expected;
    };
    auto run = [](const char16_t* format, auto... args) {
        CString text;
        text.Format(RuntimeFormat(format), args...);
        return text;
    };
    const Case cases[] = {
        {run(u"a%db%sc", 5, 7), u"a5bc"},        // an int for %s writes nothing
        {run(u"[%I64d]", 5), u"[]"},             // a 32-bit int for a 64-bit conversion
        {run(u"[%d]", INT64{5}), u"[]"},         // and the other way round
        {run(u"[%f]", 1), u"[]"},                // an int for %f
        {run(u"[%S]", u"wide"), u"[]"},          // wide text for 8-bit
        {run(u"[%d|%d]", 1), u"[1|]"},           // a missing argument
        {run(u"[%d]", 1, 2), u"[1]"},            // an extra argument
        {run(u"[%*d]", 2000000, 1), u"[]"},      // an absurd width through '*'
        {run(u"[%*d|%d]", 2.0, 1, 3), u"[|3]"},  // a '*' that is not an int
        // Invalid conversions stop formatting: what they would take is unknown.
        {run(u"a%qb%d", 1), u"a"},       // an unknown conversion
        {run(u"a%nb", 5), u"a"},         // %n is never written through
        {run(u"ab%"), u"ab"},            // a format ending inside a conversion
        {run(u"[%2000000d]", 1), u"["},  // an absurd width
        {run(u"[%I32d]", 1), u"["},      // an unknown size prefix
        {run(u"[%wd]", 1), u"["},        // 'w' belongs to text only
        {run(u"[%\u0164]", 1), u"["},    // a wide unit whose low byte is 'd'
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
    }
}

TEST(FormatTest, RefusedFormatIsReportedOncePerFormatText) {
    // A format text of its own each time the test runs: the process remembers what it reported.
    static int run = 0;
    const std::string number = std::to_string(++run);
    const CString format(Utf8ToUtf16("reported once " + number + " %s").c_str());
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        CString text;
        text.Format(RuntimeFormat(format), i);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string line = "\"reported once " + number + " %s\"";
    const std::size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    EXPECT_NE(log.find("wide text"), std::string::npos) << log;
}

TEST(FormatTest, SnwprintfTruncatesLikeThePlatform) {
    struct Case {
        std::size_t count;
        int result;
        std::u16string_view written;
        bool terminated;
    };
    const Case cases[] = {
        {10, 5, u"12345", true},  // room to spare: terminated
        {5, 5, u"12345", false},  // exactly full: not terminated
        {3, -1, u"123", false},   // cut: -1 and not terminated
        {0, -1, u"", false},
    };
    for (const Case& c : cases) {
        WCHAR buffer[12];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(_snwprintf(buffer, c.count, u"%d", 12345), c.result) << c.count;
        EXPECT_EQ(std::u16string_view(buffer, c.written.size()), c.written) << c.count;
        EXPECT_EQ(buffer[c.written.size()], c.terminated ? u'\0' : u'#') << c.count;
    }
    EXPECT_EQ(_snwprintf(nullptr, 0, u"%s", u"needed"), 6);
    EXPECT_EQ(_snwprintf(nullptr, 4, u"%s", u"needed"), -1);
}

TEST(FormatTest, SnprintfCutsAtTheCount) {
    // The debug log formats into 128 characters and relies on the cut.
    char buffer[128];
    const CStringA longText('z', 300);
    EXPECT_EQ(_snprintf(buffer, sizeof(buffer), "%s!", longText), -1);
    EXPECT_EQ(std::string_view(buffer, sizeof(buffer)), std::string(128, 'z'));
    EXPECT_EQ(_snprintf(buffer, sizeof(buffer), "%d-%s", 1, "ok"), 4);
    EXPECT_STREQ(buffer, "1-ok");
}

}  // namespace
