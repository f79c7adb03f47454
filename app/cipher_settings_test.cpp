#include "app/cipher_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_config.h"
#include "app/app_config_test_support.h"
#include "common/util/string_cipher.h"
#include "htmlui/page_call_cipher.h"
#include "platform/text/bstr.h"

namespace {

constexpr const char16_t* kOtherKeyPiece = u"an installation's own key";    // 25 characters
constexpr const char16_t* kOtherCipherTag = u"an installation's own tag!";  // 26 characters

// What the cipher makes of a fixed text under a fixed caller's part with the key piece as it is
// set now.
std::u16string CipherTextNow() {
    StringCipher cipher;
    BSTR out = nullptr;
    EXPECT_EQ(cipher.Encrypt(u"a text to keep", u"caller", &out), S_OK);
    const std::u16string text(out, SysStringLen(out));
    SysFreeString(out);
    return text;
}

// The settings are the process's: each test leaves them as it found them.
class CipherSettingsTest : public ::testing::Test {
protected:
    void TearDown() override {
        ASSERT_EQ(SetStringCipherKeyPiece(keyPiece_.GetString()), S_OK);
        ASSERT_EQ(SetHtmlDialogCipherTag(tag_.GetString()), S_OK);
    }

    HRESULT Load(const ConfigParameters& parameters) {
        CHaldorAppXML configuration;
        LoadConfigParameters(configuration, parameters);
        return LoadCipherSettings(configuration, refusedKey);
    }

    CString refusedKey;
    const std::u16string builtInCipherText = CipherTextNow();

private:
    const CString keyPiece_ = GetStringCipherKeyPiece();
    const CString tag_ = GetHtmlDialogCipherTag();
};

// Texts encrypted before the settings existed must still decrypt: without parameters the
// built-in values stand, the tag being the program's own text of old.
TEST_F(CipherSettingsTest, WithoutParametersTheBuiltInValuesStand) {
    ASSERT_EQ(Load({{u"registry", u"-"}}), S_OK);
    EXPECT_EQ(CipherTextNow(), builtInCipherText);
    EXPECT_EQ(GetHtmlDialogCipherTag(), u"Zorvic HTML dialog cipher1");
    EXPECT_EQ(refusedKey, u"");
}

TEST_F(CipherSettingsTest, TheConfigurationsKeyPieceAndTagReplaceTheBuiltInOnes) {
    ASSERT_EQ(Load({{u"cryptkeypiece", kOtherKeyPiece}, {u"htmlcrypttag", kOtherCipherTag}}), S_OK);
    EXPECT_EQ(GetStringCipherKeyPiece(), kOtherKeyPiece);
    EXPECT_NE(CipherTextNow(), builtInCipherText);
    EXPECT_EQ(GetHtmlDialogCipherTag(), kOtherCipherTag);
}

// A value the user set but that cannot be used is refused by its key, and its setting stays.
TEST_F(CipherSettingsTest, UnusableValuesAreRefusedByTheirKey) {
    struct Case {
        ConfigParameters parameters;
        const char16_t* refused;
    };
    const Case cases[] = {
        {{{u"cryptkeypiece", u"24 characters, one few.."}}, u"cryptkeypiece"},
        {{{u"cryptkeypiece", u""}}, u"cryptkeypiece"},
        {{{u"htmlcrypttag", u"27 characters, one too many"}}, u"htmlcrypttag"},
        {{{u"htmlcrypttag", u"twenty-six but not ascii \u00e9"}}, u"htmlcrypttag"},
        // Start-up ends at the refusal, so the tag after it is not taken either.
        {{{u"cryptkeypiece", u"short"}, {u"htmlcrypttag", kOtherCipherTag}}, u"cryptkeypiece"},
    };
    const CString builtInTag = GetHtmlDialogCipherTag();
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        refusedKey.Empty();
        EXPECT_EQ(Load(c.parameters), E_INVALIDARG);
        EXPECT_EQ(refusedKey, c.refused);
        EXPECT_EQ(CipherTextNow(), builtInCipherText);
        EXPECT_EQ(GetHtmlDialogCipherTag(), builtInTag);
    }
}

}  // namespace
