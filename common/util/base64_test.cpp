#include "common/util/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace {

const Base64DecodeTable kCodec;

std::string Encode(const std::string& data) {
    std::string out(Base64DecodeTable::Base64EncodedLength(data.size()), '?');
    SIZE_T room = out.size();
    EXPECT_EQ(Base64DecodeTable::Base64Encode(reinterpret_cast<const BYTE*>(data.data()),
                                              data.size(), out.data(), &room),
              S_OK);
    out.resize(room);
    return out;
}

std::string Decode(const std::string& text) {
    std::string out(Base64DecodeTable::Base64DecodedLength(text.size()), '?');
    SIZE_T room = out.size();
    EXPECT_EQ(
        kCodec.Base64Decode(text.data(), text.size(), reinterpret_cast<BYTE*>(out.data()), &room),
        S_OK);
    out.resize(room);
    return out;
}

// Decodes one character at a time, the plain reading of the rules, to check the fast path.
std::string ReferenceDecode(const std::string& text) {
    std::string out;
    unsigned group = 0;
    int pending = 0;
    for (unsigned char c : text) {
        const BYTE v = kCodec[c];
        if (v == 0xFF) {
            continue;
        }
        group = (group << 6) | v;
        if (++pending == 4) {
            out += static_cast<char>(group >> 16);
            out += static_cast<char>(group >> 8);
            out += static_cast<char>(group);
            group = 0;
            pending = 0;
        }
    }
    if (pending == 2) {
        out += static_cast<char>(group >> 4);
    } else if (pending == 3) {
        out += static_cast<char>(group >> 10);
        out += static_cast<char>(group >> 2);
    }
    return out;
}

struct Vector {
    std::string data;
    std::string text;
};

const Vector kStandardVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"abc", "YWJj"},
    {"ab", "YWI="},
    {"a", "YQ=="},
    {std::string("\x00\xff\xfe\x10", 4), "AP/+EA=="},
    {"The quick brown fox jumps over the lazy dog",
     "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZw=="},
};

TEST(Base64, DecodeTableMapsExactlyTheAlphabet) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    int valid = 0;
    for (int c = 0; c < 256; ++c) {
        const std::size_t index = alphabet.find(static_cast<char>(c));
        const BYTE expected = index == std::string::npos ? 0xFF : index;
        EXPECT_EQ(kCodec[static_cast<unsigned char>(c)], expected) << c;
        valid += expected != 0xFF;
    }
    EXPECT_EQ(valid, 64);
}

TEST(Base64, EncodesStandardVectors) {
    for (const Vector& v : kStandardVectors) {
        EXPECT_EQ(Encode(v.data), v.text);
        CStringA text("stale");
        EXPECT_EQ(Base64DecodeTable::Base64EncodeToString(
                      reinterpret_cast<const BYTE*>(v.data.data()), v.data.size(), text),
                  S_OK);
        EXPECT_EQ(text.str(), v.text);
    }
}

TEST(Base64, DecodesStandardVectors) {
    for (const Vector& v : kStandardVectors) {
        EXPECT_EQ(Decode(v.text), v.data) << v.text;
    }
}

TEST(Base64, DecodeSkipsForeignCharactersAndContinuesAfterPadding) {
    const Vector cases[] = {
        {"abc", "YW \nJj"},
        {"abc", "\r\n\tY W J j \r\n"},
        {"abc", "YW-Jj_"},
        {"abc", "Y\x80W\xffJ\x01j"},
        {"abc", "=YWJj="},
        {"a", "YQ"},
        {"", "Y"},
        {"ab", "YWJ"},
        {"", "===="},
        // "=" ends nothing: the following characters continue the same stream of groups.
        {"a\x06\x16&", "YQ==YWJj"},
        {"abca\x0c", "YWJjYQ=x"},  // a stray valid character after padding joins the last group
    };
    for (const Vector& c : cases) {
        EXPECT_EQ(Decode(c.text), c.data) << c.text;
    }
}

TEST(Base64, LengthsAndTheirLimits) {
    constexpr SIZE_T kMax = std::numeric_limits<SIZE_T>::max();
    const std::pair<SIZE_T, SIZE_T> encoded[] = {{0, 0}, {1, 4}, {2, 4},  {3, 4},
                                                 {4, 8}, {6, 8}, {7, 12}, {kMax, kMax}};
    for (const auto& [bytes, chars] : encoded) {
        EXPECT_EQ(Base64DecodeTable::Base64EncodedLength(bytes), chars) << bytes;
    }
    const std::pair<SIZE_T, SIZE_T> decoded[] = {{0, 0}, {1, 3}, {4, 3},
                                                 {5, 6}, {8, 6}, {kMax, (kMax / 4 + 1) * 3}};
    for (const auto& [chars, bytes] : decoded) {
        EXPECT_EQ(Base64DecodeTable::Base64DecodedLength(chars), bytes) << chars;
    }
}

TEST(Base64, EncodeRoomTooSmallLeavesTheRoomAlone) {
    const BYTE data[4] = {1, 2, 3, 4};
    char out[8];
    SIZE_T room = 7;
    EXPECT_EQ(Base64DecodeTable::Base64Encode(data, 4, out, &room), E_OUTOFMEMORY);
    EXPECT_EQ(room, 7u);
    room = 100;  // more than needed is fine; the room then tells what was written
    EXPECT_EQ(Base64DecodeTable::Base64Encode(data, 4, out, &room), S_OK);
    EXPECT_EQ(room, 8u);
}

