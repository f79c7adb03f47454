#include "common/util/text_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/drives_testing.h"

namespace {

TEST(EndsWithTest, Table) {
    struct Case {
        const WCHAR* text;
        const WCHAR* suffix;
        bool result;
    };
    const Case cases[] = {
        {u"", u"", true},         {u"abc", u"", true},           {nullptr, u"", true},
        {u"abc", nullptr, false}, {u"abc", u"bc", true},         {u"abc", u"abc", true},
        {u"abc", u"BC", false},   {u"bc", u"abc", false},        {u"abc", u"b", false},
        {nullptr, u"a", false},   {u"a.HPres", u".HPres", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EndsWith(c.text, c.suffix), c.result)
            << (c.text ? "text" : "null") << " / " << (c.suffix ? "suffix" : "null");
    }
}

TEST(StartsWithNoCaseTest, Table) {
    struct Case {
        const WCHAR* text;
        const WCHAR* prefix;
        bool result;
    };
    const Case cases[] = {
        {u"ABC", u"ab", true},   {u"AB", u"abc", false},
        {u"abc", u"", true},     {u"", u"", true},
        {nullptr, u"", true},    {u"abc", nullptr, false},
        {nullptr, u"a", false},  {u"abc", u"abc", true},
        {u"abc", u"abd", false}, {u"\u00C4b", u"\u00E4", false},  // only A-Z fold
        {u"[x", u"{", false},    {u"_x", u"_", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartsWithNoCase(c.text, c.prefix), c.result);
    }
}

// The digits are those the formatter writes, the extremes included, after the text before.
TEST(AppendDecimalTest, WritesWhatTheFormatterWrites) {
    const LONGLONG values[] = {0,
                               7,
                               -1,
                               4294967295,
                               std::numeric_limits<LONGLONG>::max(),
                               std::numeric_limits<LONGLONG>::min()};
    for (const LONGLONG value : values) {
        CString appended(u"x=");
        AppendDecimal(appended, value);
        CString formatted;
        formatted.Format(u"x=%I64d", value);
        EXPECT_EQ(appended, formatted) << value;
    }
}

TEST(GuidToStringTest, RegistryForm) {
    struct Case {
        GUID guid;
        std::u16string text;
    };
    const Case cases[] = {
        {GUID_NULL, u"{00000000-0000-0000-0000-000000000000}"},
        {{0xF5078F33, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}},
         u"{F5078F33-C551-11D3-89B9-0000F81FE221}"},
    };
    for (const Case& c : cases) {
        CString out(u"previous");
        GuidToString(out, c.guid);
        EXPECT_EQ(out.str(), c.text);
    }
}

using TextMap = std::map<CString, int>;

TEST(FindByKeyOrPrefixTest, ExactKeyThenFirstPrefixInKeyOrder) {
    struct Case {
        TextMap map;
        const WCHAR* text;
        const WCHAR* found;  // null for the map's end
    };
    const Case cases[] = {
        {{{u"audio", 1}, {u"video", 2}}, u"video2", u"video"},
        {{{u"video", 1}, {u"video2", 2}}, u"video2", u"video2"},
        {{{u"vid", 1}, {u"video", 2}}, u"video2", u"vid"},
        {{{u"", 1}, {u"video", 2}}, u"video2", u""},
        {{{u"", 1}, {u"video", 2}}, u"video", u"video"},
        {{{u"", 1}, {u"video", 2}}, u"", u""},
        {{{u"audio", 1}, {u"video", 2}}, u"vide", nullptr},
        {{{u"Video", 1}}, u"video2", nullptr},
        {{{u"video", 1}}, u"", nullptr},
        {{{u"a", 1}, {u"b", 2}}, nullptr, nullptr},
        {{{u"", 1}}, nullptr, u""},
        {{}, u"video", nullptr},
        // Keys sorting after the text are never prefixes of it.
        {{{u"@MONIKER", 1}, {u"@MONIKER\\DEVICE", 2}, {u"@Z", 3}},
         u"@MONIKER\\DEVICE#1",
         u"@MONIKER"},
    };
    for (const Case& c : cases) {
        const auto it = FindByKeyOrPrefix(c.map, c.text);
        if (c.found == nullptr) {
            EXPECT_TRUE(it == c.map.end());
        } else {
            ASSERT_TRUE(it != c.map.end());
            EXPECT_EQ(it->first, c.found);
        }
    }
}

