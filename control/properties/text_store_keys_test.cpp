#include "control/properties/text_store_keys.h"

#include <gtest/gtest.h>

#include "control/properties/property_test_support.h"
#include "platform/kernel/lock_test_support.h"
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

// Plug-ins reach the stores from their own threads: every read and write takes the store's lock.
TEST_F(TextStoreKeysTest, ReadsAndWritesWaitForTheStoresLock) {
    struct Case {
        const WCHAR* key;
        LockedTextStore& store;
    };
    const Case cases[] = {
        {u"videoitemprop:key", dialog.m_videoItemProperties},
        {u"protectedprop:key", dialog.m_protectedProperties},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.key));
        EXPECT_TRUE(haldor::kernel::testing::CallWaitsForLock(c.store.lock, [&] {
            EXPECT_EQ(Write(c.key, u"kept"), S_OK);
        })) << "the write";
        EXPECT_TRUE(haldor::kernel::testing::CallWaitsForLock(c.store.lock, [&] {
            EXPECT_EQ(Read(c.key).value, u"kept");
        })) << "the read";
    }
}

}  // namespace