TEST(Base64, DecodeRoomTooSmallGivesOutOfMemoryAndLeavesTheRoomAlone) {
    struct Case {
        const char* text;
        SIZE_T room;
        HRESULT expected;
        SIZE_T roomAfter;
    };
    const Case cases[] = {
        {"YWJj", 2, E_OUTOFMEMORY, 2},
        {"YWJj", 3, S_OK, 3},
        {"YWI=", 1, E_OUTOFMEMORY, 1},
        {"YWI=", 2, S_OK, 2},
        {"YWJjYQ", 3, E_OUTOFMEMORY, 3},
        {"YWJjYWJj", 5, E_OUTOFMEMORY, 5},
        {"YWJjYWJj", 6, S_OK, 6},
        {"YWJjYWJjYWJj", 8, E_OUTOFMEMORY, 8},
        {"Y", 0, S_OK, 0},
        {"", 0, S_OK, 0},
    };
    for (const Case& c : cases) {
        BYTE out[16];
        SIZE_T room = c.room;
        EXPECT_EQ(kCodec.Base64Decode(c.text, std::strlen(c.text), out, &room), c.expected)
            << c.text << " into " << c.room;
        EXPECT_EQ(room, c.roomAfter) << c.text << " into " << c.room;
    }
}

TEST(Base64, DecodeToStringEndsAtTheFirstZeroByte) {
    const Vector cases[] = {
        {"x", "eAB5"},  // x, 0, y
        {"", "AGE="},   // 0, a
        {"ab", "YWI="},
        {"", ""},
    };
    for (const Vector& c : cases) {
        CStringA text("stale");
        EXPECT_EQ(kCodec.Base64DecodeToString(c.text.data(), c.text.size(), text), S_OK);
        EXPECT_EQ(text.str(), c.data) << c.text;
        EXPECT_EQ(text.GetLength(), static_cast<int>(c.data.size()));
    }
}

TEST(Base64, NullPointersGiveEPointerAndTouchNothing) {
    const BYTE data[3] = {1, 2, 3};
    char chars[8];
    BYTE bytes[8];
    SIZE_T room = 8;
    EXPECT_EQ(Base64DecodeTable::Base64Encode(nullptr, 3, chars, &room), E_POINTER);
    EXPECT_EQ(Base64DecodeTable::Base64Encode(data, 3, nullptr, &room), E_POINTER);
    EXPECT_EQ(Base64DecodeTable::Base64Encode(data, 3, chars, nullptr), E_POINTER);
    EXPECT_EQ(kCodec.Base64Decode(nullptr, 4, bytes, &room), E_POINTER);
    EXPECT_EQ(kCodec.Base64Decode("YWJj", 4, nullptr, &room), E_POINTER);
    EXPECT_EQ(kCodec.Base64Decode("YWJj", 4, bytes, nullptr), E_POINTER);
    EXPECT_EQ(room, 8u);

    CStringA text("kept");
    EXPECT_EQ(Base64DecodeTable::Base64EncodeToString(nullptr, 3, text), E_POINTER);
    EXPECT_EQ(kCodec.Base64DecodeToString(nullptr, 4, text), E_POINTER);
    EXPECT_EQ(text.str(), "kept");
}

TEST(Base64, AbsurdCountsGiveOutOfMemoryBeforeReadingAnything) {
    constexpr SIZE_T kHuge = std::numeric_limits<SIZE_T>::max();
    const BYTE data[1] = {0};
    char chars[4];
    SIZE_T room = sizeof chars;
    EXPECT_EQ(Base64DecodeTable::Base64Encode(data, kHuge, chars, &room), E_OUTOFMEMORY);
    EXPECT_EQ(room, sizeof chars);

    // Longer than an 8-bit string can be.
    CStringA text("kept");
    EXPECT_EQ(Base64DecodeTable::Base64EncodeToString(data, SIZE_T{1} << 31, text), E_OUTOFMEMORY);
    EXPECT_EQ(kCodec.Base64DecodeToString("YWJj", kHuge, text), E_OUTOFMEMORY);
    EXPECT_EQ(text.str(), "kept");
}

TEST(Base64, RoundTripsEveryLengthWithBlanksAnywhere) {
    std::mt19937 random(4648);
    for (std::size_t length = 0; length < 200; ++length) {
        std::string data(length, '\0');
        for (char& c : data) {
            c = static_cast<char>(random());
        }
        const std::string text = Encode(data);
        ASSERT_EQ(Decode(text), data) << length;

        // Line breaks at random places shift the groups against the fast path's runs of four.
        std::string broken;
        for (char c : text) {
            if (random() % 5 == 0) {
                broken += "\r\n";
            }
            broken += c;
        }
        ASSERT_EQ(Decode(broken), data) << broken;
    }
}

TEST(Base64, AnyInputDecodesAsTheCharacterByCharacterRulesSay) {
    std::mt19937 random(1321);
    const std::string pool = "AZaz09+/=-_ \n\x80\xff";
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 40, '\0');
        for (char& c : text) {
            // Mostly valid characters, sometimes anything at all.
            c = random() % 4 == 0 ? static_cast<char>(random()) : pool[random() % pool.size()];
        }
        ASSERT_EQ(Decode(text), ReferenceDecode(text)) << round;
    }
}

TEST(Base64, TruncatedInputDecodesItsWholeGroupsAndNeverOverruns) {
    const std::string text = Encode("truncated input of some length");
    for (std::size_t n = 0; n <= text.size(); ++n) {
        // Exactly the room the bound promises, in a buffer of that size, so ASan sees overruns.
        const SIZE_T bound = Base64DecodeTable::Base64DecodedLength(n);
        const auto out = std::make_unique<BYTE[]>(bound);
        SIZE_T room = bound;
        ASSERT_EQ(kCodec.Base64Decode(text.data(), n, out.get(), &room), S_OK) << n;
        EXPECT_EQ(std::string(out.get(), out.get() + room), ReferenceDecode(text.substr(0, n)));
    }
}

}  // namespace
