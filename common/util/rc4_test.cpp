#include "common/util/rc4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<BYTE> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<BYTE> Rc4Encrypt(const std::string& key, const std::string& plain) {
    std::vector<BYTE> keyBytes = Bytes(key);
    Rc4Stream stream(keyBytes.data(), keyBytes.size());
    std::vector<BYTE> data = Bytes(plain);
    stream.Apply(data.data(), data.size());
    return data;
}

TEST(Rc4Stream, KnownVectors) {
    struct Case {
        const char* key;
        const char* plain;
        std::vector<BYTE> cipher;
    };
    const Case cases[] = {
        {"Key", "Plaintext", {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3}},
        {"Wiki", "pedia", {0x10, 0x21, 0xBF, 0x04, 0x20}},
        {"Secret",
         "Attack at dawn",
         {0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B, 0x9B, 0xF5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rc4Encrypt(c.key, c.plain), c.cipher) << c.key;
    }
}

TEST(Rc4Stream, KeystreamRunsOnAcrossCalls) {
    const std::string plain(3000, 'x');
    const std::vector<BYTE> oneCall = Rc4Encrypt("chunked", plain);

    std::vector<BYTE> key = Bytes("chunked");
    Rc4Stream stream(key.data(), key.size());
    std::vector<BYTE> data = Bytes(plain);
    stream.Apply(data.data(), 1000);
    stream.Apply(data.data() + 1000, 0);
    stream.Apply(data.data() + 1000, 1999);
    stream.Apply(data.data() + 2999, 1);
    EXPECT_EQ(data, oneCall);
}

TEST(Rc4Stream, ApplyingTwiceWithTheSameKeyRestoresTheData) {
    const std::vector<BYTE> cipher = Rc4Encrypt("round trip", "some data \x01\x02");
    std::vector<BYTE> key = Bytes("round trip");
    Rc4Stream stream(key.data(), key.size());
    std::vector<BYTE> data = cipher;
    stream.Apply(data.data(), data.size());
    EXPECT_EQ(data, Bytes("some data \x01\x02"));
}

TEST(Rc4Stream, InvalidKeysLeaveTheStreamUnkeyedAndTheDataAlone) {
    const std::vector<BYTE> longKey(257, 1);
    const BYTE shortKey[1] = {7};
    struct Case {
        const BYTE* key;
        std::size_t length;
    };
    const Case cases[] = {{nullptr, 16}, {shortKey, 0}, {longKey.data(), longKey.size()}};
    for (const Case& c : cases) {
        Rc4Stream stream(c.key, c.length);
        EXPECT_FALSE(stream.IsKeyed()) << c.length;
        BYTE data[4] = {1, 2, 3, 4};
        stream.Apply(data, sizeof data);
        EXPECT_EQ(data[0], 1);
        EXPECT_EQ(data[3], 4);
    }
    const std::vector<BYTE> maximal(256, 9);
    EXPECT_TRUE(Rc4Stream(maximal.data(), maximal.size()).IsKeyed());
}

TEST(Rc4Stream, WipeForgetsTheKey) {
    const BYTE key[3] = {'K', 'e', 'y'};
    Rc4Stream stream(key, sizeof key);
    stream.Wipe();
    EXPECT_FALSE(stream.IsKeyed());
    BYTE data[2] = {5, 6};
    stream.Apply(data, sizeof data);
    EXPECT_EQ(data[0], 5);
    EXPECT_EQ(data[1], 6);
}

}  // namespace
