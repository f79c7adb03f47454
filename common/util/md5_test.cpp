#include "common/util/md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string ToHex(const BYTE* digest) {
    std::string hex;
    char pair[3];
    for (std::size_t i = 0; i < kMd5DigestSize; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

std::string Md5Hex(const std::string& input) {
    Md5Context context;
    Md5Init(&context);
    Md5Update(&context, input.data(), input.size());
    BYTE digest[kMd5DigestSize];
    Md5Final(&context, digest);
    return ToHex(digest);
}

struct DigestCase {
    std::string input;
    const char* digest;
};

TEST(Md5, KnownDigests) {
    const DigestCase cases[] = {
        // The test suite that comes with the MD5 definition.
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Around the padding boundary: from 56 bytes on, the length needs a further block.
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
        {std::string(128, 'a'), "e510683b3f5ffe4093d021808bc6ff70"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const DigestCase& c : cases) {
        EXPECT_EQ(Md5Hex(c.input), c.digest) << "input of " << c.input.size() << " bytes";
    }
}

TEST(Md5, PiecewiseFeedingMatchesOneShot) {
    std::mt19937 random(20240611);
    std::vector<BYTE> data(5000);
    for (BYTE& b : data) {
        b = static_cast<BYTE>(random());
    }
    Md5Context whole;
    Md5Init(&whole);
    Md5Update(&whole, data.data(), data.size());
    BYTE expected[kMd5DigestSize];
    Md5Final(&whole, expected);

    for (int round = 0; round < 50; ++round) {
        Md5Context pieces;
        Md5Init(&pieces);
        std::size_t offset = 0;
        while (offset < data.size()) {
            // Sizes from 0 (a no-op) to beyond a block, so every buffer state is crossed.
            const std::size_t size = std::min<std::size_t>(random() % 150, data.size() - offset);
            Md5Update(&pieces, data.data() + offset, size);
            offset += size;
        }
        BYTE digest[kMd5DigestSize];
        Md5Final(&pieces, digest);
        ASSERT_EQ(ToHex(digest), ToHex(expected)) << "round " << round;
    }
}

TEST(Md5, TransformOfThePaddedEmptyMessageGivesTheEmptyDigest) {
    UINT state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    BYTE block[kMd5BlockSize] = {0x80};
    Md5Transform(state, block);
    BYTE digest[kMd5DigestSize];
    for (int i = 0; i < 4; ++i) {
        for (int b = 0; b < 4; ++b) {
            digest[4 * i + b] = static_cast<BYTE>(state[i] >> (8 * b));
        }
    }
    EXPECT_EQ(ToHex(digest), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, ByteCountCarriesIntoTheHighHalf) {
    Md5Context context;
    Md5Init(&context);
    context.byteCount[0] = 0xFFFFFFF0u;  // as if 4 GiB less 16 bytes had been fed
    const BYTE bytes[32] = {};
    Md5Update(&context, bytes, sizeof bytes);
    EXPECT_EQ(context.byteCount[0], 0x10u);
    EXPECT_EQ(context.byteCount[1], 1u);
}

TEST(Md5, NullArgumentsChangeNothing) {
    Md5Context context;
    Md5Init(&context);
    Md5Update(&context, "ab", 2);
    const Md5Context before = context;

    Md5Update(&context, nullptr, 10);
    Md5Update(nullptr, "abc", 3);
    Md5Final(nullptr, nullptr);
    Md5Final(&context, nullptr);
    Md5Transform(nullptr, nullptr);
    Md5Init(nullptr);

    EXPECT_EQ(std::memcmp(&context, &before, sizeof context), 0);
    Md5Update(&context, "c", 1);
    BYTE digest[kMd5DigestSize];
    Md5Final(&context, digest);
    EXPECT_EQ(ToHex(digest), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
