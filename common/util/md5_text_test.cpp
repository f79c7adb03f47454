#include "common/util/md5_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Digests made outside the program (MD5 over the text's UTF-16LE bytes): a surrogate pair is two
// units of two bytes each, and a unit above 0xFF puts its high byte second.
TEST(Md5TextTest, DigestsTheTextsUtf16LittleEndianBytes) {
    struct Case {
        const char16_t* text;
        const char16_t* hex;
    };
    const Case cases[] = {
        {u"", u"d41d8cd98f00b204e9800998ecf8427e"},
        {u"abc", u"ce1473cf80c6b3fda8e3dfc006adc315"},
        {u"caf\u00e9 \U0001F600", u"58c0017dc26883c57fe1aeed99fb6cc5"},
    };
    for (const Case& c : cases) {
        const CString hex = Md5HexOfText(c.text);
        EXPECT_EQ(hex, c.hex) << std::string(hex.str().begin(), hex.str().end());
        BYTE digest[kMd5DigestSize];
        Md5OfText(c.text, digest);
        CString fromBytes;
        for (const BYTE byte : digest) {
            fromBytes.AppendFormat(u"%02x", byte);
        }
        EXPECT_EQ(fromBytes, hex);
    }
}

}  // namespace
