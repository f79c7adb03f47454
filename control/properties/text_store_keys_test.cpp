#include "control/properties/text_store_keys.h"

#include <gtest/gtest.h>

#include "control/properties/property_test_support.h"
#include "platform/text/convert.h"

namespace {

using TextStoreKeysTest = PropertyTest;

TEST_F(TextStoreKeysTest, NamesAreTheLowerCasedArgumentOfEitherStore) {
    for (const WCHAR* store : {u"videoitemprop:", u"protectedprop:"}) {
        SCOPED_TRACE(Utf16ToUtf8(store));
        const CString prefix(store);
        ASSERT_EQ(Write((prefix + u"Colour").GetString(), u"Red"), S_OK);
        EXPECT_EQ(Read((prefix + u"colour").GetString()).value, u"Red");
        CString upper = prefix + u"COLOUR";
        upper.MakeUpper();
        EXPECT_EQ(Read(upper.GetString()).value, u"Red");
        // The name may hold ':' of its own.
        ASSERT_EQ(Write((prefix + u"a:b").GetString(), u"x"), S_OK);
        EXPECT_EQ(Read((prefix + u"a:b").GetString()).value, u"x");
        EXPECT_EQ(Read((prefix + u"missing").GetString()).value, u"");
        ASSERT_EQ(Write((prefix + u"colour").GetString(), u""), S_OK);
    }
    EXPECT_EQ(dialog.m_videoItemProperties.values, (std::map<CString, CString>{{u"a:b", u"x"}}));
    EXPECT_EQ(dialog.m_protectedProperties.values, (std::map<CString, CString>{{u"a:b", u"x"}}));
}

TEST_F(TextStoreKeysTest, TheStoresAreSeparateAndFullTrustOnly) {
    ASSERT_EQ(Write(u"videoitemprop:key", u"item"), S_OK);
    EXPECT_EQ(Read(u"protectedprop:key").value, u"");
    for (const WCHAR* key : {u"videoitemprop:key", u"protectedprop:key"}) {
        EXPECT_EQ(Read(key, kTrustFull - 1).result, E_ACCESSDENIED);
        EXPECT_EQ(Write(key, u"changed", kTrustFull - 1), E_ACCESSDENIED);
    }
    EXPECT_EQ(Read(u"videoitemprop:key").value, u"item");
}

}  // namespace
