#include "control/plugins/plugin_signers.h"

#include <gtest/gtest.h>

namespace {

using haldor::crypto::LibrarySigner;
using haldor::plugins::GetPluginSignerNames;
using haldor::plugins::IsPluginMakerSigner;
using haldor::plugins::PluginSignerNames;
using haldor::plugins::SetPluginSignerNames;

class PluginSignersTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(SetPluginSignerNames(m_builtIn), S_OK); }
    const PluginSignerNames m_builtIn = GetPluginSignerNames();
};

TEST_F(PluginSignersTest, TheBuiltInNamesHaveTheirFixedLengths) {
    EXPECT_EQ(m_builtIn.authority.GetLength(), 34);
    EXPECT_EQ(m_builtIn.authorityPrefix.GetLength(), 32);
    EXPECT_EQ(m_builtIn.maker.GetLength(), 22);
}

TEST_F(PluginSignersTest, TheIssuerIsOneOfTheMakersAuthoritiesAndTheSubjectTheMaker) {
    const std::u16string authority = m_builtIn.authority.str();
    const std::u16string prefix = m_builtIn.authorityPrefix.str();
    const std::u16string maker = m_builtIn.maker.str();
    const struct {
        std::u16string issuer;
        std::u16string subject;
        bool accepted;
    } cases[] = {
        {authority, maker, true},
        {prefix, maker, true},
        {prefix + u" Renewed", maker, true},
        {authority + u" ", maker, false},
        {authority.substr(0, 33), maker, false},
        {prefix.substr(0, 31), maker, false},
        {authority, maker + u" Ltd", false},
        {authority, u"", false},
        {u"", maker, false},
        {maker, authority, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPluginMakerSigner(LibrarySigner{c.issuer, c.subject}), c.accepted)
            << CStringA(c.issuer.c_str()) << " / " << CStringA(c.subject.c_str());
    }
}

TEST_F(PluginSignersTest, TheNamesAreASettingWithoutEmptyNames) {
    EXPECT_EQ(SetPluginSignerNames({u"CA", u"", u"Maker"}), E_INVALIDARG);
    EXPECT_EQ(GetPluginSignerNames().maker, m_builtIn.maker);
    ASSERT_EQ(SetPluginSignerNames({u"Site CA", u"Site CA G", u"Site Tools"}), S_OK);
    EXPECT_TRUE(IsPluginMakerSigner({u"Site CA G7", u"Site Tools"}));
    EXPECT_FALSE(IsPluginMakerSigner({m_builtIn.authority.str(), m_builtIn.maker.str()}));
}

}  // namespace
