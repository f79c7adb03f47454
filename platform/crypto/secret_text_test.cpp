#include "platform/crypto/secret_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(SecretText, IsSixtyFourHexadecimalDigitsAndNewEachTime) {
    std::set<std::u16string> made;
    for (int i = 0; i < 16; ++i) {
        const std::u16string secret = haldor::crypto::MakeSecretText();
        ASSERT_EQ(secret.size(), 64u);
        EXPECT_EQ(secret.find_first_not_of(u"0123456789abcdef"), std::u16string::npos) << i;
        made.insert(secret);
    }
    EXPECT_EQ(made.size(), 16u);
}

TEST(SecretText, MatchesOnlyItselfAndNeverAnEmptySecret) {
    const std::u16string secret = haldor::crypto::MakeSecretText();
    std::u16string lastDigitOff = secret;
    lastDigitOff.back() = lastDigitOff.back() == u'0' ? u'1' : u'0';
    struct Case {
        std::u16string secret;
        std::u16string offered;
        bool matches;
    };
    const Case cases[] = {
        {secret, secret, true},
        {secret, lastDigitOff, false},
        {secret, secret.substr(0, 63), false},
        {secret, secret + u"0", false},
        {secret, u"", false},
        {u"", u"", false},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(haldor::crypto::SecretTextMatches(each.secret, each.offered), each.matches)
            << each.offered.size();
    }
}

}  // namespace
