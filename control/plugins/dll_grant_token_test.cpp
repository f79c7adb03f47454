#include "control/plugins/dll_grant_token.h"

#include <gtest/gtest.h>

#include "control/plugins/global_script_context.h"
#include "platform/com/com_ptr.h"

namespace {

// Puts the built-in tag back, whatever a test set.
class DllGrantTokenTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(SetDllGrantTag(m_builtInTag), S_OK); }
    const CString m_builtInTag = GetDllGrantTag();
};

TEST_F(DllGrantTokenTest, TokensMadeWithTheBuiltInTagKeepTheirValue) {
    // Grants stored with configurations were made with these: a change of the derivation or of
    // the built-in tag would make every one of them stop matching.
    EXPECT_EQ(m_builtInTag.GetLength(), kDllGrantTagLength);
    EXPECT_EQ(MakeDllGrantToken(u"html:clock"), u"d3629ca58fdde48eda8123de4c771acb");
    EXPECT_EQ(MakeDllGrantToken(u""), u"8719a4d1119f66919671e299aead36a8");
}

TEST_F(DllGrantTokenTest, TheTokenDependsOnEveryUtf16UnitOfTheText) {
    // Texts that agree in their low bytes, or in their UTF-8 form's length, still differ.
    EXPECT_NE(MakeDllGrantToken(u"\u0141"), MakeDllGrantToken(u"A"));
    EXPECT_NE(MakeDllGrantToken(u"ab"), MakeDllGrantToken(u"ba"));
    const CString token = MakeDllGrantToken(u"html:clock");
    EXPECT_EQ(token.GetLength(), 32);
    EXPECT_EQ(token.SpanIncluding(u"0123456789abcdef"), token);
}

TEST_F(DllGrantTokenTest, TheTagIsASettingOfItsFixedLength) {
    const CString before = MakeDllGrantToken(u"html:clock");
    EXPECT_EQ(SetDllGrantTag(nullptr), E_POINTER);
    EXPECT_EQ(SetDllGrantTag(u"too short"), E_INVALIDARG);
    EXPECT_EQ(SetDllGrantTag(u"one character more than allowed"), E_INVALIDARG);
    EXPECT_EQ(GetDllGrantTag(), m_builtInTag);
    ASSERT_EQ(SetDllGrantTag(u"a tag of this site's choosing"), S_OK);
    EXPECT_NE(MakeDllGrantToken(u"html:clock"), before);
}

TEST_F(DllGrantTokenTest, AContextChecksItsStoredGrantAgainstItsConfiguration) {
    ComPtr<CGlobalScriptContext> context;
    ASSERT_EQ(CreateGlobalScriptContext(context.GetAddressOf()), S_OK);
    CString token;
    EXPECT_EQ(context->MakeGrantToken(&token), E_UNEXPECTED);
    EXPECT_EQ(context->CheckGrant(), E_UNEXPECTED);

    context->SetConfiguration(u"html:clock");
    ASSERT_EQ(context->MakeGrantToken(&token), S_OK);
    EXPECT_EQ(token, MakeDllGrantToken(u"html:clock"));
    EXPECT_EQ(context->CheckGrant(), S_FALSE);
    context->SetGrant(token);
    EXPECT_EQ(context->Grant(), token);
    EXPECT_EQ(context->CheckGrant(), S_OK);

    CString upper = token;
    context->SetGrant(upper.MakeUpper());
    EXPECT_EQ(context->CheckGrant(), S_FALSE) << "tokens compare exactly";

    context->SetGrant(token);
    context->SetConfiguration(u"html:other");
    EXPECT_EQ(context->CheckGrant(), S_FALSE);
}

TEST_F(DllGrantTokenTest, ALargeConfigurationIsDigestedInOnePass) {
    // Configurations come from property writers; eight million units digest in linear time.
    const CString large(u'x', 8 * 1024 * 1024);
    EXPECT_EQ(MakeDllGrantToken(large).GetLength(), 32);
}

}  // namespace
