#include "common/util/string_cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/util/string_cipher_testing.h"

namespace {

constexpr WCHAR kTestKeyPiece[] = u"ABCDEFGHIJKLMNOPQRSTUVWXY";
constexpr WCHAR kOtherKeyPiece[] = u"0123456789012345678901234";

// Owns a BSTR for the length of a test.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(BSTR value) : value_(value) {}
    ~Bstr() { SysFreeString(value_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR* put() { return &value_; }
    BSTR get() const { return value_; }
    std::u16string units() const { return std::u16string(value_, SysStringLen(value_)); }

private:
    BSTR value_ = nullptr;
};

Bstr MakeBstr(const std::u16string& units) {
    return Bstr(SysAllocStringLen(units.data(), static_cast<UINT>(units.size())));
}

std::u16string Encrypt(const std::u16string& text, const std::u16string& callerPart) {
    StringCipher cipher;
    Bstr out;
    EXPECT_EQ(cipher.Encrypt(text.c_str(), callerPart.c_str(), out.put()), S_OK);
    return out.units();
}

std::u16string Decrypt(const std::u16string& cipherText, const std::u16string& callerPart) {
    StringCipher cipher;
    Bstr in = MakeBstr(cipherText);
    Bstr out;
    EXPECT_EQ(cipher.Decrypt(in.get(), callerPart.c_str(), out.put()), S_OK);
    return out.units();
}

// RC4 over the whole text in one stream, keyed with the digest of the pass phrase's first half.
std::u16string OneStreamCipher(const std::u16string& text, const std::u16string& passPhrase) {
    std::vector<BYTE> phrase;
    for (WCHAR unit : passPhrase) {
        phrase.push_back(static_cast<BYTE>(unit));
        phrase.push_back(static_cast<BYTE>(unit >> 8));
    }
    Md5Context hash;
    Md5Init(&hash);
    Md5Update(&hash, phrase.data(), passPhrase.size());
    BYTE digest[kMd5DigestSize];
    Md5Final(&hash, digest);
    Rc4Stream stream(digest, sizeof digest);
    std::u16string result;
    for (WCHAR unit : text) {
        BYTE pair[2] = {static_cast<BYTE>(unit), static_cast<BYTE>(unit >> 8)};
        stream.Apply(pair, 2);
        result += static_cast<WCHAR>(pair[0] | (pair[1] << 8));
    }
    return result;
}

std::u16string Repeat(const std::u16string& pattern, std::size_t length) {
    std::u16string text;
    while (text.size() < length) {
        text += pattern;
    }
    text.resize(length);
    return text;
}

class StringCipherTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetStringCipherProviderAvailableForTesting(true);
        ASSERT_EQ(SetStringCipherKeyPiece(kTestKeyPiece), S_OK);
    }
    void TearDown() override {
        SetStringCipherProviderAvailableForTesting(true);
        ResetStringCipherKeyPieceForTesting();
    }
};

TEST_F(StringCipherTest, KnownCipherTextIsStable) {
    // Worked out independently of this code: RC4 keyed with MD5 over the UTF-16LE bytes of
    // "page-42ABCDEFGHI", the first half of the pass phrase "page-42" + key piece.
    const std::u16string expected = {0xC493, 0x5C28, 0xD553, 0x78B5, 0xC588, 0x1AB2, 0x34A6, 0xFF66,
                                     0x6D97, 0x5B91, 0xAF71, 0x88C6, 0xBA7C, 0x0FC0, 0xF4C2};
    EXPECT_EQ(Encrypt(u"Hello, w\u00f6rld \U0001F600", u"page-42"), expected);
}

TEST_F(StringCipherTest, EmptyTextGivesAnEmptyBstr) {
    StringCipher cipher;
    Bstr out;
    ASSERT_EQ(cipher.Encrypt(u"", u"part", out.put()), S_OK);
    ASSERT_NE(out.get(), nullptr);
    EXPECT_EQ(SysStringLen(out.get()), 0u);
}

