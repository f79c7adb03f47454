#include "app/plugin_trust_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/app_config.h"
#include "app/app_config_test_support.h"
#include "control/plugins/dll_grant_token.h"
#include "control/plugins/plugin_signers.h"
#include "platform/crypto/signer_check.h"

namespace {

using haldor::crypto::LibrarySigner;
using haldor::plugins::GetPluginSignerNames;
using haldor::plugins::IsPluginMakerSigner;
using haldor::plugins::PluginSignerNames;

// The token of "html:clock" under the built-in tag, made outside the program (MD5 over the
// UTF-16LE bytes, by md5sum after iconv): what a grant stored by an earlier version holds.
constexpr const char16_t* kBuiltInClockToken = u"d3629ca58fdde48eda8123de4c771acb";
constexpr const char16_t* kOtherGrantTag = u"Another tag, 29 characters...";

const LibrarySigner kBuiltInMaker{u"Zorvic Code Signing Authority 2026", u"Zorvic Studio Software"};

// The settings are the process's: each test leaves them as it found them.
class PluginTrustSettingsTest : public ::testing::Test {
protected:
    void TearDown() override {
        ASSERT_EQ(SetDllGrantTag(tag_.GetString()), S_OK);
        ASSERT_EQ(haldor::plugins::SetPluginSignerNames(names_), S_OK);
    }

    HRESULT Load(const ConfigParameters& parameters) {
        CHaldorAppXML configuration;
        LoadConfigParameters(configuration, parameters);
        return LoadPluginTrustSettings(configuration, refusedKey);
    }

    CString refusedKey;

private:
    const CString tag_ = GetDllGrantTag();
    const PluginSignerNames names_ = GetPluginSignerNames();
};

TEST_F(PluginTrustSettingsTest, WithoutParametersTheBuiltInValuesStand) {
    ASSERT_EQ(Load({{u"registry", u"-"}}), S_OK);
    EXPECT_EQ(MakeDllGrantToken(u"html:clock"), kBuiltInClockToken);
    EXPECT_TRUE(IsPluginMakerSigner(kBuiltInMaker));
    EXPECT_EQ(refusedKey, u"");
}

TEST_F(PluginTrustSettingsTest, TheConfigurationsTagMakesOtherTokens) {
    ASSERT_EQ(Load({{u"dllgranttag", kOtherGrantTag}}), S_OK);
    EXPECT_EQ(GetDllGrantTag(), kOtherGrantTag);
    const CString token = MakeDllGrantToken(u"html:clock");
    EXPECT_NE(token, kBuiltInClockToken);
    EXPECT_EQ(token.GetLength(), 32);
    // The signer names were not named, so they stand.
    EXPECT_TRUE(IsPluginMakerSigner(kBuiltInMaker));
}

TEST_F(PluginTrustSettingsTest, TheConfigurationsSignerNamesReplaceTheBuiltInOnes) {
    ASSERT_EQ(Load({{u"dllsigner_authority", u"Own Root CA"},
                    {u"dllsigner_authorityprefix", u"Own Issuing CA"},
                    {u"dllsigner_maker", u"Own Studio"}}),
              S_OK);
    EXPECT_FALSE(IsPluginMakerSigner(kBuiltInMaker));
    EXPECT_TRUE(IsPluginMakerSigner({u"Own Root CA", u"Own Studio"}));
    EXPECT_TRUE(IsPluginMakerSigner({u"Own Issuing CA 3", u"Own Studio"}));
    EXPECT_FALSE(IsPluginMakerSigner({u"Own Root CA", u"Zorvic Studio Software"}));
    EXPECT_EQ(MakeDllGrantToken(u"html:clock"), kBuiltInClockToken);
}

TEST_F(PluginTrustSettingsTest, ANameNotGivenKeepsItsValue) {
    ASSERT_EQ(Load({{u"dllsigner_maker", u"Own Studio"}}), S_OK);
    EXPECT_TRUE(IsPluginMakerSigner({u"Zorvic Code Signing Authority 2026", u"Own Studio"}));
    EXPECT_TRUE(IsPluginMakerSigner({u"Zorvic Code Signing Authority G2 b", u"Own Studio"}));
    EXPECT_FALSE(IsPluginMakerSigner(kBuiltInMaker));
}

// A value the user set but that cannot be used is refused by its key, and its setting stays.
TEST_F(PluginTrustSettingsTest, UnusableValuesAreRefusedByTheirKey) {
    struct Case {
        ConfigParameters parameters;
        const char16_t* refused;
    };
    const Case cases[] = {
        {{{u"dllgranttag", u"28 characters, one too few.."}}, u"dllgranttag"},
        {{{u"dllgranttag", u"30 characters, one too many..."}}, u"dllgranttag"},
        {{{u"dllgranttag", u""}}, u"dllgranttag"},
        {{{u"dllsigner_authority", u""}}, u"dllsigner_authority"},
        // An empty prefix would let any issuer pass.
        {{{u"dllsigner_maker", u"Own Studio"}, {u"dllsigner_authorityprefix", u""}},
         u"dllsigner_authorityprefix"},
        {{{u"dllsigner_maker", u""}}, u"dllsigner_maker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        refusedKey.Empty();
        EXPECT_EQ(Load(c.parameters), E_INVALIDARG);
        EXPECT_EQ(refusedKey, c.refused);
        EXPECT_EQ(MakeDllGrantToken(u"html:clock"), kBuiltInClockToken);
        EXPECT_TRUE(IsPluginMakerSigner(kBuiltInMaker));
    }
}

}  // namespace
