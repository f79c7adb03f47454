#include "platform/text/convert.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "platform/base/hresult.h"
#include "platform/text/ascii_blocks.h"

namespace {

// Plain one-character-at-a-time conversions, written from the encoding rules alone, that the
// block-wise converters must match on every input.
std::string ReferenceUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Each maximal invalid subpart becomes one U+FFFD: a lead byte with the continuations that may
// follow it, cut at the first that may not.
std::u16string ReferenceUtf16(std::string_view text) {
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned lead = byte(i++);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            continue;
        }
        int needed = lead >= 0xC2 && lead <= 0xDF   ? 1
                     : lead >= 0xE0 && lead <= 0xEF ? 2
                     : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                    : 0;
        char32_t cp = lead & (needed == 1 ? 0x1F : needed == 2 ? 0x0F : 0x07);
        bool complete = needed > 0;
        for (int k = 0; k < needed; ++k) {
            unsigned low = 0x80;
            unsigned high = 0xBF;
            if (k == 0) {
                low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
                high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
            }
            if (i >= text.size() || byte(i) < low || byte(i) > high) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (byte(i++) & 0x3F);
        }
        if (!complete) {
            out += u'\uFFFD';
        } else if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// Checks every converter on one text against the references. WriteUtf8 writes into a heap block
// of exactly the converted length, so that the sanitizer reports a block written past it.
void ExpectConvertsAsReference(std::u16string_view wide) {
    const std::string utf8 = ReferenceUtf8(wide);
    ASSERT_EQ(Utf16ToUtf8(wide), utf8);
    ASSERT_EQ(Utf8Length(wide), utf8.size());
    auto exact = std::make_unique<char[]>(utf8.size());
    ASSERT_EQ(WriteUtf8(wide, exact.get()), utf8.size());
    ASSERT_EQ(std::string_view(exact.get(), utf8.size()), utf8);
    std::string appended = "x";
    AppendUtf8(wide, appended);
    ASSERT_EQ(appended, "x" + utf8);
}

void ExpectDecodesAsReference(std::string_view utf8) {
    const std::u16string wide = ReferenceUtf16(utf8);
    ASSERT_EQ(Utf8ToUtf16(utf8), wide);
    std::u16string appended = u"x";
    Utf16Appender appender(appended);
    appender.Append(utf8);
    appender.Finish();
    ASSERT_EQ(appended, u"x" + wide);
}

TEST(ConvertTest, Utf16ToUtf8) {
    struct Case {
        std::u16string_view wide;
        std::string_view utf8;
    };
    const Case cases[] = {
        {u"", ""},
        {u"abc", "abc"},
        {std::u16string_view(u"a\0b", 3), std::string_view("a\0b", 3)},
        {u"\u00e4", "\xc3\xa4"},
        {u"\u20ac", "\xe2\x82\xac"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},
        {u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
        // Lone and reversed surrogates become U+FFFD each.
        {u"\xd800", "\xef\xbf\xbd"},
        {u"\xdc00", "\xef\xbf\xbd"},
        {u"\xd83d"
         u"a",
         "\xef\xbf\xbd"
         "a"},
        {u"\xde00\xd83d", "\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.wide), c.utf8);
    }
}

TEST(ConvertTest, Utf8ToUtf16ReplacesEachMaximalInvalidPart) {
    struct Case {
        std::string_view utf8;
        std::u16string_view wide;
    };
    const Case cases[] = {
        {"abc", u"abc"},
        {"\xc3\xa4\xe2\x82\xac", u"\u00e4\u20ac"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},
        {std::string_view("\0x", 2), std::u16string_view(u"\0x", 2)},
        {"\x80", u"\ufffd"},  // a lone continuation
        {"\xe9", u"\ufffd"},  // a lone lead byte (a Latin-1 'é')
        {"\xc3"
         "a",
         u"\ufffd"
         "a"},                    // a lead without its continuation
        {"\xe2\x82", u"\ufffd"},  // a truncated sequence is one part
        {"\xf0\x9f\x98"
         "x",
         u"\ufffdx"},
        {"\xc0\x80", u"\ufffd\ufffd"},  // overlong forms
        {"\xe0\x80\x80", u"\ufffd\ufffd\ufffd"},
        {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},            // an encoded surrogate
        {"\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},  // above U+10FFFF
        {"\xff\xfe", u"\ufffd\ufffd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.wide);
        // Into a buffer of the caller's, with room for a unit per byte: the same, and nothing
        // written beyond that room.
        std::u16string buffer(c.utf8.size() + 1, u'#');
        const std::size_t written = WriteUtf16(c.utf8, buffer.data());
        EXPECT_EQ(std::u16string_view(buffer).substr(0, written), c.wide);
        EXPECT_EQ(buffer.back(), u'#');
    }
}

// ASCII is converted in blocks; every kind of character must come out the same wherever it falls
// in a block. Each text is one piece between ASCII runs, the first of every length up to 70 (so
// the piece meets every offset of a block), the second short or long, and converts to the
// piece's own form between the same runs.
TEST(ConvertTest, CharactersConvertTheSameAtEveryOffsetInAnAsciiRun) {
    struct Case {
        std::u16string_view wide;
        std::string_view utf8;
    };
    const Case pieces[] = {
        {u"\u00e4", "\xc3\xa4"},
        {u"\u20ac", "\xe2\x82\xac"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},
        {u"\u00e4\u20ac\U0001F600\u00e4", "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80\xc3\xa4"},
        {u"\xd800", "\xef\xbf\xbd"},
        {u"\xdc00\xdbff", "\xef\xbf\xbd\xef\xbf\xbd"},
        {std::u16string_view(u"\0", 1), std::string_view("\0", 1)},
    };
    for (const Case& piece : pieces) {
        for (std::size_t before = 0; before <= 70; ++before) {
            for (std::size_t after : {0, 3, 9, 40}) {
                std::u16string wide(before, u'a');
                wide += piece.wide;
                wide.append(after, u'z');
                std::string utf8(before, 'a');
                utf8 += piece.utf8;
                utf8.append(after, 'z');

                EXPECT_EQ(Utf16ToUtf8(wide), utf8) << before << ' ' << after;
                EXPECT_EQ(Utf8Length(wide), utf8.size()) << before << ' ' << after;
                std::string written(utf8.size(), '?');
                EXPECT_EQ(WriteUtf8(wide, written.data()), utf8.size());
                EXPECT_EQ(written, utf8) << before << ' ' << after;
                if (piece.wide[0] < 0xD800 || piece.wide[0] > 0xDFFF) {
                    EXPECT_EQ(Utf8ToUtf16(utf8), wide) << before << ' ' << after;
                }
            }
        }
    }
}

TEST(ConvertTest, InvalidUtf8DecodesTheSameAtEveryOffsetInAnAsciiRun) {
    struct Case {
        std::string_view utf8;
        std::u16string_view wide;
    };
    const Case pieces[] = {
        {"\x80", u"\ufffd"},
        {"\xc3", u"\ufffd"},
        {"\xe2\x82", u"\ufffd"},
        {"\xf0\x9f\x98", u"\ufffd"},
        {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
        {"\xc0\xaf\xf5", u"\ufffd\ufffd\ufffd"},
        {"\xe2\x82\xac\x80\x80\xe2\x82", u"\u20ac\ufffd\ufffd\ufffd"},
    };
    for (const Case& piece : pieces) {
        for (std::size_t before = 0; before <= 70; ++before) {
            for (std::size_t after : {0, 3, 9, 40}) {
                std::string utf8(before, 'a');
                utf8 += piece.utf8;
                utf8.append(after, 'z');
                std::u16string wide(before, u'a');
                wide += piece.wide;
                wide.append(after, u'z');
                EXPECT_EQ(Utf8ToUtf16(utf8), wide) << before << ' ' << after;
            }
        }
    }
}

// Large texts go through the converters in pieces; a character must not be cut between them.
TEST(ConvertTest, LongTextsConvertWhole) {
    std::u16string wide;
    std::string utf8;
    for (int i = 0; i < 5000; ++i) {
        wide += u"<item name=\"\u00e9\u20ac\U0001F600\"/>";
        utf8 += "<item name=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"/>";
    }
    EXPECT_EQ(Utf16ToUtf8(wide), utf8);
    EXPECT_EQ(Utf8ToUtf16(utf8), wide);
    EXPECT_EQ(Utf8Length(wide), utf8.size());
}

// Random texts, mostly ASCII with other characters (surrogates paired and lone, bytes of broken
// sequences) scattered through them, so that every kind falls at every place within and across
// the blocks the converters take at once, in texts of every length around the block widths.
TEST(ConvertTest, RandomTextsConvertAsTheOneByOneReference) {
    std::mt19937 random(20261216);
    const std::u16string_view widePieces[] = {u"\u00e9", u"\u20ac", u"\U0001F600",
                                              u"\xd800", u"\xdc00", u"\u007f",
                                              u"\u0080", u"\uffff", std::u16string_view(u"\0", 1)};
    const std::string_view bytePieces[] = {
        "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\x80", "\xc3", "\xe2\x82",
        "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff", "\x7f", std::string_view("\0", 1)};
    for (int n = 0; n < 3000; ++n) {
        const std::size_t length = random() % 100;
        const unsigned otherEvery = 2 + random() % 60;
        std::u16string wide;
        std::string utf8;
        for (std::size_t i = 0; i < length; ++i) {
            if (random() % otherEvery == 0) {
                wide += widePieces[random() % std::size(widePieces)];
                utf8 += bytePieces[random() % std::size(bytePieces)];
            } else {
                const char ascii = static_cast<char>(' ' + random() % 95);
                wide += static_cast<char16_t>(ascii);
                utf8 += ascii;
            }
        }
        ExpectConvertsAsReference(wide);
        ExpectDecodesAsReference(utf8);
    }
}

// One character beyond ASCII at every offset of texts of every length around the blocks and runs
// taken at once (up to two of the longest runs and a little past) converts as the reference does.
TEST(ConvertTest, OneCharacterAtEveryOffsetOfEveryShortLength) {
    for (std::size_t length = 1; length <= 140; length += length < 70 || length >= 120 ? 1 : 50) {
        for (std::size_t at = 0; at < length; ++at) {
            std::u16string wide(length, u'w');
            wide[at] = at % 2 == 0 ? u'\u00e9' : u'\xd800';
            ExpectConvertsAsReference(wide);
            std::string utf8(length, 'w');
            utf8[at] = at % 2 == 0 ? '\x80' : '\xc3';
            ExpectDecodesAsReference(utf8);
        }
    }
}

// The streamed narrowing of large texts gives the ASCII start the cached one gives, and the same
// bytes of it, at an aligned place (where it streams) and at every unaligned one (where it
// cannot): one unit beyond ASCII at every offset around the runs it streams, or none.
TEST(ConvertTest, StreamedNarrowingFindsAndWritesTheSameAsciiStart) {
    using namespace haldor::ascii_blocks;
    for (const std::size_t length :
         {std::size_t{1}, std::size_t{64}, std::size_t{65}, std::size_t{200}, std::size_t{1000}}) {
        for (std::size_t at = 0; at <= length; at += at < 140 || at + 3 >= length ? 1 : 37) {
            std::u16string wide(length, u'w');
            for (std::size_t i = 0; i < length; ++i) {
                wide[i] = static_cast<char16_t>(u'!' + i % 90);
            }
            if (at < length) {
                wide[at] = at % 2 == 0 ? u'\u00e9' : u'\xd800';
            }
            std::string expected(length, '\0');
            const std::size_t ascii = NarrowAsciiStart(wide.data(), length, expected.data());
            ASSERT_LE(ascii, at) << length;
            for (const std::size_t offset : {0, 1, 8, 15}) {
                // Room aligned to 16 bytes, and the text at `offset` in it.
                auto room = std::make_unique<std::uint64_t[]>(length / 8 + 4);
                char* const out = reinterpret_cast<char*>(room.get()) + offset;
                EXPECT_EQ(NarrowAsciiStartStreamed(wide.data(), length, out), ascii)
                    << length << ' ' << at << ' ' << offset;
                EXPECT_EQ(std::string_view(out, ascii), std::string_view(expected).substr(0, ascii))
                    << length << ' ' << at << ' ' << offset;
            }
        }
    }
}

// Large crafted texts: one character beyond ASCII after every short run, so that each block stops
// early, and lone surrogates or broken sequences throughout. Each converts in one pass.
TEST(ConvertTest, LargeCraftedTextsConvertAsTheReference) {
    std::u16string wide;
    std::string utf8;
    for (int i = 0; i < 60000; ++i) {
        wide.append(static_cast<std::size_t>(i % 17), u'a');
        wide += i % 3 == 0 ? u'\xdbff' : u'\u00e9';
        utf8.append(static_cast<std::size_t>(i % 17), 'a');
        utf8 += i % 3 == 0 ? "\xf0\x9f" : "\xe2\x82\xac";
    }
    ExpectConvertsAsReference(wide);
    ExpectDecodesAsReference(utf8);
}

TEST(ConvertTest, AppendingKeepsWhatIsThere) {
    std::string utf8 = "x";
    AppendUtf8(u"\u00e9y", utf8);
    EXPECT_EQ(utf8, "x\xC3\xA9y");
}

TEST(ConvertTest, PiecesCutAnywhereConvertAsTheWholeText) {
    const std::string texts[] = {
        "<a v=\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\">x</a>",
        "\xE2\x82\xAC\xE2\x82 stray \x80\x80\x80\x80\x80 \xF0\x9F\x98",
    };
    for (const std::string& text : texts) {
        const std::u16string whole = Utf8ToUtf16(text);
        // Every pair of cuts, so pieces of zero, one and several bytes all occur.
        for (std::size_t first = 0; first <= text.size(); ++first) {
            for (std::size_t second = first; second <= text.size(); ++second) {
                std::u16string out;
                Utf16Appender appender(out);
                appender.Append(std::string_view(text).substr(0, first));
                appender.Append(std::string_view(text).substr(first, second - first));
                appender.Append(std::string_view(text).substr(second));
                appender.Finish();
                ASSERT_EQ(out, whole) << "cut at " << first << " and " << second;
            }
        }
    }
}

TEST(ConvertTest, MultiByteToWideCharQueriesThenConverts) {
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xc3\xa4x", -1, nullptr, 0), 3);
    WCHAR buffer[4] = {u'#', u'#', u'#', u'#'};
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xc3\xa4x", -1, buffer, 4), 3);
    EXPECT_EQ(std::u16string_view(buffer, 4), std::u16string_view(u"\u00e4x\0#", 4));
    // A counted length takes no terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 2, buffer, 4), 2);

    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcdef", -1, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(ConvertTest, AnsiCodePagesAreUtf8) {
    for (UINT page : {CP_ACP, CP_THREAD_ACP, CP_UTF8}) {
        WCHAR buffer[16];
        // The Alt+keypad byte followed by its terminator.
        const char input[] = {static_cast<char>(0xE9), 0};
        ASSERT_EQ(MultiByteToWideChar(page, 0, input, 2, buffer, 16), 2) << page;
        EXPECT_EQ(buffer[0], u'\ufffd');
        EXPECT_EQ(buffer[1], u'\0');
    }
    SetLastError(0);
    WCHAR buffer[4];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\xe9", 1, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(ConvertTest, OemCodePageIs437WithOptionalGlyphs) {
    struct Case {
        unsigned char byte;
        WCHAR plain;
        WCHAR glyph;
    };
    const Case cases[] = {
        {0x00, 0x0000, 0x0000}, {0x01, 0x0001, 0x263A}, {0x0D, 0x000D, 0x266A},
        {0x1F, 0x001F, 0x25BC}, {0x41, u'A', u'A'},     {0x7F, 0x007F, 0x007F},
        {0x80, 0x00C7, 0x00C7}, {0x82, 0x00E9, 0x00E9}, {0xB3, 0x2502, 0x2502},
        {0xE1, 0x00DF, 0x00DF}, {0xFF, 0x00A0, 0x00A0},
    };
    for (const Case& c : cases) {
        const char input = static_cast<char>(c.byte);
        WCHAR plain = 0;
        WCHAR glyph = 0;
        ASSERT_EQ(MultiByteToWideChar(CP_OEMCP, 0, &input, 1, &plain, 1), 1);
        ASSERT_EQ(MultiByteToWideChar(CP_OEMCP, MB_USEGLYPHCHARS, &input, 1, &glyph, 1), 1);
        EXPECT_EQ(plain, c.plain) << int(c.byte);
        EXPECT_EQ(glyph, c.glyph) << int(c.byte);
    }
}

TEST(ConvertTest, CodePage437RoundTripsEveryByte) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    std::u16string wide(256, u'\0');
    ASSERT_EQ(MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), 256, wide.data(), 256), 256);
    std::string back(256, '\0');
    BOOL usedDefault = TRUE;
    ASSERT_EQ(
        WideCharToMultiByte(CP_OEMCP, 0, wide.data(), 256, back.data(), 256, nullptr, &usedDefault),
        256);
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(usedDefault);
}

TEST(ConvertTest, WideCharToMultiByteReportsTheDefaultCharacter) {
    char buffer[8] = {};
    BOOL usedDefault = FALSE;
    ASSERT_EQ(
        WideCharToMultiByte(CP_OEMCP, 0, u"\u00e9\u20ac", 2, buffer, 8, nullptr, &usedDefault), 2);
    EXPECT_EQ(std::string_view(buffer, 2), "\x82?");
    EXPECT_TRUE(usedDefault);
    ASSERT_EQ(WideCharToMultiByte(CP_OEMCP, 0, u"\u20ac", 1, buffer, 8, "*", nullptr), 1);
    EXPECT_EQ(buffer[0], '*');

    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\U0001F600", -1, nullptr, 0, nullptr, nullptr), 5);
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\xd800", 1, buffer, 8, nullptr, &usedDefault), 3);
    EXPECT_EQ(std::string_view(buffer, 3), "\xef\xbf\xbd");
    EXPECT_TRUE(usedDefault);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xd800", 1, buffer, 8, nullptr,
                                  nullptr),
              0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(ConvertTest, BadArgumentsFailWithInvalidParameter) {
    WCHAR wide[4];
    char narrow[4];
    struct Case {
        const char* name;
        int result;
    };
    const Case cases[] = {
        {"null source", MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, wide, 4)},
        {"zero length", MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 4)},
        {"length below -1", MultiByteToWideChar(CP_UTF8, 0, "a", -2, wide, 4)},
        {"negative output", MultiByteToWideChar(CP_UTF8, 0, "a", 1, wide, -1)},
        {"null output with a size", MultiByteToWideChar(CP_UTF8, 0, "a", 1, nullptr, 4)},
        {"unknown code page", MultiByteToWideChar(1252, 0, "a", 1, wide, 4)},
        {"wide null source",
         WideCharToMultiByte(CP_UTF8, 0, nullptr, 1, narrow, 4, nullptr, nullptr)},
        {"wide zero length", WideCharToMultiByte(CP_UTF8, 0, u"a", 0, narrow, 4, nullptr, nullptr)},
        {"wide unknown page", WideCharToMultiByte(850, 0, u"a", 1, narrow, 4, nullptr, nullptr)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, 0) << c.name;
    }
    SetLastError(0);
    MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, wide, 4);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