TEST_F(StringCipherTest, LongTextsRunOneKeystreamAcrossChunks) {
    // 500 characters fill one 1000-byte chunk exactly; 600 need a second of 200 bytes.
    for (std::size_t length : {499u, 500u, 501u, 600u, 1500u, 2501u}) {
        const std::u16string text = Repeat(u"chunk \u00e9\u4e2d ", length);
        const std::u16string cipherText = Encrypt(text, u"caller");
        ASSERT_EQ(cipherText.size(), length);
        EXPECT_EQ(cipherText, OneStreamCipher(text, u"caller" + std::u16string(kTestKeyPiece)))
            << length;
    }
}

TEST_F(StringCipherTest, RoundTripsEveryKindOfText) {
    const std::u16string texts[] = {
        u"",
        u"plain ASCII, with punctuation: {}[]<>!",
        u"Gr\u00fc\u00dfe, \u4e2d\u6587, \u00c6\u00d8\u00c5",
        u"\U0001F600 outside the basic plane \U00010348",
        std::u16string{0xD800, u'x', 0xDC00, 0xDFFF},  // unpaired surrogates
        std::u16string{0xFFFF, 0xFFFE, 0x0001, 0x007F, 0x0080},
        Repeat(u"long text \U0001F3A5 ", 2501),
    };
    const std::u16string callers[] = {u"", u"p", Repeat(u"a long caller part ", 40)};
    for (const std::u16string& caller : callers) {
        for (const std::u16string& text : texts) {
            const std::u16string cipherText = Encrypt(text, caller);
            EXPECT_EQ(cipherText.size(), text.size());
            EXPECT_EQ(Decrypt(cipherText, caller), text);
        }
    }
}

TEST_F(StringCipherTest, ZeroUnitInTheCipherTextStillDecryptsWhole) {
    // The keystream, read off a known text, tells which plain unit encrypts to zero.
    const std::u16string probe = u"AAA";
    const std::u16string probeCipher = Encrypt(probe, u"zero");
    const WCHAR keystreamAt1 = probeCipher[1] ^ u'A';
    ASSERT_NE(keystreamAt1, 0);  // otherwise the text below would end early

    const std::u16string text = {u'A', keystreamAt1, u'A'};
    const std::u16string cipherText = Encrypt(text, u"zero");
    ASSERT_EQ(cipherText.size(), 3u);
    ASSERT_EQ(cipherText[1], 0);
    EXPECT_EQ(Decrypt(cipherText, u"zero"), text);
}

TEST_F(StringCipherTest, EncryptReadsThePlainTextUpToItsFirstZeroUnit) {
    const std::u16string withZero(u"ab\0cd", 5);
    EXPECT_EQ(Encrypt(withZero, u"p"), Encrypt(u"ab", u"p"));
}

TEST_F(StringCipherTest, DecryptTakesAnyCountedText) {
    // A BSTR of an odd byte count has one whole unit; it decrypts like any other.
    Bstr odd(SysAllocStringByteLen("abc", 3));
    ASSERT_EQ(SysStringLen(odd.get()), 1u);
    StringCipher cipher;
    Bstr out;
    ASSERT_EQ(cipher.Decrypt(odd.get(), u"p", out.put()), S_OK);
    EXPECT_EQ(out.units(), OneStreamCipher(odd.units(), u"p" + std::u16string(kTestKeyPiece)));
}

TEST_F(StringCipherTest, PassPhraseIsCallerPartThenKeyPieceHashedOverItsFirstHalf) {
    const std::u16string text = u"secret";
    const std::u16string shortCaller(24, u'c');
    const std::u16string longCaller(25, u'c');

    const std::u16string shortUnderTest = Encrypt(text, shortCaller);
    const std::u16string longUnderTest = Encrypt(text, longCaller);
    ASSERT_EQ(SetStringCipherKeyPiece(kOtherKeyPiece), S_OK);
    // 24 caller characters leave the first key-piece character in the hashed half...
    EXPECT_NE(Encrypt(text, shortCaller), shortUnderTest);
    // ...25 fill the hashed half alone, so the key piece no longer matters.
    EXPECT_EQ(Encrypt(text, longCaller), longUnderTest);
    // The order matters: the caller part comes first.
    EXPECT_NE(Encrypt(text, u"ab"), Encrypt(text, u"ba"));
}

