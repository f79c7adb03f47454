#include "platform/base/guid_text.h"
#include "platform/base/guid_testing.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <set>
#include <string>

namespace {

constexpr GUID kSample{
    0xF5078F33, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};

// A heap copy holding exactly the characters of text (including any NUL written into it) and
// nothing after, so AddressSanitizer reports any read past its end.
std::unique_ptr<WCHAR[]> ExactBuffer(const std::u16string& text) {
    auto buffer = std::make_unique<WCHAR[]>(text.size());
    std::copy(text.begin(), text.end(), buffer.get());
    return buffer;
}

// The same ASCII text in 8-bit units.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

std::u16string Braced(REFGUID guid) {
    WCHAR buffer[GUID_STRING_BUFFER];
    EXPECT_EQ(StringFromGUID2(guid, buffer, GUID_STRING_BUFFER), GUID_STRING_BUFFER);
    return buffer;
}

TEST(GuidTextTest, BracedFormIsUpperCaseWithNul) {
    WCHAR buffer[GUID_STRING_BUFFER + 1];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(StringFromGUID2(kSample, buffer, GUID_STRING_BUFFER), 39);
    EXPECT_EQ(std::u16string(buffer), u"{F5078F33-C551-11D3-89B9-0000F81FE221}");
    EXPECT_EQ(buffer[GUID_STRING_BUFFER], u'#');  // nothing written beyond the NUL
}

TEST(GuidTextTest, ZeroGuidText) {
    EXPECT_EQ(Braced(GUID_NULL), u"{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(UuidToStringW(GUID_NULL), u"00000000-0000-0000-0000-000000000000");
}

TEST(GuidTextTest, StringFromGuid2RefusesShortOrNullBuffer) {
    WCHAR buffer[GUID_STRING_LENGTH];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(StringFromGUID2(kSample, buffer, GUID_STRING_LENGTH), 0);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(StringFromGUID2(kSample, buffer, -1), 0);
    EXPECT_EQ(StringFromGUID2(kSample, nullptr, 100), 0);
}

TEST(GuidTextTest, UnbracedFormIsLowerCase) {
    EXPECT_EQ(UuidToStringW(kSample), u"f5078f33-c551-11d3-89b9-0000f81fe221");
}

TEST(GuidTextTest, FormsRoundTrip) {
    GUID fresh;
    ASSERT_EQ(CoCreateGuid(&fresh), S_OK);
    const GUID allOnes{
        0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    for (const GUID& guid : {GUID_NULL, kSample, allOnes, fresh}) {
        GUID back{1, 2, 3, {4}};
        EXPECT_EQ(IIDFromString(Braced(guid).c_str(), &back), S_OK);
        EXPECT_EQ(back, guid);
        back = GUID{1, 2, 3, {4}};
        EXPECT_EQ(CLSIDFromString(Braced(guid).c_str(), &back), S_OK);
        EXPECT_EQ(back, guid);
        back = GUID{1, 2, 3, {4}};
        EXPECT_EQ(UuidFromStringW(UuidToStringW(guid).c_str(), &back), S_OK);
        EXPECT_EQ(back, guid);
    }
}

TEST(GuidTextTest, ParsersIgnoreHexCase) {
    GUID guid;
    EXPECT_EQ(IIDFromString(u"{f5078f33-c551-11d3-89b9-0000F81fe221}", &guid), S_OK);
    EXPECT_EQ(guid, kSample);
    EXPECT_EQ(UuidFromStringW(u"F5078F33-C551-11D3-89B9-0000F81FE221", &guid), S_OK);
    EXPECT_EQ(guid, kSample);
}

TEST(GuidTextTest, BadBracedTextsAreRejectedWithoutReadingPastTheEnd) {
    using namespace std::string_literals;
    const std::u16string good = u"{F5078F33-C551-11D3-89B9-0000F81FE221}";
    const struct {
        const char* what;
        std::u16string text;  // exactly the buffer handed in; NULs are written where wanted
    } cases[] = {
        {"empty", u"\0"s},
        {"brace only", u"{\0"s},
        {"37 characters", u"{F5078F33-C551-11D3-89B9-0000F81FE22}\0"s},
        {"39 characters", u"{F5078F33-C551-11D3-89B9-0000F81FE221}}\0"s},
        {"39th character, no NUL", good + u"X"},
        {"no braces", u"F5078F33-C551-11D3-89B9-0000F81FE221\0"s},
        {"no closing brace", u"{F5078F33-C551-11D3-89B9-0000F81FE2210\0"s},
        {"parentheses", u"(F5078F33-C551-11D3-89B9-0000F81FE221)\0"s},
        {"non-hex digit", u"{F5078F33-C551-11D3-89B9-0000F81FE2G1}\0"s},
        {"space for a digit", u"{ 5078F33-C551-11D3-89B9-0000F81FE221}\0"s},
        {"hyphen moved", u"{F5078F3-3C551-11D3-89B9-0000F81FE221}\0"s},
        {"hyphen missing", u"{F5078F33-C551-11D3-89B900-00F81FE221}\0"s},
        {"embedded NUL, buffer ends there", u"{F5078F33-C5\0"s},
        {"embedded NUL before the brace", u"{F5078F33-C551-11D3-89B9-0000F81FE221\0}\0"s},
        {"NUL in the brace's place, buffer ends there",
         u"{F5078F33-C551-11D3-89B9-0000F81FE221\0"s},
    };
    for (const auto& c : cases) {
        auto buffer = ExactBuffer(c.text);
        GUID iid = kSample;
        EXPECT_EQ(IIDFromString(buffer.get(), &iid), E_INVALIDARG) << c.what;
        EXPECT_EQ(iid, GUID_NULL) << c.what;
        CLSID clsid = kSample;
        EXPECT_EQ(CLSIDFromString(buffer.get(), &clsid), CO_E_CLASSSTRING) << c.what;
        EXPECT_EQ(clsid, GUID_NULL) << c.what;
        GUID fromBytes = kSample;
        EXPECT_FALSE(ParseBracedGuid(Narrow(c.text), &fromBytes)) << c.what;
        EXPECT_EQ(fromBytes, GUID_NULL) << c.what;
    }
}

TEST(GuidTextTest, EightBitBracedFormReadsAndWritesAsTheWideOne) {
    char written[GUID_STRING_LENGTH];
    WriteBracedGuid(kSample, written);
    EXPECT_EQ(std::string_view(written, GUID_STRING_LENGTH),
              "{F5078F33-C551-11D3-89B9-0000F81FE221}");
    GUID read = GUID_NULL;
    EXPECT_TRUE(ParseBracedGuid("{f5078f33-c551-11d3-89b9-0000f81fe221}", &read));
    EXPECT_EQ(read, kSample);
    // A byte beyond ASCII is no digit, whatever its value as a signed char.
    std::string text(written, GUID_STRING_LENGTH);
    for (const char* replacement : {"\xC6", "\xE6", "\x80"}) {
        text[1] = replacement[0];
        EXPECT_FALSE(ParseBracedGuid(text, &read));
        EXPECT_EQ(read, GUID_NULL);
    }
}

// The 8-bit braced reader takes its digits many at a time; the wide one one by one. Every
// character of random GUID texts in random case, replaced in turn by each character that sits at
// an edge of the digit ranges, must be taken or refused by both alike, to the same value.
TEST(GuidTextTest, EightBitBracedReaderAgreesWithTheWideOneAtEveryPosition) {
    std::mt19937 random(20261216);
    const char replacements[] = {'0', '9', 'a', 'f', 'A', 'F',  '/',    ':',    '@',    'G',   '`',
                                 'g', '-', '{', '}', ' ', '\0', '\x80', '\xB0', '\xC6', '\xFF'};
    for (int n = 0; n < 40; ++n) {
        GUID guid;
        guid.Data1 = static_cast<DWORD>(random());
        guid.Data2 = static_cast<WORD>(random());
        guid.Data3 = static_cast<WORD>(random());
        for (BYTE& byte : guid.Data4) {
            byte = static_cast<BYTE>(random());
        }
        std::string text = Narrow(Braced(guid));
        for (char& ch : text) {
            if (ch >= 'A' && ch <= 'F' && random() % 2 == 0) {
                ch = static_cast<char>(ch - 'A' + 'a');
            }
        }
        GUID read = GUID_NULL;
        ASSERT_TRUE(ParseBracedGuid(text, &read)) << text;
        ASSERT_EQ(read, guid) << text;
        for (std::size_t at = 0; at < text.size(); ++at) {
            for (char replacement : replacements) {
                std::string changed = text;
                changed[at] = replacement;
                // The wide form of the bytes, each byte a unit, as the 8-bit reader must see them.
                std::u16string wide(changed.begin(), changed.end());
                for (std::size_t k = 0; k < changed.size(); ++k) {
                    wide[k] = static_cast<unsigned char>(changed[k]);
                }
                GUID expected = kSample;
                const bool wideRead =
                    IIDFromString(ExactBuffer(wide + u'\0').get(), &expected) == S_OK;
                GUID narrow = kSample;
                ASSERT_EQ(ParseBracedGuid(changed, &narrow), wideRead) << changed;
                ASSERT_EQ(narrow, expected) << changed;
            }
        }
    }
}

TEST(GuidTextTest, BadUnbracedTextsAreRejectedWithoutReadingPastTheEnd) {
    using namespace std::string_literals;
    const HRESULT invalid = HRESULT_FROM_WIN32(RPC_S_INVALID_STRING_UUID);
    const struct {
        const char* what;
        std::u16string text;
    } cases[] = {
        {"empty", u"\0"s},
        {"braced", u"{F5078F33-C551-11D3-89B9-0000F81FE221}\0"s},
        {"35 characters", u"F5078F33-C551-11D3-89B9-0000F81FE22\0"s},
        {"37 characters", u"F5078F33-C551-11D3-89B9-0000F81FE2211\0"s},
        {"non-hex digit", u"F5078F33-C551-11D3-89B9-0000F81FE2Z1\0"s},
        {"embedded NUL", u"F5078F33-C551\0"s},
    };
    for (const auto& c : cases) {
        auto buffer = ExactBuffer(c.text);
        GUID guid = kSample;
        EXPECT_EQ(UuidFromStringW(buffer.get(), &guid), invalid) << c.what;
        EXPECT_EQ(guid, GUID_NULL) << c.what;
    }
}

TEST(GuidTextTest, NullPointersAreInvalidArguments) {
    GUID guid;
    const WCHAR* text = u"{F5078F33-C551-11D3-89B9-0000F81FE221}";
    EXPECT_EQ(IIDFromString(nullptr, &guid), E_INVALIDARG);
    EXPECT_EQ(IIDFromString(text, nullptr), E_INVALIDARG);
    EXPECT_EQ(CLSIDFromString(nullptr, &guid), E_INVALIDARG);
    EXPECT_EQ(CLSIDFromString(text, nullptr), E_INVALIDARG);
    EXPECT_EQ(UuidFromStringW(nullptr, &guid), E_INVALIDARG);
    EXPECT_EQ(UuidFromStringW(u"f5078f33-c551-11d3-89b9-0000f81fe221", nullptr), E_INVALIDARG);
    EXPECT_EQ(CoCreateGuid(nullptr), E_POINTER);
    EXPECT_EQ(UuidCreate(nullptr), E_POINTER);
}

TEST(GuidTextTest, FreshGuidsAreDistinctVersion4) {
    // Enough GUIDs to take more than two batches of random bytes.
    constexpr int kMade = 2100;
    std::set<GUID> seen;
    for (int i = 0; i < kMade; ++i) {
        GUID guid;
        ASSERT_EQ(i % 2 ? CoCreateGuid(&guid) : UuidCreate(&guid), S_OK);
        EXPECT_EQ(guid.Data3 >> 12, 4) << i;
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80) << i;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kMade));
    // The version digit shows in the text as the platform prints it.
    GUID guid;
    ASSERT_EQ(CoCreateGuid(&guid), S_OK);
    EXPECT_EQ(Braced(guid)[15], u'4');
}

// GUIDs are drawn from a batch of random bytes; a forked child must not hand out the ones its
// parent hands out next.
TEST(GuidTextTest, AForkedChildMakesOtherGuidsThanItsParent) {
    GUID first;
    ASSERT_EQ(CoCreateGuid(&first), S_OK);  // the batch is drawn
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        GUID made{};
        const bool ok = CoCreateGuid(&made) == S_OK &&
                        write(pipeEnds[1], &made, sizeof made) == static_cast<ssize_t>(sizeof made);
        _exit(ok ? 0 : 1);
    }
    close(pipeEnds[1]);
    GUID childs{};
    const ssize_t got = read(pipeEnds[0], &childs, sizeof childs);
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof childs));
    GUID parents;
    ASSERT_EQ(CoCreateGuid(&parents), S_OK);
    EXPECT_NE(childs, parents);
    EXPECT_NE(childs, first);
}

TEST(GuidTextTest, AScriptedGeneratorFailureFailsExactlyTheRequestsAsked) {
    guid_testing::FailNextGuids(2);
    GUID guid{};
    EXPECT_EQ(CoCreateGuid(&guid), E_FAIL);
    EXPECT_EQ(UuidCreate(&guid), E_FAIL);
    EXPECT_EQ(CoCreateGuid(&guid), S_OK);
    guid_testing::FailNextGuids(1);
    guid_testing::FailNextGuids(0);
    EXPECT_EQ(UuidCreate(&guid), S_OK);
}

}  // namespace
