#include "control/properties/key_listing_keys.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "control/properties/property_dispatcher.h"
#include "control/properties/property_test_support.h"
#include "items/item_key_table.h"
#include "sources/source_key_table.h"

namespace {

void CollectListedRows(std::span<const KeyGroup> groups, std::vector<const KeyRow*>& rows) {
    for (const KeyGroup& group : groups) {
        if (group.rows != nullptr) {
            for (const KeyRow& row : group.rows()) {
                rows.push_back(&row);
            }
        }
        if (group.subgroups != nullptr) {
            CollectListedRows(group.subgroups(), rows);
        }
    }
}

// A key the row takes, with an argument where the row takes one.
std::u16string SampleKeyOf(const KeyRow& row) {
    std::u16string key(row.text);
    if (row.match == KeyMatch::kPrefix) {
        key += u"x1";
    } else if (row.match == KeyMatch::kWholeOrArgument) {
        key += u":1";
    }
    return key;
}

std::u16string Text(const CString& text) {
    return text.str();
}

// A listed key that an earlier group or row shadows would be listed but never served by its own
// row: each row is the one its keys reach, and says what it is for.
TEST(KeyListingTest, EveryListedKeyReachesItsOwnRow) {
    std::vector<const KeyRow*> rows;
    CollectListedRows(DialogPropertyChain(), rows);
    ASSERT_GT(rows.size(), 100u);
    for (const KeyRow* row : rows) {
        const std::u16string key = SampleKeyOf(*row);
        SCOPED_TRACE(std::string(key.begin(), key.end()));
        EXPECT_EQ(FindKeyRow(DialogPropertyChain(), key), row);
        EXPECT_FALSE(row->description.empty());
        EXPECT_EQ(row->description.find_first_of(u"\t\n"), std::u16string_view::npos);
    }
    // One line per row, in the chain's order.
    const std::u16string listing = Text(PropertyKeyListing(DialogPropertyChain()));
    EXPECT_EQ(static_cast<std::size_t>(std::count(listing.begin(), listing.end(), u'\n')),
              rows.size());
}

TEST(KeyListingTest, TheProgramAnswersItsListsAtEveryLevelAndNeverTakesThem) {
    CHaldorDlg dialog;
    const PropertyRead keys = ReadProperty(dialog, u"help:keys", kAnyLevel);
    ASSERT_EQ(keys.result, S_OK);
    EXPECT_EQ(keys.value, Text(PropertyKeyListing(DialogPropertyChain())));
    for (const char16_t* line :
         {u"\nversion\t0\t-\t", u"\nscene[:*]\t20\t20\t", u"\nviewshot:*\t0\t-\t",
          u"\nframetime\t0\t255\t", u"\ntransitionid\t0\t10\t", u"\nhelp:keys\t0\t-\t"}) {
        EXPECT_NE(keys.value.find(line), std::u16string::npos);
    }
    const PropertyRead functions = ReadProperty(dialog, u"help:functions", kAnyLevel);
    ASSERT_EQ(functions.result, S_OK);
    EXPECT_EQ(functions.value, Text(FunctionListing()));
    for (const char16_t* line : {u"startstream\t255\t", u"\naddfile[:*]\t10\t",
                                 u"\nswappresets\t20\t", u"\nshiftpresets\t20\t"}) {
        EXPECT_NE(functions.value.find(line), std::u16string::npos);
    }
    // The item's own names, then its source's, from the two dispatchers' tables.
    const PropertyRead itemKeys = ReadProperty(dialog, u"help:itemkeys", kAnyLevel);
    ASSERT_EQ(itemKeys.result, S_OK);
    EXPECT_EQ(itemKeys.value, Text(haldor::items::props::ItemKeyListing() +
                                   haldor::sources::props::SourceKeyListing()));
    for (const char16_t* line :
         {u"config\tget\titem\t", u"\nprop:pos\tget,set\titem\tLEFT,TOP,RIGHT,BOTTOM",
          u"\nremove\tset\titem\t", u"\nprop:key_chromakey\tget,set\titem\t",
          u"\nprop:OpWhenFinished\tget,set\tclip\tat the clip's end: 0 stops",
          u"\nprop:volume\tget,set\tsource\t", u"\nIAMCrossbar_1:MEMBER\tget,set\tcamera\t"}) {
        EXPECT_NE(itemKeys.value.find(line), std::u16string::npos);
    }
    EXPECT_NE(keys.value.find(u"\nhelp:itemkeys\t0\t-\t"), std::u16string::npos);
    EXPECT_EQ(dialog.SetProperty(u"help:itemkeys", u"x", kTrustFull), E_NOTIMPL);
    EXPECT_EQ(dialog.SetProperty(u"help:keys", u"x", kTrustFull), E_NOTIMPL);
    EXPECT_EQ(dialog.SetProperty(u"help:key:scene", u"x", kTrustFull), E_NOTIMPL);
}

// A mistyped name is told from a known one, whatever the known one answers when used.
TEST(KeyListingTest, OneNameIsListedOnlyWhenTheProgramHasIt) {
    CHaldorDlg dialog;
    const struct {
        const char16_t* key;
        const char16_t* starts;  // empty: not listed
    } cases[] = {
        {u"help:key:Scene:1", u"scene[:*]\t20\t20\t"},
        {u"help:key:scenen:0", u"scenen:*\t20\t20\t"},
        {u"help:key:audiodevprop:a:b", u"audiodevprop:*\t255\t255\t"},
        {u"help:key:viewshot:2", u"viewshot:*\t0\t-\t"},
        {u"help:key:htmlcall:page", u"htmlcall:*\t255\t255\t"},
        {u"help:key:no-such-key", u""},
        {u"help:key:scen", u""},
        // The group owns the prefix, but has no such key.
        {u"help:key:game:other", u""},
        {u"help:key:sound_other", u""},
        {u"help:key:", u""},
        {u"help:function:StartStream", u"startstream\t255\t"},
        {u"help:function:addfile:1:{x}", u"addfile[:*]\t10\t"},
        {u"help:function:startstreams", u""},
        {u"help:function:", u""},
    };
    for (const auto& c : cases) {
        const std::u16string key = c.key;
        SCOPED_TRACE(std::string(key.begin(), key.end()));
        const PropertyRead read = ReadProperty(dialog, c.key, kAnyLevel);
        ASSERT_EQ(read.result, S_OK);
        const std::u16string line = read.value;
        const std::u16string starts = c.starts;
        if (starts.empty()) {
            EXPECT_EQ(line, u"");
        } else {
            EXPECT_EQ(line.rfind(starts, 0), 0u);
            EXPECT_EQ(line.back(), u'\n');
            EXPECT_EQ(std::count(line.begin(), line.end(), u'\n'), 1);
        }
    }
}

TEST(KeyListingTest, AHugeNameIsLookedUpInOnePass) {
    CHaldorDlg dialog;
    const std::u16string huge = u"help:key:view" + std::u16string(4 << 20, u'v');
    const PropertyRead read = ReadProperty(dialog, huge.c_str(), kAnyLevel);
    EXPECT_EQ(read.result, S_OK);
    EXPECT_EQ(read.value, u"");
    const std::u16string hugeFunction = u"help:function:addfile:" + std::u16string(4 << 20, u'1');
    const PropertyRead function = ReadProperty(dialog, hugeFunction.c_str(), kAnyLevel);
    EXPECT_EQ(function.result, S_OK);
    EXPECT_EQ(function.value.rfind(u"addfile[:*]\t", 0), 0u);
}

}  // namespace