TEST_F(StringCipherTest, WrongCallerPartDoesNotDecrypt) {
    const std::u16string cipherText = Encrypt(u"message", u"right");
    EXPECT_NE(Decrypt(cipherText, u"wrong"), u"message");
}

TEST_F(StringCipherTest, NullArgumentsGiveEPointerAndLeaveTheOutArgument) {
    StringCipher cipher;
    Bstr cipherText = MakeBstr(u"xyz");
    BSTR sentinel = SysAllocString(u"untouched");
    BSTR out = sentinel;
    EXPECT_EQ(cipher.Encrypt(nullptr, u"p", &out), E_POINTER);
    EXPECT_EQ(cipher.Encrypt(u"text", nullptr, &out), E_POINTER);
    EXPECT_EQ(cipher.Encrypt(u"text", u"p", nullptr), E_POINTER);
    EXPECT_EQ(cipher.Decrypt(nullptr, u"p", &out), E_POINTER);
    EXPECT_EQ(cipher.Decrypt(cipherText.get(), nullptr, &out), E_POINTER);
    EXPECT_EQ(cipher.Decrypt(cipherText.get(), u"p", nullptr), E_POINTER);
    EXPECT_EQ(out, sentinel);
    SysFreeString(sentinel);
}

TEST_F(StringCipherTest, WithoutTheProviderNothingRuns) {
    SetStringCipherProviderAvailableForTesting(false);
    StringCipher cipher;
    EXPECT_FALSE(cipher.IsReady());
    Bstr cipherText = MakeBstr(u"xyz");
    BSTR out = nullptr;
    EXPECT_EQ(cipher.Encrypt(u"text", u"p", &out), E_UNEXPECTED);
    EXPECT_EQ(cipher.Decrypt(cipherText.get(), u"p", &out), E_UNEXPECTED);
    EXPECT_EQ(cipher.Encrypt(nullptr, nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(out, nullptr);

    SetStringCipherProviderAvailableForTesting(true);
    EXPECT_TRUE(StringCipher().IsReady());
}

TEST_F(StringCipherTest, KeyPieceSettingTakesExactlyTwentyFiveCharacters) {
    struct Case {
        const WCHAR* keyPiece;
        HRESULT expected;
    };
    const Case cases[] = {
        {nullptr, E_POINTER},
        {u"", E_INVALIDARG},
        {u"012345678901234567890123", E_INVALIDARG},
        {u"01234567890123456789012345", E_INVALIDARG},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetStringCipherKeyPiece(c.keyPiece), c.expected);
        EXPECT_EQ(GetStringCipherKeyPiece(), kTestKeyPiece);
    }
    EXPECT_EQ(SetStringCipherKeyPiece(kOtherKeyPiece), S_OK);
    EXPECT_EQ(GetStringCipherKeyPiece(), kOtherKeyPiece);

    ResetStringCipherKeyPieceForTesting();
    EXPECT_EQ(GetStringCipherKeyPiece().GetLength(), kStringCipherKeyPieceLength);
    EXPECT_NE(GetStringCipherKeyPiece(), kOtherKeyPiece);
}

TEST_F(StringCipherTest, CipherKeepsTheKeyPieceItWasMadeWith) {
    StringCipher madeBefore;
    ASSERT_EQ(SetStringCipherKeyPiece(kOtherKeyPiece), S_OK);
    Bstr out;
    ASSERT_EQ(madeBefore.Encrypt(u"text", u"p", out.put()), S_OK);
    EXPECT_EQ(out.units(), OneStreamCipher(u"text", u"p" + std::u16string(kTestKeyPiece)));
    EXPECT_EQ(Encrypt(u"text", u"p"),
              OneStreamCipher(u"text", u"p" + std::u16string(kOtherKeyPiece)));
}

TEST_F(StringCipherTest, ThreadsEncryptingAtOnceAllGetTheSameAnswer) {
    const std::u16string text = Repeat(u"shared ", 700);
    const std::u16string expected = Encrypt(text, u"threads");
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                StringCipher cipher;
                Bstr out;
                if (cipher.Encrypt(text.c_str(), u"threads", out.put()) != S_OK ||
                    out.units() != expected) {
                    ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
