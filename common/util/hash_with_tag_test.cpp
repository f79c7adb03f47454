#include "common/util/hash_with_tag.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The digest's bytes as lower-case hexadecimal, one character a byte.
std::string Hex(const CString& hashed) {
    std::string out;
    char digits[3];
    for (const WCHAR unit : hashed.str()) {
        EXPECT_LT(unit, 0x100);
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(unit));
        out += digits;
    }
    return out;
}

TEST(HashWithTagTest, DigestsTheTextsUtf16BytesAndTheTagsBytes) {
    struct Case {
        const WCHAR* text;
        const char* tag;
        const char* hex;
    };
    const Case cases[] = {
        {u"abc", "tag", "054c6e15d5747f3e483e80af62e11d1c"},
        {u"abc", nullptr, "4c49af7caad907044d102da2b5e38f60"},
        // A zero byte of the digest stays a character of the text.
        {u"g6", "tag", "4d51bf919d8872ae7f3db351003bea22"},
    };
    for (const Case& c : cases) {
        const CString hashed = HashWithTag(c.text, c.tag);
        EXPECT_EQ(hashed.GetLength(), 16);
        EXPECT_EQ(Hex(hashed), c.hex);
    }
}

}  // namespace
