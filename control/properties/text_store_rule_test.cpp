#include "control/properties/text_store_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Store = std::map<CString, CString>;

TEST(TextStoreRuleTest, AbsentNamesReadEmptyAndTheEmptyTextErases) {
    Store store{{u"kept", u"1"}};
    const struct {
        const char16_t* name;
        const char16_t* written;  // null: a read
        const char16_t* value;    // what the call leaves in the value
        Store after;
    } steps[] = {
        {u"missing", nullptr, u"", {{u"kept", u"1"}}},
        {u"new", u"2", u"2", {{u"kept", u"1"}, {u"new", u"2"}}},
        {u"new", nullptr, u"2", {{u"kept", u"1"}, {u"new", u"2"}}},
        {u"new", u"3", u"3", {{u"kept", u"1"}, {u"new", u"3"}}},
        {u"kept", u"", u"", {{u"new", u"3"}}},
        {u"missing", u"", u"", {{u"new", u"3"}}},
        {u"kept", nullptr, u"", {{u"new", u"3"}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(CStringA(step.name).GetString());
        CString value = step.written != nullptr ? CString(step.written) : CString(u"stale");
        EXPECT_EQ(AccessStoredText(store, step.name, value, step.written == nullptr,
                                   kHostTextStoreBounds),
                  S_OK);
        EXPECT_EQ(value, step.value);
        EXPECT_EQ(store, step.after);
    }
}

TEST(TextStoreRuleTest, WritesBeyondTheBoundsAreRefusedWhole) {
    constexpr TextStoreBounds kSmall{2, 8};
    Store store;
    CString value = u"1234";
    ASSERT_EQ(AccessStoredText(store, u"abcd", value, false, kSmall), S_OK);  // 8: fits
    value = u"12345";
    EXPECT_EQ(AccessStoredText(store, u"abcd", value, false, kSmall), kPageStoreFull);
    value = u"x";
    ASSERT_EQ(AccessStoredText(store, u"b", value, false, kSmall), S_OK);
    EXPECT_EQ(AccessStoredText(store, u"c", value, false, kSmall), kPageStoreFull);
    // A name the store holds may still change, and the empty text still erases.
    value = u"y";
    EXPECT_EQ(AccessStoredText(store, u"b", value, false, kSmall), S_OK);
    EXPECT_EQ(store, (Store{{u"abcd", u"1234"}, {u"b", u"y"}}));
    value.Empty();
    EXPECT_EQ(AccessStoredText(store, u"abcd", value, false, kSmall), S_OK);
    value = u"z";
    EXPECT_EQ(AccessStoredText(store, u"c", value, false, kSmall), S_OK);
}

TEST(TextStoreRuleTest, TheHostsStoresHoldWholePagesButNotWithoutEnd) {
    Store store;
    CString page(std::u16string(kHostTextStoreBounds.maxEntryLength - 4, u'p').c_str());
    EXPECT_EQ(AccessStoredText(store, u"page", page, false, kHostTextStoreBounds), S_OK);
    CString tooLong(std::u16string(kHostTextStoreBounds.maxEntryLength, u'p').c_str());
    EXPECT_EQ(AccessStoredText(store, u"page", tooLong, false, kHostTextStoreBounds),
              kPageStoreFull);
    EXPECT_EQ(store.at(u"page").GetLength(), page.GetLength());
    for (std::size_t i = 1; i < kHostTextStoreBounds.maxNames; ++i) {
        CString name;
        name.Format(u"n%u", static_cast<unsigned>(i));
        CString one = u"1";
        ASSERT_EQ(AccessStoredText(store, name, one, false, kHostTextStoreBounds), S_OK);
    }
    CString one = u"1";
    EXPECT_EQ(AccessStoredText(store, u"one more", one, false, kHostTextStoreBounds),
              kPageStoreFull);
    EXPECT_EQ(store.size(), kHostTextStoreBounds.maxNames);
}

}  // namespace
