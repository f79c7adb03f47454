#include "platform/crypto/appended_signature.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/crypto/text_bytes_test_support.h"

namespace haldor::crypto {
namespace {

using testing::Bytes;

// A file whose trailer claims `length` bytes of signature, whatever precedes it.
std::vector<BYTE> WithTrailer(std::vector<BYTE> file, std::uint32_t length) {
    for (std::size_t i = 0; i < kSignatureLengthBytes; ++i) {
        file.push_back(static_cast<BYTE>(length >> (8 * i)));
    }
    file.insert(file.end(), kSignatureMagic.begin(), kSignatureMagic.end());
    return file;
}

TEST(AppendedSignatureTest, SplitsWhatAppendingJoined) {
    const std::vector<BYTE> library = Bytes(
        "\x7f"
        "ELF library bytes");
    const std::vector<BYTE> signature = Bytes("signature");
    const std::vector<BYTE> file = AppendSignature(library, signature);
    ASSERT_EQ(file.size(), library.size() + signature.size() + kSignatureTrailerBytes);

    AppendedSignature found;
    ASSERT_TRUE(FindAppendedSignature(file, &found));
    EXPECT_EQ(std::vector<BYTE>(found.signedBytes.begin(), found.signedBytes.end()), library);
    EXPECT_EQ(std::vector<BYTE>(found.signature.begin(), found.signature.end()), signature);
}

TEST(AppendedSignatureTest, TheLengthIsLittleEndian) {
    const std::vector<BYTE> signature(0x0102, 0xAB);
    const std::vector<BYTE> file = AppendSignature(Bytes("lib"), signature);
    const std::size_t lengthAt = file.size() - kSignatureTrailerBytes;
    EXPECT_EQ(file[lengthAt], 0x02);
    EXPECT_EQ(file[lengthAt + 1], 0x01);
    EXPECT_EQ(file[lengthAt + 2], 0x00);
    EXPECT_EQ(file[lengthAt + 3], 0x00);
}

TEST(AppendedSignatureTest, AnEmptyLibraryStillSplits) {
    AppendedSignature found;
    ASSERT_TRUE(FindAppendedSignature(AppendSignature({}, Bytes("sig")), &found));
    EXPECT_TRUE(found.signedBytes.empty());
    EXPECT_EQ(found.signature.size(), 3u);
}

TEST(AppendedSignatureTest, RefusesFilesWithoutASoundTrailer) {
    std::vector<BYTE> wrongMagic = AppendSignature(Bytes("lib"), Bytes("sig"));
    wrongMagic.back() ^= 1;
    const struct {
        const char* what;
        std::vector<BYTE> file;
    } cases[] = {
        {"empty file", {}},
        {"no trailer", Bytes("just a library with no signature at all, long enough")},
        {"magic only", Bytes(std::string(kSignatureMagic))},
        {"wrong magic", wrongMagic},
        {"zero length", WithTrailer(Bytes("lib"), 0)},
        {"length past the start", WithTrailer(Bytes("lib"), 4)},
        {"length above the cap", WithTrailer(std::vector<BYTE>(kMaxSignatureBytes + 2, 0),
                                             static_cast<std::uint32_t>(kMaxSignatureBytes + 1))},
        {"huge length", WithTrailer(Bytes("lib"), 0xFFFFFFFFu)},
    };
    for (const auto& c : cases) {
        AppendedSignature found;
        EXPECT_FALSE(FindAppendedSignature(c.file, &found)) << c.what;
    }
}

TEST(AppendedSignatureTest, ALengthUpToTheCapIsAccepted) {
    const std::vector<BYTE> signature(kMaxSignatureBytes, 0x30);
    AppendedSignature found;
    ASSERT_TRUE(FindAppendedSignature(AppendSignature(Bytes("lib"), signature), &found));
    EXPECT_EQ(found.signature.size(), kMaxSignatureBytes);
    EXPECT_EQ(found.signedBytes.size(), 3u);
}

}  // namespace
}  // namespace haldor::crypto
