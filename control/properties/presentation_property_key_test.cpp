#include "control/properties/presentation_property_key.h"

#include <gtest/gtest.h>

#include <map>

#include "control/properties/property_test_support.h"
#include "htmlui/page_text_store_bounds.h"
#include "platform/text/convert.h"

namespace {

using Groups = std::map<CString, std::map<CString, CString>>;

class PresentationPropertyKeyTest : public PropertyTest {
protected:
    // What the presentation keeps, group by group, as it is saved.
    Groups Stored() const {
        Groups groups;
        for (const auto& [group, properties] : dialog.presentation.scriptproperty) {
            groups[group] = properties.presproperty;
        }
        return groups;
    }
};

// Group and name are the caller's, letter case included, while the key word itself is matched
// in any case; a name may hold ':' of its own.
TEST_F(PresentationPropertyKeyTest, GroupAndNameKeepTheirLetterCase) {
    ASSERT_EQ(Write(u"PresProperty:Show:Title", u"Evening news"), S_OK);
    ASSERT_EQ(Write(u"presproperty:Show:a:b", u"colon"), S_OK);
    EXPECT_EQ(Stored(), (Groups{{u"Show", {{u"Title", u"Evening news"}, {u"a:b", u"colon"}}}}));
    EXPECT_EQ(Read(u"presproperty:Show:Title").value, u"Evening news");
    EXPECT_EQ(Read(u"presproperty:Show:a:b").value, u"colon");
    for (const WCHAR* other : {u"presproperty:show:Title", u"presproperty:Show:title",
                               u"presproperty:Show:", u"presproperty:Other:Title"}) {
        const PropertyRead read = Read(other);
        EXPECT_EQ(read.result, S_OK) << Utf16ToUtf8(other);
        EXPECT_EQ(read.value, u"") << Utf16ToUtf8(other);
    }
}

// The empty text removes the name, and the group with its last name, so that the presentation
// never saves an empty group; removing what is not there changes nothing.
TEST_F(PresentationPropertyKeyTest, TheEmptyTextRemovesTheNameAndAnEmptiedGroup) {
    ASSERT_EQ(Write(u"presproperty:g:a", u"1"), S_OK);
    ASSERT_EQ(Write(u"presproperty:g:b", u"2"), S_OK);
    ASSERT_EQ(Write(u"presproperty:g:a", u""), S_OK);
    EXPECT_EQ(Stored(), (Groups{{u"g", {{u"b", u"2"}}}}));
    ASSERT_EQ(Write(u"presproperty:g:missing", u""), S_OK);
    ASSERT_EQ(Write(u"presproperty:none:b", u""), S_OK);
    EXPECT_EQ(Stored(), (Groups{{u"g", {{u"b", u"2"}}}}));
    ASSERT_EQ(Write(u"presproperty:g:b", u""), S_OK);
    EXPECT_TRUE(dialog.presentation.scriptproperty.empty());
}

// A key that names no group is refused in both directions, and nothing is stored.
TEST_F(PresentationPropertyKeyTest, AKeyWithoutAGroupIsRefused) {
    for (const WCHAR* key : {u"presproperty:", u"presproperty:nogroup", u"presproperty::name"}) {
        EXPECT_EQ(Read(key).result, E_INVALIDARG) << Utf16ToUtf8(key);
        EXPECT_EQ(Write(key, u"v"), E_INVALIDARG) << Utf16ToUtf8(key);
    }
    EXPECT_TRUE(dialog.presentation.scriptproperty.empty());
}

// Only full trust reaches the store: a lower level neither reads nor changes it.
TEST_F(PresentationPropertyKeyTest, BelowFullTrustTheStoreIsNeitherReadNorWritten) {
    ASSERT_EQ(Write(u"presproperty:g:a", u"kept"), S_OK);
    EXPECT_EQ(Read(u"presproperty:g:a", kTrustFull - 1).result, E_ACCESSDENIED);
    EXPECT_EQ(Write(u"presproperty:g:a", u"", kTrustFull - 1), E_ACCESSDENIED);
    EXPECT_EQ(Write(u"presproperty:g:b", u"new", kTrustScenes), E_ACCESSDENIED);
    EXPECT_EQ(Stored(), (Groups{{u"g", {{u"a", u"kept"}}}}));
}

// A page writes its group's properties: however many it writes and however long, the group stays
// within its bounds, and what it held stays as it was.
TEST_F(PresentationPropertyKeyTest, AGroupKeepsWithinItsBounds) {
    for (std::size_t index = 0; index < kMaxPageStoreNames; ++index) {
        CString key;
        key.Format(u"presproperty:g:n%d", static_cast<int>(index));
        ASSERT_EQ(Write(key.GetString(), u"v"), S_OK) << index;
    }
    const HRESULT full = kPageStoreFull;
    EXPECT_EQ(Write(u"presproperty:g:one more", u"v"), full);
    EXPECT_EQ(Write(u"presproperty:g:n7", u"replaced"), S_OK) << "a name held is replaced";
    EXPECT_EQ(Write(u"presproperty:other:n", u"v"), S_OK) << "each group has its own bounds";

    const std::u16string longName(kMaxPageStoreEntryLength, u'x');
    const std::u16string longValue(1 << 20, u'\'');
    EXPECT_EQ(Write((u"presproperty:h:" + longName).c_str(), u"v"), full);
    EXPECT_EQ(Write(u"presproperty:h:n", longValue.c_str()), full);
    EXPECT_EQ(Stored().count(u"h"), 0u) << "a refused write leaves no empty group";
    EXPECT_EQ(Write(u"presproperty:h:n", longValue.substr(0, kMaxPageStoreEntryLength - 1).c_str()),
              S_OK);
    EXPECT_EQ(Read((u"presproperty:h:" + longName).c_str()).value, u"");

    const Groups stored = Stored();
    EXPECT_EQ(stored.at(u"g").size(), kMaxPageStoreNames);
    EXPECT_EQ(stored.at(u"g").at(u"n7"), u"replaced");
    EXPECT_EQ(stored.at(u"h").size(), 1u);
}

}  // namespace
