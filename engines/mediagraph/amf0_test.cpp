#include "engines/mediagraph/amf0.h"

#include <gtest/gtest.h>

#include <string>

namespace haldor::mediagraph::amf0 {
namespace {

// A string as long as a 16-bit length can count is a short string; one byte more needs the long
// string's 32-bit length, or its length would wrap and the reader take the text for values.
TEST(Amf0, AStringOfTheLongestShortLengthKeepsTheShortForm) {
    const struct {
        std::size_t length;
        Bytes header;  // marker and length
    } cases[] = {
        {kMaxKeyBytes, {0x02, 0xFF, 0xFF}},
        {kMaxKeyBytes + 1, {0x0C, 0x00, 0x01, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        Bytes out;
        WriteString(out, std::string(c.length, 'k'));
        ASSERT_EQ(out.size(), c.header.size() + c.length) << c.length;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(c.header.size())), c.header)
            << c.length;
    }
}

TEST(Amf0, AKeyIsWrittenUpToItsLimitAndRefusedOnePast) {
    Bytes out{0x03};
    ASSERT_TRUE(WriteKey(out, std::string(kMaxKeyBytes, 'k')));
    ASSERT_EQ(out.size(), 1 + 2 + kMaxKeyBytes);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_EQ(out[2], 0xFF);

    Bytes refused{0x03};
    EXPECT_FALSE(WriteKey(refused, std::string(kMaxKeyBytes + 1, 'k')));
    EXPECT_EQ(refused, Bytes{0x03});
}

}  // namespace
}  // namespace haldor::mediagraph::amf0