TEST(FindByKeyOrPrefixTest, MutableMapGivesAWritableEntry) {
    TextMap map{{u"vid", 1}};
    FindByKeyOrPrefix(map, u"video")->second = 5;
    EXPECT_EQ(map[u"vid"], 5);
}

class DevicePathTest : public ::testing::Test {
protected:
    void TearDown() override { drives_testing::ResetDrives(); }
};

TEST_F(DevicePathTest, RewritesTheDeviceOfAWholePathComponent) {
    ASSERT_TRUE(drives_testing::SetDrives({
        {u'A', {}},
        {u'C', {u"\\Device\\HarddiskVolume1"}},
        {u'D', {u"\\Device\\HarddiskVolume10", u"\\Device\\HarddiskVolume1"}},
        {u'E', {u""}},
        {u'F', {u"\\Device\\CdRom0"}},
        {u'G', {u"\\Device\\CdRom0"}},
    }));
    struct Case {
        const WCHAR* path;
        bool rewritten;
        std::u16string result;
    };
    const Case cases[] = {
        {u"\\Device\\HarddiskVolume1\\dir\\file.exe", true, u"C:\\dir\\file.exe"},
        {u"\\Device\\HarddiskVolume10\\game\\x.exe", true, u"D:\\game\\x.exe"},
        {u"\\Device\\HarddiskVolume1", true, u"C:"},
        {u"\\Device\\HarddiskVolume1\\", true, u"C:\\"},
        {u"\\Device\\CdRom0\\setup", true, u"F:\\setup"},  // the first letter wins
        {u"\\Device\\HarddiskVolume11\\x", false, u"\\Device\\HarddiskVolume11\\x"},
        {u"\\device\\harddiskvolume1\\x", false, u"\\device\\harddiskvolume1\\x"},
        {u"\\Device\\HarddiskVolume", false, u"\\Device\\HarddiskVolume"},
        {u"C:\\dir", false, u"C:\\dir"},
        {u"", false, u""},
    };
    for (const Case& c : cases) {
        CString path(c.path);
        EXPECT_EQ(DevicePathToDosPath(path), c.rewritten) << CStringA(c.path).GetString();
        EXPECT_EQ(path.str(), c.result);
    }
}

TEST_F(DevicePathTest, DefaultTableMapsVolumeOneToDriveC) {
    CString path(u"\\Device\\HarddiskVolume1\\usr\\bin\\app");
    EXPECT_TRUE(DevicePathToDosPath(path));
    EXPECT_EQ(path.str(), u"C:\\usr\\bin\\app");
}

TEST_F(DevicePathTest, NoDrivesRewriteNothing) {
    ASSERT_TRUE(drives_testing::SetDrives({}));
    CString path(u"\\Device\\HarddiskVolume1\\x");
    EXPECT_FALSE(DevicePathToDosPath(path));
    EXPECT_EQ(path.str(), u"\\Device\\HarddiskVolume1\\x");
}

TEST(NextUniqueCounterTest, IncreasesByOne) {
    const ULONGLONG first = NextUniqueCounter();
    EXPECT_GE(first, 1u);
    EXPECT_EQ(NextUniqueCounter(), first + 1);
}

TEST(NextUniqueCounterTest, UniqueAcrossThreads) {
    constexpr int kThreads = 4;
    constexpr int kCallsEach = 5000;
    std::vector<std::vector<ULONGLONG>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&numbers = taken[t]] {
            numbers.reserve(kCallsEach);
            for (int i = 0; i < kCallsEach; ++i) {
                numbers.push_back(NextUniqueCounter());
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::vector<ULONGLONG> all;
    for (const auto& numbers : taken) {
        // Each thread sees its own numbers rise.
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
        all.insert(all.end(), numbers.begin(), numbers.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_TRUE(std::adjacent_find(all.begin(), all.end()) == all.end());
    // No number was skipped either: the calls took one contiguous run.
    EXPECT_EQ(all.back() - all.front() + 1, all.size());
}

}  // namespace
