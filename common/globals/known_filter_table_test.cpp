#include "common/globals/known_filter_table.h"

#include <gtest/gtest.h>

#include "common/util/text_helpers.h"
#include "platform/text/convert.h"

namespace {

KnownFilterTable BuiltTable() {
    KnownFilterTable table;
    BuildKnownFilterTable(table);
    return table;
}

CString Moniker(const WCHAR* filterClass) {
    CString key(kVideoInputFilterMonikerPrefix);
    key += CString(filterClass);
    return key;
}

bool IsUpperCase(const CString& text) {
    for (WCHAR c : text.str()) {
        if (c >= u'a' && c <= u'z') {
            return false;
        }
    }
    return true;
}

TEST(KnownFilterTableTest, HoldsTheTwentySevenRowsWithUpperCaseKeys) {
    const KnownFilterTable table = BuiltTable();
    ASSERT_EQ(table.size(), 27u);
    int classKeys = 0;
    for (const auto& [key, entry] : table) {
        EXPECT_TRUE(IsUpperCase(key)) << CStringA(key).GetString();
        const CString& audio = entry.companionAudioClass;
        EXPECT_TRUE(IsUpperCase(audio));
        EXPECT_TRUE(audio.IsEmpty() || (audio.GetLength() == 38 && audio[0] == u'{'));
        if (StartsWithNoCase(key, kFilterClassKeyPrefix)) {
            ++classKeys;
        } else {
            EXPECT_TRUE(StartsWithNoCase(key, kVideoInputFilterMonikerPrefix));
            EXPECT_EQ(key.GetLength(),
                      static_cast<int>(std::size(kVideoInputFilterMonikerPrefix) - 1 + 38));
        }
    }
    EXPECT_EQ(classKeys, 2);
}

TEST(KnownFilterTableTest, RowsCarryTheirCompanionAndFlags) {
    const KnownFilterTable table = BuiltTable();
    const struct {
        CString key;
        const WCHAR* audio;
        int flags;
    } rows[] = {
        {Moniker(u"{44A8B5C7-13B6-4211-BD40-35B629D9E6DF}"),
         u"{AAA22F7E-5AA0-49D9-8C8D-B52B1AA92EB7}", 1},
        {Moniker(u"{B47B720F-6F80-404F-A029-F31F16D92466}"),
         u"{F5FFFBDC-BFC7-4FC9-9E0D-8363286DA900}", 1},
        {CString(u"CLSID:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}"), u"", 2},
        {CString(u"CLSID:{4D8A1B18-1868-4893-9692-8ABBB161649D}"), u"", 0},
        {Moniker(u"{3403512D-FE5D-4D68-B053-E86D662E4D58}"), u"", 4},
        {Moniker(u"{7BBFF097-B3FB-4B26-B685-7A998DE7CEAC}"), u"", 0},
    };
    for (const auto& row : rows) {
        const auto found = table.find(row.key);
        ASSERT_NE(found, table.end()) << CStringA(row.key).GetString();
        EXPECT_EQ(found->second.companionAudioClass, CString(row.audio));
        EXPECT_EQ(found->second.flags, row.flags);
    }
}

TEST(KnownFilterTableTest, LooksUpByKeyOrByAKeyThatBeginsTheText) {
    KnownFilterTable table = BuiltTable();
    const CString key = Moniker(u"{3403512D-FE5D-4D68-B053-E86D662E4D58}");

    EXPECT_EQ(FindByKeyOrPrefix(table, key), table.find(key));
    CString withInstance = key;
    withInstance += CString(u"\\INSTANCE0");
    EXPECT_EQ(FindByKeyOrPrefix(table, withInstance), table.find(key));

    // Keys compare with case: readers upper-case the device text first.
    CString lowerCase = key;
    lowerCase.MakeLower();
    EXPECT_EQ(FindByKeyOrPrefix(table, lowerCase), table.end());
    EXPECT_EQ(FindByKeyOrPrefix(table, u"CLSID:{00000000-0000-0000-0000-000000000000}"),
              table.end());
}

TEST(KnownFilterTableTest, AFlagHoldsOnlyWhenEveryBitIsSet) {
    KnownFilterTable table;
    table.emplace(CString(u"@DEVICE:PNP:CAM"), KnownFilterEntry{CString(), 3});
    table.emplace(CString(u"@DEVICE:PNP:CAM#2"), KnownFilterEntry{CString(), 4});
    struct Case {
        const WCHAR* text;
        int flag;
        bool expected;
    };
    const Case cases[] = {
        {u"@DEVICE:PNP:CAM", 1, true},
        {u"@DEVICE:PNP:CAM", 3, true},
        {u"@DEVICE:PNP:CAM", 5, false},  // bit 4 missing
        // The exact key wins over a key that begins the text.
        {u"@DEVICE:PNP:CAM#2", 4, true},
        {u"@DEVICE:PNP:CAM#2", 1, false},
        // A longer text is found by the key that begins it.
        {u"@DEVICE:PNP:CAM\\GLOBAL", 2, true},
        // The table's keys are upper case: the caller upper-cases.
        {u"@device:pnp:cam", 1, false},
        {u"@DEVICE:PNP:OTHER", 1, false},
        {u"", 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TestKnownFilterFlag(table, CString(c.text), c.flag), c.expected)
            << Utf16ToUtf8(c.text) << " flag " << c.flag;
    }
}

}  // namespace
