#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"
#include "platform/registry/registry_test_fixture.h"
#include "platform/registry/registry_testing.h"
#include "platform/text/convert.h"

namespace registry_testing {
namespace {

std::vector<BYTE> UnitBytes(std::u16string_view units) {
    std::vector<BYTE> bytes(units.size() * 2);
    std::memcpy(bytes.data(), units.data(), bytes.size());
    return bytes;
}

template <class T>
std::vector<BYTE> NumberBytes(T value) {
    std::vector<BYTE> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// The subkey names of `key` in enumeration order.
std::vector<std::u16string> SubkeyNames(HKEY key) {
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        WCHAR name[kMaxKeyNameLength + 1];
        DWORD length = std::size(name);
        const LSTATUS error =
            RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (error != ERROR_SUCCESS) {
            EXPECT_EQ(error, ERROR_NO_MORE_ITEMS);
            return names;
        }
        names.emplace_back(name, length);
    }
}

std::vector<std::u16string> ValueNames(HKEY key) {
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        std::u16string name(kMaxValueNameLength + 1, u'\0');
        DWORD length = static_cast<DWORD>(name.size());
        const LSTATUS error =
            RegEnumValueW(key, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (error != ERROR_SUCCESS) {
            EXPECT_EQ(error, ERROR_NO_MORE_ITEMS);
            return names;
        }
        names.push_back(name.substr(0, length));
    }
}

TEST_F(RegistryTest, ValuesKeepTheirTypeBytesAndSizeAcrossAReopen) {
    const struct {
        const WCHAR* name;
        DWORD type;
        std::vector<BYTE> data;
    } cases[] = {
        {u"Text", REG_SZ, UnitBytes(std::u16string_view(u"abc", 4))},  // 2 x (3 + 1)
        {u"Empty text", REG_SZ, UnitBytes(std::u16string_view(u"", 1))},
        {u"Expandable", REG_EXPAND_SZ, UnitBytes(std::u16string_view(u"%TEMP%\\x", 9))},
        {u"Texts", REG_MULTI_SZ, UnitBytes(std::u16string_view(u"a\0bc\0", 6))},
        {u"Number", REG_DWORD, NumberBytes<DWORD>(0xDEADBEEF)},
        {u"Big number", REG_QWORD, NumberBytes<ULONGLONG>(0x0123456789ABCDEFull)},
        {u"Bytes", REG_BINARY, {0x00, 0x01, 0xFF}},
        {u"No bytes", REG_BINARY, {}},
        {u"Odd dword", REG_DWORD, {1, 2, 3}},
        {u"", REG_SZ, UnitBytes(std::u16string_view(u"default", 8))},
        {u"Unknown type", 0x4242, {7}},
    };
    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Software\\Values"));
    for (const auto& c : cases) {
        ASSERT_EQ(SetBytes(key.get(), c.name, c.type, c.data), ERROR_SUCCESS);
    }
    // Twice: from the open connection, then as a new process would find them.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            DWORD type = 0;
            DWORD size = 0;
            ASSERT_EQ(RegQueryValueExW(key.get(), c.name, nullptr, &type, nullptr, &size),
                      ERROR_SUCCESS)
                << Utf16ToUtf8(c.name);
            EXPECT_EQ(type, c.type);
            EXPECT_EQ(size, c.data.size());
            std::vector<BYTE> data;
            ASSERT_EQ(GetBytes(key.get(), c.name, &type, &data), ERROR_SUCCESS);
            EXPECT_EQ(data, c.data) << Utf16ToUtf8(c.name);
        }
        ReopenDatabase();
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Values", 0, KEY_READ, key.out()),
                  ERROR_SUCCESS);
    }
    // A null name is the default value.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key.get(), nullptr, nullptr, nullptr, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 16u);
}

TEST_F(RegistryTest, QueryAnswersSizesShortBuffersAndMissingValues) {
    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Q"));
    ASSERT_EQ(SetText(key.get(), u"Name", u"hello"), ERROR_SUCCESS);  // 12 bytes

    BYTE buffer[16];
    std::memset(buffer, 0xCC, sizeof buffer);
    DWORD type = 0;
    DWORD size = 11;
    EXPECT_EQ(RegQueryValueExW(key.get(), u"Name", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(buffer[0], 0xCC) << "nothing is copied into a short buffer";

    size = 12;
    EXPECT_EQ(RegQueryValueExW(key.get(), u"Name", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer)), u"hello");

    // Neither data nor size: an existence test.
    EXPECT_EQ(RegQueryValueExW(key.get(), u"Name", nullptr, &type, nullptr, nullptr),
              ERROR_SUCCESS);

    type = 99;
    size = 99;
    EXPECT_EQ(RegQueryValueExW(key.get(), u"Missing", nullptr, &type, buffer, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(key.get(), u"Name", nullptr, nullptr, buffer, nullptr),
              ERROR_INVALID_PARAMETER);
    DWORD reserved = 0;
    EXPECT_EQ(RegQueryValueExW(key.get(), u"Name", &reserved, nullptr, nullptr, &size),
              ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheCaseTheyWereMadeWith) {
    UniqueKey app(CreateKey(HKEY_CURRENT_USER, u"Software\\MyApp"));
    UniqueKey same(CreateKey(HKEY_CURRENT_USER, u"SOFTWARE\\myapp"));
    ASSERT_EQ(SetText(app.get(), u"Volume", u"1"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(same.get(), u"VOLUME", u"2"), ERROR_SUCCESS);

    EXPECT_EQ(ValueNames(app.get()), std::vector<std::u16string>{u"Volume"});
    std::vector<BYTE> data;
    DWORD type = 0;
    ASSERT_EQ(GetBytes(app.get(), u"volume", &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(data, UnitBytes(std::u16string_view(u"2", 2)));

    UniqueKey software(CreateKey(HKEY_CURRENT_USER, u"software"));
    EXPECT_EQ(SubkeyNames(software.get()), std::vector<std::u16string>{u"MyApp"});
    EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER), std::vector<std::u16string>{u"Software"});

    // Beyond ASCII: simple upper-casing, so "ß" is not "SS".
    ASSERT_EQ(SetText(app.get(), u"\u00C4rger", u"x"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(app.get(), u"\u00E4RGER", nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(SetText(app.get(), u"Stra\u00DFe", u"x"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(app.get(), u"STRASSE", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, EnumerationOrder) {
    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Order"));
    for (const WCHAR* name : {u"zeta", u"Alpha", u"mid"}) {
        ASSERT_EQ(SetText(key.get(), name, u"v"), ERROR_SUCCESS);
    }
    // Setting again keeps the place; deleting closes the gap.
    ASSERT_EQ(SetText(key.get(), u"ZETA", u"w"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(key.get(), u"alpha"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key.get(), u"alpha", u"v"), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key.get()), (std::vector<std::u16string>{u"zeta", u"mid", u"alpha"}));

    // Subkeys by their upper-cased names, so "_x" comes after the letters.
    for (const WCHAR* name : {u"gamma", u"_x", u"Beta", u"alpha", u"\u00E9t\u00E9"}) {
        UniqueKey(CreateKey(key.get(), name));
    }
    EXPECT_EQ(SubkeyNames(key.get()),
              (std::vector<std::u16string>{u"alpha", u"Beta", u"gamma", u"_x", u"\u00E9t\u00E9"}));
}

// Walking the entries of a wide key, up or down, takes a bounded amount of work per entry: the
// whole walk is linear in the number of entries. Stepping past the entries before each one
// instead fails the bound within the first thousand steps either way.
TEST_F(RegistryTest, WalkingAWideKeyCostsTheSameForEveryEntry) {
    constexpr DWORD kEntries = 3000;
    // Walks down start at the far end, where finding an entry from the first costs the most.
    constexpr DWORD kStepsDown = 300;
    // Far above what one call takes, far below what stepping past the entries before takes.
    constexpr std::uint64_t kWorkPerEntry = 400;
    auto entryName = [](DWORD i) { return u"E" + Utf8ToUtf16(std::to_string(100000 + i)); };
    UniqueKey values(CreateKey(HKEY_CURRENT_USER, u"WideValues"));
    UniqueKey subkeys(CreateKey(HKEY_CURRENT_USER, u"WideKeys"));
    for (DWORD i = 0; i < kEntries; ++i) {
        ASSERT_EQ(SetBytes(values.get(), entryName(i).c_str(), REG_DWORD, NumberBytes(i)),
                  ERROR_SUCCESS);
        UniqueKey(CreateKey(subkeys.get(), entryName(i)));
    }

    using Enumerate = std::function<LSTATUS(DWORD index, std::u16string * name)>;
    const Enumerate enumerateValues = [&](DWORD index, std::u16string* name) {
        WCHAR buffer[32];
        DWORD length = std::size(buffer);
        DWORD data = 0;
        DWORD size = sizeof data;
        const LSTATUS error = RegEnumValueW(values.get(), index, buffer, &length, nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(&data), &size);
        *name = std::u16string(buffer, error == ERROR_SUCCESS ? length : 0);
        EXPECT_EQ(data, error == ERROR_SUCCESS ? index : 0);
        return error;
    };
    const Enumerate enumerateSubkeys = [&](DWORD index, std::u16string* name) {
        WCHAR buffer[32];
        DWORD length = std::size(buffer);
        const LSTATUS error = RegEnumKeyExW(subkeys.get(), index, buffer, &length, nullptr, nullptr,
                                            nullptr, nullptr);
        *name = std::u16string(buffer, error == ERROR_SUCCESS ? length : 0);
        return error;
    };
    const struct {
        const char* walk;
        const Enumerate& enumerate;
        bool down;
        DWORD steps;
    } walks[] = {
        {"values up", enumerateValues, false, kEntries},
        {"values down", enumerateValues, true, kStepsDown},
        {"subkeys up", enumerateSubkeys, false, kEntries},
        {"subkeys down", enumerateSubkeys, true, kStepsDown},
    };
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.walk);
        const std::uint64_t before = DatabaseWork();
        for (DWORD step = 0; step < walk.steps; ++step) {
            const DWORD index = walk.down ? kEntries - 1 - step : step;
            std::u16string name;
            ASSERT_EQ(walk.enumerate(index, &name), ERROR_SUCCESS) << index;
            ASSERT_EQ(name, entryName(index));
            ASSERT_LE(DatabaseWork() - before, kWorkPerEntry * (step + 1)) << "at step " << step;
        }
        std::u16string name;
        EXPECT_EQ(walk.enumerate(kEntries, &name), ERROR_NO_MORE_ITEMS);
    }
}

TEST_F(RegistryTest, EnumerationReportsBuffersThatAreTooSmall) {
    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Small"));
    ASSERT_EQ(SetText(key.get(), u"Four", u"abc"), ERROR_SUCCESS);
    UniqueKey(CreateKey(key.get(), u"Sub"));

    WCHAR name[8];
    DWORD length = 4;  // "Four" needs 5 with its NUL
    EXPECT_EQ(RegEnumValueW(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    length = 5;
    BYTE data[8];
    DWORD size = 7;  // the text needs 8
    DWORD type = 0;
    EXPECT_EQ(RegEnumValueW(key.get(), 0, name, &length, nullptr, &type, data, &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    length = 5;
    EXPECT_EQ(RegEnumValueW(key.get(), 0, name, &length, nullptr, &type, data, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::u16string(name), u"Four");
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(data)), u"abc");

    length = 3;
    EXPECT_EQ(RegEnumKeyExW(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    length = 8;
    EXPECT_EQ(RegEnumKeyExW(key.get(), 1, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegEnumValueW(key.get(), 0, nullptr, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, QueryInfoCountsAndMeasures) {
    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Info"));
    UniqueKey(CreateKey(key.get(), u"ab"));
    UniqueKey(CreateKey(key.get(), u"abcdef"));
    UniqueKey(CreateKey(key.get(), u"abcdef\\deeper\\below"));
    ASSERT_EQ(SetText(key.get(), u"Seven77", u"x"), ERROR_SUCCESS);
    ASSERT_EQ(SetBytes(key.get(), u"Blob", REG_BINARY, std::vector<BYTE>(100)), ERROR_SUCCESS);

    DWORD subkeys = 0, longestSubkey = 0, values = 0, longestName = 0, largestData = 0;
    DWORD classLength = 5, maxClass = 5, security = 5;
    WCHAR keyClass[5] = {u'#'};
    FILETIME time{1, 1};
    ASSERT_EQ(RegQueryInfoKeyW(key.get(), keyClass, &classLength, nullptr, &subkeys, &longestSubkey,
                               &maxClass, &values, &longestName, &largestData, &security, &time),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 2u);
    EXPECT_EQ(longestSubkey, 6u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(longestName, 7u);
    EXPECT_EQ(largestData, 100u);
    EXPECT_EQ(classLength, 0u);
    EXPECT_EQ(keyClass[0], u'\0');
    EXPECT_EQ(maxClass, 0u);
    EXPECT_EQ(security, 0u);
    EXPECT_EQ(time.dwLowDateTime, 0u);

    UniqueKey empty(CreateKey(HKEY_CURRENT_USER, u"Info\\ab"));
    ASSERT_EQ(RegQueryInfoKeyW(empty.get(), nullptr, nullptr, nullptr, &subkeys, &longestSubkey,
                               nullptr, &values, &longestName, &largestData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys + longestSubkey + values + longestName + largestData, 0u);
}

TEST_F(RegistryTest, DeletingValuesKeysAndTrees) {
    UniqueKey top(CreateKey(HKEY_CURRENT_USER, u"Top"));
    UniqueKey leaf(CreateKey(top.get(), u"Middle\\Leaf"));
    ASSERT_EQ(SetText(leaf.get(), u"v", u"x"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(top.get(), u"own", u"x"), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteValueW(top.get(), u"missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(top.get(), u"Middle"), ERROR_ACCESS_DENIED) << "it has a subkey";
    EXPECT_EQ(RegDeleteKeyW(top.get(), u"Nothing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(top.get(), nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED) << "a root stays";

    ASSERT_EQ(RegDeleteKeyW(top.get(), u"middle\\leaf"), ERROR_SUCCESS);
    // A handle outlives its key, and then answers for the deletion, also once a key of the same
    // name exists again.
    EXPECT_EQ(RegQueryValueExW(leaf.get(), u"v", nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    UniqueKey(CreateKey(top.get(), u"Middle\\Leaf"));
    EXPECT_EQ(SetText(leaf.get(), u"v", u"x"), ERROR_KEY_DELETED);
    HKEY below = nullptr;
    EXPECT_EQ(RegCreateKeyExW(leaf.get(), u"x", 0, nullptr, 0, KEY_READ, nullptr, &below, nullptr),
              ERROR_KEY_DELETED);

    // A tree goes with everything below it.
    UniqueKey(CreateKey(top.get(), u"Middle\\Other\\Deep"));
    ASSERT_EQ(RegDeleteTreeW(top.get(), u"Middle"), ERROR_SUCCESS);
    EXPECT_EQ(DumpTree(top.get()), "own = REG_SZ \"x\"\n");
    EXPECT_EQ(RegDeleteTreeW(top.get(), u"Middle"), ERROR_FILE_NOT_FOUND);

    // Without a subkey the key is emptied and stays.
    UniqueKey(CreateKey(top.get(), u"A\\B"));
    ASSERT_EQ(RegDeleteTreeW(top.get(), nullptr), ERROR_SUCCESS);
    EXPECT_EQ(DumpTree(top.get()), "");
    EXPECT_EQ(SetText(top.get(), u"again", u"x"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, NoRootCanBeDeletedByAnyCallThroughAnyHandle) {
    const struct {
        HKEY root;
        const char* name;
    } roots[] = {
        {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},     {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
        {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},   {HKEY_USERS, "HKEY_USERS"},
        {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
    };
    for (const auto& [root, name] : roots) {
        SCOPED_TRACE(name);
        ASSERT_EQ(SetText(root, u"v", u"x"), ERROR_SUCCESS);
        UniqueKey opened;
        ASSERT_EQ(RegOpenKeyExW(root, u"", 0, KEY_ALL_ACCESS, opened.out()), ERROR_SUCCESS);
        // First without subkeys, which would refuse a plain delete on their own.
        for (const bool withSubkey : {false, true}) {
            if (withSubkey) {
                UniqueKey(CreateKey(root, u"Sub"));
            }
            for (HKEY handle : {root, opened.get()}) {
                for (const WCHAR* path : {u"", u"\\"}) {
                    EXPECT_EQ(RegDeleteKeyW(handle, path), ERROR_ACCESS_DENIED);
                    EXPECT_EQ(RegDeleteTreeW(handle, path), ERROR_ACCESS_DENIED);
                }
            }
            EXPECT_EQ(DumpTree(root),
                      withSubkey ? "v = REG_SZ \"x\"\nSub\\\n" : "v = REG_SZ \"x\"\n");
        }
    }
}

TEST_F(RegistryTest, EachCallNeedsItsRightOnTheHandle) {
    UniqueKey(CreateKey(HKEY_CURRENT_USER, u"Rights\\Existing"));
    const WCHAR* const path = u"Rights";
    struct Case {
        REGSAM access;
        bool canRead;
        bool canWrite;
        bool canEnumerateKeys;
        bool canCreateKeys;
    };
    const Case cases[] = {
        {KEY_READ, true, false, true, false},
        {KEY_WRITE, false, true, false, true},
        {KEY_QUERY_VALUE, true, false, false, false},
        {KEY_SET_VALUE, false, true, false, false},
        {KEY_ALL_ACCESS, true, true, true, true},
        {KEY_READ | KEY_WOW64_64KEY, true, false, true, false},
    };
    auto expected = [](bool allowed, LSTATUS success) {
        return allowed ? success : static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.access);
        UniqueKey key;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, c.access, key.out()), ERROR_SUCCESS);
        EXPECT_EQ(SetText(key.get(), u"v", u"x"), expected(c.canWrite, ERROR_SUCCESS));
        EXPECT_EQ(RegQueryValueExW(key.get(), u"none", nullptr, nullptr, nullptr, nullptr),
                  expected(c.canRead, ERROR_FILE_NOT_FOUND));
        DWORD values = 0;
        EXPECT_EQ(RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   &values, nullptr, nullptr, nullptr, nullptr),
                  expected(c.canRead, ERROR_SUCCESS));
        WCHAR name[16];
        DWORD length = 16;
        EXPECT_EQ(RegEnumKeyExW(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr),
                  expected(c.canEnumerateKeys, ERROR_SUCCESS));
        EXPECT_EQ(RegDeleteValueW(key.get(), u"none"), expected(c.canWrite, ERROR_FILE_NOT_FOUND));
        UniqueKey sub;
        EXPECT_EQ(RegCreateKeyExW(key.get(), u"New", 0, nullptr, 0, KEY_READ, nullptr, sub.out(),
                                  nullptr),
                  expected(c.canCreateKeys, ERROR_SUCCESS));
        // Opening what exists needs no right on the parent.
        EXPECT_EQ(RegCreateKeyExW(key.get(), u"Existing", 0, nullptr, 0, KEY_READ, nullptr,
                                  sub.out(), nullptr),
                  ERROR_SUCCESS);
        RegDeleteKeyW(HKEY_CURRENT_USER, u"Rights\\New");
    }
}

TEST_F(RegistryTest, AReadOnlyRootCanBeReadButNotChanged) {
    UniqueKey(CreateKey(HKEY_LOCAL_MACHINE, u"Software\\Vendor"));
    ASSERT_EQ(SetText(HKEY_LOCAL_MACHINE, u"RootValue", u"x"), ERROR_SUCCESS);
    SetRootReadOnly(HKEY_LOCAL_MACHINE, true);

    UniqueKey key;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Vendor", 0, KEY_ALL_ACCESS, key.out()),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(key.get(), nullptr);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Vendor", 0, nullptr, 0, KEY_WRITE,
                              nullptr, key.out(), nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\New", 0, nullptr, 0, KEY_READ,
                              nullptr, key.out(), nullptr),
              ERROR_ACCESS_DENIED)
        << "making a key is a change";
    EXPECT_EQ(SetText(HKEY_LOCAL_MACHINE, u"RootValue", u"y"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Vendor"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software"), ERROR_ACCESS_DENIED);

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Vendor", 0, nullptr, 0, KEY_READ,
                              nullptr, key.out(), &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(
        RegQueryValueExW(HKEY_LOCAL_MACHINE, u"RootValue", nullptr, nullptr, nullptr, nullptr),
        ERROR_SUCCESS);
    // Other roots stay writable.
    EXPECT_EQ(SetText(HKEY_CURRENT_USER, u"v", u"x"), ERROR_SUCCESS);

    SetRootReadOnly(HKEY_LOCAL_MACHINE, false);
    EXPECT_EQ(SetText(HKEY_LOCAL_MACHINE, u"RootValue", u"y"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, CreateOpensWhatExistsAndReportsWhichItDid) {
    DWORD disposition = 0;
    UniqueKey first;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"A\\B\\C", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, first.out(), &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    UniqueKey second;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"a\\b\\c\\", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, second.out(), &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_NE(first.get(), second.get()) << "each open is a handle of its own";
    ASSERT_EQ(SetText(first.get(), u"v", u"x"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(second.get(), u"v", nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);

    // An empty path: a new handle to the key itself.
    UniqueKey itself;
    ASSERT_EQ(RegOpenKeyExW(first.get(), u"", 0, KEY_READ, itself.out()), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(itself.get(), u"v", nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(first.get(), nullptr, 0, KEY_READ, itself.out()), ERROR_SUCCESS);

    UniqueKey missing;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"A\\Nope", 0, KEY_READ, missing.out()),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing.get(), nullptr);
}

TEST_F(RegistryTest, RefusesMalformedArgumentsAndSizesPastTheLimits) {
    const std::u16string longest(kMaxKeyNameLength, u'k');
    const std::u16string tooLong(kMaxKeyNameLength + 1, u'k');
    const struct {
        std::u16string path;
        LSTATUS expected;
    } paths[] = {
        {u"a\\\\b", ERROR_INVALID_PARAMETER},
        {u"\\a", ERROR_INVALID_PARAMETER},
        {u"a\\\\", ERROR_INVALID_PARAMETER},
        {u"a\\", ERROR_SUCCESS},
        {longest, ERROR_SUCCESS},
        {u"x\\" + tooLong, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : paths) {
        UniqueKey key;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, c.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, key.out(), nullptr),
                  c.expected)
            << Utf16ToUtf8(c.path);
    }
    EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER), (std::vector<std::u16string>{u"a", longest}))
        << "a refused path makes no key";

    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Limits"));
    const std::u16string longestName(kMaxValueNameLength, u'n');
    const std::u16string tooLongName(kMaxValueNameLength + 1, u'n');
    EXPECT_EQ(SetText(key.get(), longestName.c_str(), u"x"), ERROR_SUCCESS);
    EXPECT_EQ(SetText(key.get(), tooLongName.c_str(), u"x"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetBytes(key.get(), u"max", REG_BINARY, std::vector<BYTE>(kMaxValueDataSize, 1)),
              ERROR_SUCCESS);
    EXPECT_EQ(SetBytes(key.get(), u"over", REG_BINARY, std::vector<BYTE>(kMaxValueDataSize + 1, 1)),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key.get(), u"null", 0, REG_BINARY, nullptr, 4),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key.get(), u"null", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);

    UniqueKey other;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"V", 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, other.out(), nullptr),
              ERROR_CALL_NOT_IMPLEMENTED);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, nullptr, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              other.out(), nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"V", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, HandlesThatNameNoOpenKeyFailCleanly) {
    HKEY key = CreateKey(HKEY_CURRENT_USER, u"H");
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    EXPECT_EQ(SetText(HKEY_CURRENT_USER, u"still", u"usable"), ERROR_SUCCESS);

    // A wait on a key is refused, not attempted.
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(key), 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(HKEY_CURRENT_USER), 0), WAIT_FAILED);

    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetText(key, u"v", u"x"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegFlushKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetText(nullptr, u"v", u"x"), ERROR_INVALID_HANDLE);
    UniqueKey none;
    EXPECT_EQ(RegOpenKeyExW(nullptr, u"Software", 0, KEY_READ, none.out()), ERROR_INVALID_HANDLE);

    // Another kind of object is not a key, and RegCloseKey leaves it alone.
    const HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(SetText(reinterpret_cast<HKEY>(event), u"v", u"x"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(event)), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST_F(RegistryTest, TheDatabaseFilesArePrivateAndFlushWritesTheLogIntoTheFile) {
    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"F"));
    ASSERT_EQ(SetText(key.get(), u"v", u"x"), ERROR_SUCCESS);

    const std::string file = DatabaseFilePath();
    EXPECT_EQ(file, (home() / "registry.db").string());
    for (const std::string& path : {file, file + "-wal", file + "-shm"}) {
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }

    // A flush copies the log into the database file: a copy of that file alone holds the value
    // afterwards, and did not before.
    EXPECT_NE(ValuesInDatabaseFileAlone(), 1);
    EXPECT_EQ(RegFlushKey(key.get()), ERROR_SUCCESS);
    EXPECT_EQ(ValuesInDatabaseFileAlone(), 1);
    EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(RegistryTest, DatabaseFailuresSurfaceAsWin32ErrorsAndChangeNothing) {
    const struct {
        int code;
        LSTATUS expected;
    } cases[] = {
        {SQLITE_IOERR, ERROR_REGISTRY_IO_FAILED},
        {SQLITE_FULL, ERROR_REGISTRY_IO_FAILED},
        {SQLITE_NOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {SQLITE_READONLY, ERROR_ACCESS_DENIED},
    };
    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Faults"));
    ASSERT_EQ(SetText(key.get(), u"v", u"old"), ERROR_SUCCESS);
    const std::string before = DumpTree(HKEY_CURRENT_USER);
    for (const auto& c : cases) {
        // A failure at every step of the write in turn, until the write has too few steps to
        // reach it.
        bool reachedTheEnd = false;
        for (int skip = 0; skip < 20 && !reachedTheEnd; ++skip) {
            InjectDatabaseFailure(c.code, skip);
            const LSTATUS result = SetText(key.get(), u"v", u"new");
            if (result == ERROR_SUCCESS) {
                reachedTheEnd = true;
                InjectDatabaseFailure(SQLITE_OK, -1);
                ASSERT_EQ(SetText(key.get(), u"v", u"old"), ERROR_SUCCESS);
                continue;
            }
            EXPECT_EQ(result, c.expected) << "code " << c.code << ", step " << skip;
            EXPECT_EQ(DumpTree(HKEY_CURRENT_USER), before)
                << "code " << c.code << ", step " << skip;
        }
        EXPECT_TRUE(reachedTheEnd);
    }
    // Another process's write, met at any of the write's four steps (begin, check the key,
    // write, commit), is waited out: the call runs again.
    for (int skip = 0; skip < 4; ++skip) {
        InjectDatabaseFailure(SQLITE_BUSY, skip);
        const std::u16string text = u"after a wait " + Utf8ToUtf16(std::to_string(skip));
        ASSERT_EQ(SetText(key.get(), u"v", text), ERROR_SUCCESS) << "step " << skip;
        std::vector<BYTE> data;
        DWORD type = 0;
        ASSERT_EQ(GetBytes(key.get(), u"v", &type, &data), ERROR_SUCCESS);
        EXPECT_EQ(data, UnitBytes(std::u16string_view(text.c_str(), text.size() + 1)));
    }
    InjectDatabaseFailure(SQLITE_OK, -1);
    // Reads fail the same way.
    InjectDatabaseFailure(SQLITE_IOERR, 0);
    EXPECT_EQ(RegQueryValueExW(key.get(), u"v", nullptr, nullptr, nullptr, nullptr),
              ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(RegQueryValueExW(key.get(), u"v", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ADamagedAnswerClosesTheConnectionAndTheNextCallStartsAgain) {
    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Damage"));
    ASSERT_EQ(SetText(key.get(), u"v", u"kept"), ERROR_SUCCESS);
    InjectDatabaseFailure(SQLITE_CORRUPT, 0);
    EXPECT_EQ(SetText(key.get(), u"v", u"lost"), ERROR_BADDB);

    // The file itself is sound, so it is opened again as it is; keys found before belong to the
    // old connection.
    EXPECT_EQ(SetText(key.get(), u"v", u"x"), ERROR_KEY_DELETED);
    UniqueKey again(CreateKey(HKEY_CURRENT_USER, u"Damage"));
    std::vector<BYTE> data;
    DWORD type = 0;
    ASSERT_EQ(GetBytes(again.get(), u"v", &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(data, UnitBytes(std::u16string_view(u"kept", 5)));
    EXPECT_FALSE(std::filesystem::exists(home() / "registry.db.corrupt-1"));
}

TEST_F(RegistryTest, DumpShowsTheTree) {
    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Dump"));
    ASSERT_EQ(SetText(key.get(), nullptr, u"Default"), ERROR_SUCCESS);
    ASSERT_EQ(SetBytes(key.get(), u"Count", REG_DWORD, NumberBytes<DWORD>(5)), ERROR_SUCCESS);
    ASSERT_EQ(SetBytes(key.get(), u"Time", REG_QWORD, NumberBytes<ULONGLONG>(1ull << 40)),
              ERROR_SUCCESS);
    ASSERT_EQ(SetBytes(key.get(), u"List", REG_MULTI_SZ,
                       UnitBytes(std::u16string_view(u"a\0b\u00E9\0", 6))),
              ERROR_SUCCESS);
    UniqueKey sub(CreateKey(key.get(), u"Sub\\Deeper"));
    ASSERT_EQ(SetBytes(sub.get(), u"Raw", REG_BINARY, {0x01, 0xFF}), ERROR_SUCCESS);
    ASSERT_EQ(SetText(sub.get(), u"Path", u"%TEMP%", REG_EXPAND_SZ), ERROR_SUCCESS);

    EXPECT_EQ(DumpTree(HKEY_CURRENT_USER),
              "Dump\\\n"
              "  @ = REG_SZ \"Default\"\n"
              "  Count = REG_DWORD 0x00000005\n"
              "  Time = REG_QWORD 0x0000010000000000\n"
              "  List = REG_MULTI_SZ \"a\", \"b\xC3\xA9\"\n"
              "  Sub\\\n"
              "    Deeper\\\n"
              "      Raw = REG_BINARY 01 ff\n"
              "      Path = REG_EXPAND_SZ \"%TEMP%\"\n");
}

TEST_F(RegistryTest, ResetEmptiesEveryRoot) {
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS,
                      HKEY_CURRENT_CONFIG}) {
        UniqueKey(CreateKey(root, u"Something"));
        ASSERT_EQ(SetText(root, u"v", u"x"), ERROR_SUCCESS);
    }
    SetRootReadOnly(HKEY_USERS, true);
    ASSERT_EQ(ResetToEmptyDatabase(), ERROR_SUCCESS);
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS,
                      HKEY_CURRENT_CONFIG}) {
        EXPECT_EQ(DumpTree(root), "");
    }
    EXPECT_EQ(SetText(HKEY_USERS, u"v", u"x"), ERROR_SUCCESS) << "writable again";
}

}  // namespace
}  // namespace registry_testing
