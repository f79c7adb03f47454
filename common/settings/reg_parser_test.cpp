#include "common/settings/reg_parser.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/guid_text.h"
#include "platform/environment/environment_test_support.h"
#include "platform/registry/registry_test_fixture.h"
#include "platform/registry/registry_testing.h"
#include "platform/text/convert.h"

namespace {

using haldor::environment::testing::ScopedVariable;
using registry_testing::DumpTree;
using registry_testing::UniqueKey;

constexpr HRESULT kAccessDenied = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
constexpr HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
constexpr GUID kGuid = {
    0xF5078F33, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};
constexpr GUID kOtherGuid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};

class RegParserTest : public registry_testing::RegistryTest {
protected:
    // A store on HKEY_CURRENT_USER\Store.
    void SetUp() override {
        RegistryTest::SetUp();
        ASSERT_EQ(store_.Open(HKEY_CURRENT_USER, u"Store", KEY_ALL_ACCESS), S_OK);
    }

    // The store's key as the registry holds it.
    static std::string StoreDump() {
        UniqueKey key;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Store", 0, KEY_READ, key.out()),
                  ERROR_SUCCESS);
        return DumpTree(key.get());
    }

    static void SetRaw(const WCHAR* name, DWORD type, const std::vector<BYTE>& data) {
        UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Store"));
        ASSERT_EQ(SetBytes(key.get(), name, type, data), ERROR_SUCCESS);
    }

    static void SetRawText(const WCHAR* name, DWORD type, std::u16string_view units) {
        std::vector<BYTE> bytes(units.size() * 2);
        std::memcpy(bytes.data(), units.data(), bytes.size());
        SetRaw(name, type, bytes);
    }

    CJXRegParser store_;
};

TEST_F(RegParserTest, APathWithoutRootStartsWithTheRootsExactName) {
    const struct {
        const WCHAR* path;
        HRESULT expected;
        HKEY root;  // where the probe value lands
        const char* dump;
    } cases[] = {
        {u"HKEY_LOCAL_MACHINE\\Software\\X", S_OK, HKEY_LOCAL_MACHINE,
         "Software\\\n  X\\\n    probe = REG_DWORD 0x00000001\n"},
        {u"HKEY_CURRENT_USER", S_OK, HKEY_CURRENT_USER, "probe = REG_DWORD 0x00000001\n"},
        {u"HKEY_CURRENT_USER\\", S_OK, HKEY_CURRENT_USER, "probe = REG_DWORD 0x00000001\n"},
        {u"HKEY_CLASSES_ROOT\\A\\B", S_OK, HKEY_CLASSES_ROOT,
         "A\\\n  B\\\n    probe = REG_DWORD 0x00000001\n"},
        {u"HKEY_USERS\\U", S_OK, HKEY_USERS, "U\\\n  probe = REG_DWORD 0x00000001\n"},
        {u"HKEY_CURRENT_CONFIG\\C", S_OK, HKEY_CURRENT_CONFIG,
         "C\\\n  probe = REG_DWORD 0x00000001\n"},
        {u"hkey_current_user\\X", E_HANDLE, nullptr, nullptr},
        {u"HKEY_USERSX\\X", E_HANDLE, nullptr, nullptr},
        {u"HKEY_CURRENT_USE\\X", E_HANDLE, nullptr, nullptr},
        {u"Software\\X", E_HANDLE, nullptr, nullptr},
    };
    static_assert(E_HANDLE == HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.path));
        ASSERT_EQ(registry_testing::ResetToEmptyDatabase(), ERROR_SUCCESS);
        HRESULT result = 12345;
        CJXRegParser store(nullptr, c.path, &result, KEY_ALL_ACCESS);
        EXPECT_EQ(result, c.expected);
        if (c.root != nullptr) {
            EXPECT_EQ(store.WriteDword(u"probe", DWORD{1}), S_OK);
            EXPECT_EQ(DumpTree(c.root), c.dump);
        } else {
            EXPECT_EQ(store.WriteDword(u"probe", DWORD{1}), E_UNEXPECTED);
        }
    }
    // With a root given, the path is only a path.
    CJXRegParser below(HKEY_CURRENT_USER, u"HKEY_LOCAL_MACHINE\\Y", nullptr, KEY_ALL_ACCESS);
    ASSERT_EQ(below.WriteDword(u"probe", DWORD{1}), S_OK);
    UniqueKey key;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"HKEY_LOCAL_MACHINE\\Y", 0, KEY_READ, key.out()),
              ERROR_SUCCESS);
}

TEST_F(RegParserTest, OpenOnceOnlyAndNothingWorksWithoutAKey) {
    EXPECT_EQ(store_.Open(HKEY_CURRENT_USER, u"Other", KEY_ALL_ACCESS), E_UNEXPECTED);

    CJXRegParser empty;
    DWORD dword = 7;
    LONG signedDword = 7;
    LONGLONG qword = 7;
    double number = 7;
    GUID guid = kOtherGuid;
    CString text = u"untouched";
    BSTR bstr = nullptr;
    RECT rect{1, 2, 3, 4};
    std::map<CString, CString> values;
    HKEY subkey = nullptr;
    const std::function<HRESULT()> calls[] = {
        [&] { return empty.WriteDword(u"v", DWORD{1}); },
        [&] { return empty.WriteString(u"v", u"x"); },
        [&] { return empty.WriteRect(u"v", rect); },
        [&] { return empty.WriteDouble(u"v", 1.0); },
        [&] { return empty.ReadDwordRaw(u"v", &dword, 1); },
        [&] { return empty.ReadDword(u"v", &signedDword, 1); },
        [&] { return empty.ReadQword(u"v", &qword, 1); },
        [&] { return empty.ReadDouble(u"v", &number, 1); },
        [&] { return empty.ReadGuid(u"v", &guid, GUID_NULL); },
        [&] { return empty.ReadString(u"v", text, u"default"); },
        [&] { return empty.ReadBstr(u"v", &bstr, u"default"); },
        [&] { return empty.ReadRect(u"v", &rect); },
        [&] { return empty.EnumValues(u"v", values); },
        [&] { return empty.DeleteValue(u"v"); },
        [&] { return empty.OpenValueKey(u"a\\v", &subkey, text); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_EQ(calls[i](), E_UNEXPECTED) << "call " << i;
    }
    EXPECT_EQ(dword, 7u);
    EXPECT_EQ(signedDword, 7);
    EXPECT_EQ(qword, 7);
    EXPECT_EQ(number, 7.0);
    EXPECT_EQ(guid, kOtherGuid);
    EXPECT_EQ(text, u"untouched");
    EXPECT_EQ(bstr, nullptr);
    EXPECT_EQ(rect.left, 1);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(DumpTree(HKEY_CURRENT_USER), "Store\\\n") << "and nothing was made";

    ASSERT_EQ(empty.Open(HKEY_CURRENT_USER, u"Later", KEY_ALL_ACCESS), S_OK);
    EXPECT_EQ(empty.WriteDword(u"v", DWORD{1}), S_OK);
}

TEST_F(RegParserTest, EveryTypeHasItsRegistryForm) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.flags = 2;
    placement.showCmd = 3;
    placement.ptMinPosition = {-1, -2};
    placement.ptMaxPosition = {5, 6};
    placement.rcNormalPosition = {10, 20, 300, 400};

    ASSERT_EQ(store_.WriteDword(u"Signed", LONG{-5}), S_OK);
    ASSERT_EQ(store_.WriteDword(u"Flag", TRUE), S_OK);
    ASSERT_EQ(store_.WriteDword(u"Unsigned", DWORD{0xFFFFFFFF}), S_OK);
    ASSERT_EQ(store_.WriteQword(u"Time", LONGLONG{-2}), S_OK);
    ASSERT_EQ(store_.WriteQword(u"Big", ULONGLONG{0x0123456789ABCDEF}), S_OK);
    ASSERT_EQ(store_.WriteString(u"Text", u"h\u00E9llo"), S_OK);
    ASSERT_EQ(store_.WriteGuid(u"Id", kGuid), S_OK);
    ASSERT_EQ(store_.WriteDouble(u"Half", 0.5), S_OK);
    ASSERT_EQ(store_.WriteFloat(u"Tenth", 0.1f), S_OK);
    ASSERT_EQ(store_.WriteSize(u"Size", SIZE{640, -480}), S_OK);
    ASSERT_EQ(store_.WritePoint(u"Point", POINT{-7, 8}), S_OK);
    ASSERT_EQ(store_.WriteRect(u"Win", RECT{1, 2, 3, 4}), S_OK);
    ASSERT_EQ(store_.WriteWindowPlacement(u"Main", placement), S_OK);

    EXPECT_EQ(StoreDump(),
              "Signed = REG_DWORD 0xfffffffb\n"
              "Flag = REG_DWORD 0x00000001\n"
              "Unsigned = REG_DWORD 0xffffffff\n"
              "Time = REG_QWORD 0xfffffffffffffffe\n"
              "Big = REG_QWORD 0x0123456789abcdef\n"
              "Text = REG_SZ \"h\xC3\xA9llo\"\n"
              "Id = REG_SZ \"{F5078F33-C551-11D3-89B9-0000F81FE221}\"\n"
              "Half = REG_SZ \"5.000000000e-01\"\n"
              "Tenth = REG_SZ \"1.000000015e-01\"\n"
              "SizeCX = REG_DWORD 0x00000280\n"
              "SizeCY = REG_DWORD 0xfffffe20\n"
              "PointX = REG_DWORD 0xfffffff9\n"
              "PointY = REG_DWORD 0x00000008\n"
              "WinLeft = REG_DWORD 0x00000001\n"
              "WinTop = REG_DWORD 0x00000002\n"
              "WinRight = REG_DWORD 0x00000003\n"
              "WinBottom = REG_DWORD 0x00000004\n"
              "MainFlags = REG_DWORD 0x00000002\n"
              "MainNormalPosLeft = REG_DWORD 0x0000000a\n"
              "MainNormalPosTop = REG_DWORD 0x00000014\n"
              "MainNormalPosRight = REG_DWORD 0x0000012c\n"
              "MainNormalPosBottom = REG_DWORD 0x00000190\n"
              "MainShowCmd = REG_DWORD 0x00000003\n"
              "MainMaxPosX = REG_DWORD 0x00000005\n"
              "MainMaxPosY = REG_DWORD 0x00000006\n"
              "MainMinPosX = REG_DWORD 0xffffffff\n"
              "MainMinPosY = REG_DWORD 0xfffffffe\n");

    // Texts carry their NUL: 2 x (characters + 1) bytes.
    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Store"));
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueExW(key.get(), u"Half", nullptr, nullptr, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 32u);

    // And each reads back.
    LONG signedDword = 0;
    EXPECT_EQ(store_.ReadDword(u"Signed", &signedDword, 0), S_OK);
    EXPECT_EQ(signedDword, -5);
    BOOL flag = FALSE;
    EXPECT_EQ(store_.ReadDword(u"Flag", &flag, FALSE), S_OK);
    EXPECT_EQ(flag, TRUE);
    DWORD dword = 0;
    EXPECT_EQ(store_.ReadDwordRaw(u"Unsigned", &dword, 0), S_OK);
    EXPECT_EQ(dword, 0xFFFFFFFFu);
    LONGLONG time = 0;
    EXPECT_EQ(store_.ReadQword(u"Time", &time, 0), S_OK);
    EXPECT_EQ(time, -2);
    ULONGLONG big = 0;
    EXPECT_EQ(store_.ReadQwordRaw(u"Big", &big, 0), S_OK);
    EXPECT_EQ(big, 0x0123456789ABCDEFull);
    CString text;
    EXPECT_EQ(store_.ReadString(u"Text", text, nullptr), S_OK);
    EXPECT_EQ(text, u"h\u00E9llo");
    GUID guid = GUID_NULL;
    EXPECT_EQ(store_.ReadGuid(u"Id", &guid, GUID_NULL), S_OK);
    EXPECT_EQ(guid, kGuid);
    double half = 0;
    EXPECT_EQ(store_.ReadDouble(u"Half", &half, 0), S_OK);
    EXPECT_EQ(half, 0.5);
    float tenth = 0;
    EXPECT_EQ(store_.ReadFloat(u"Tenth", &tenth, 0), S_OK);
    EXPECT_EQ(tenth, 0.1f);
    SIZE sizeValue{};
    EXPECT_EQ(store_.ReadSize(u"Size", &sizeValue), S_OK);
    EXPECT_EQ(sizeValue.cx, 640);
    EXPECT_EQ(sizeValue.cy, -480);
    POINT point{};
    EXPECT_EQ(store_.ReadPoint(u"Point", &point), S_OK);
    EXPECT_EQ(point.x, -7);
    EXPECT_EQ(point.y, 8);
    WINDOWPLACEMENT read{};
    read.length = 99;
    EXPECT_EQ(store_.ReadWindowPlacement(u"Main", &read), S_OK);
    placement.length = 99;  // not touched by the read
    EXPECT_EQ(std::memcmp(&read, &placement, sizeof read), 0);
}

TEST_F(RegParserTest, AValueOfAnotherTypeOrSizeGivesTheDefault) {
    SetRaw(u"Qword", REG_QWORD, std::vector<BYTE>(8, 1));
    SetRaw(u"Dword", REG_DWORD, {1, 0, 0, 0});
    SetRaw(u"Short dword", REG_DWORD, {1, 0, 0});
    SetRaw(u"Binary four", REG_BINARY, {1, 0, 0, 0});
    SetRaw(u"Long qword", REG_QWORD, std::vector<BYTE>(9, 1));
    SetRawText(u"Text", REG_SZ, std::u16string_view(u"12", 3));
    const struct {
        const WCHAR* name;
        bool asQword;
        HRESULT expected;
        ULONGLONG value;
    } cases[] = {
        {u"Qword", false, S_FALSE, 77},
        {u"Short dword", false, S_FALSE, 77},
        {u"Binary four", false, S_FALSE, 77},
        {u"Text", false, S_FALSE, 77},
        {u"Missing", false, S_FALSE, 77},
        {u"Dword", false, S_OK, 1},
        {u"Dword", true, S_FALSE, 77},
        {u"Long qword", true, S_FALSE, 77},
        {u"Qword", true, S_OK, 0x0101010101010101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        if (c.asQword) {
            ULONGLONG value = 0;
            EXPECT_EQ(store_.ReadQwordRaw(c.name, &value, 77), c.expected);
            EXPECT_EQ(value, c.value);
        } else {
            DWORD value = 0;
            EXPECT_EQ(store_.ReadDwordRaw(c.name, &value, 77), c.expected);
            EXPECT_EQ(value, c.value);
        }
    }
    // The text readers take only texts.
    CString text;
    EXPECT_EQ(store_.ReadString(u"Dword", text, u"fallback"), S_FALSE);
    EXPECT_EQ(text, u"fallback");
    EXPECT_EQ(store_.ReadString(u"Missing", text, nullptr), S_FALSE);
    EXPECT_EQ(text, u"");
    double number = 0;
    EXPECT_EQ(store_.ReadDouble(u"Dword", &number, 2.5), S_FALSE);
    EXPECT_EQ(number, 2.5);
    GUID guid = GUID_NULL;
    EXPECT_EQ(store_.ReadGuid(u"Missing", &guid, kOtherGuid), S_FALSE);
    EXPECT_EQ(guid, kOtherGuid);
    LONG signedDword = 0;
    EXPECT_EQ(store_.ReadDword(u"Missing", &signedDword, -9), S_FALSE);
    EXPECT_EQ(signedDword, -9);
    LONGLONG signedQword = 0;
    EXPECT_EQ(store_.ReadQword(u"Dword", &signedQword, LLONG_MIN), S_FALSE);
    EXPECT_EQ(signedQword, LLONG_MIN);
}

TEST_F(RegParserTest, TextsReadAsTheRuntimeReadsNumbersAndGuids) {
    const struct {
        std::u16string_view stored;
        double expected;
    } numbers[] = {
        {u"abc", 0.0},
        {u"5.000000000e-01", 0.5},
        {u"  -12.5e1xyz", -125.0},
        {u"+7", 7.0},
        {u"", 0.0},
        {u"3,5", 3.0},
        {u"1e999", HUGE_VAL},
        {u"0x10", 0.0},  // decimal only, as the writer writes
        {u"\u00A0"
         u"5",
         0.0},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(Utf16ToUtf8(c.stored));
        ASSERT_EQ(store_.WriteString(u"Number", std::u16string(c.stored).c_str()), S_OK);
        double value = -1;
        EXPECT_EQ(store_.ReadDouble(u"Number", &value, -1), S_OK);
        EXPECT_EQ(value, c.expected);
        float narrow = -1;
        EXPECT_EQ(store_.ReadFloat(u"Number", &narrow, -1), S_OK);
        EXPECT_EQ(narrow, static_cast<float>(c.expected));
    }
    // A double beyond the float range narrows to infinity.
    ASSERT_EQ(store_.WriteString(u"Number", u"-1e39"), S_OK);
    float narrow = 0;
    EXPECT_EQ(store_.ReadFloat(u"Number", &narrow, 0), S_OK);
    EXPECT_EQ(narrow, -std::numeric_limits<float>::infinity());

    for (const WCHAR* garbage : {u"not a guid", u"", u"F5078F33-C551-11D3-89B9-0000F81FE221"}) {
        ASSERT_EQ(store_.WriteString(u"Id", garbage), S_OK);
        GUID guid = kOtherGuid;
        EXPECT_EQ(store_.ReadGuid(u"Id", &guid, kOtherGuid), S_OK) << Utf16ToUtf8(garbage);
        EXPECT_EQ(guid, GUID_NULL);
    }
}

TEST_F(RegParserTest, ReadStringExpandsOnlyExpandableTextsAndEndsAtTheFirstNul) {
    ScopedVariable tmpdir("TMPDIR", "/var/tmp/studio");
    ScopedVariable temp("TEMP", std::nullopt);
    SetRawText(u"Expandable", REG_EXPAND_SZ, std::u16string_view(u"%TEMP%\\cache", 13));
    SetRawText(u"Plain", REG_SZ, std::u16string_view(u"%TEMP%\\cache", 13));
    SetRawText(u"No NUL", REG_SZ, u"abc");
    SetRaw(u"Odd size", REG_SZ, {'a', 0, 'b', 0, 'c'});
    SetRawText(u"Inner NUL", REG_SZ, std::u16string_view(u"ab\0cd", 6));
    SetRawText(u"Unset variable", REG_EXPAND_SZ, std::u16string_view(u"%HALDOR_NO_SUCH%", 17));
    SetRaw(u"Empty", REG_SZ, {});
    const struct {
        const WCHAR* name;
        const char16_t* expected;
    } cases[] = {
        {u"Expandable", u"/var/tmp/studio\\cache"},
        {u"Plain", u"%TEMP%\\cache"},
        {u"No NUL", u"abc"},
        {u"Odd size", u"ab"},
        {u"Inner NUL", u"ab"},
        {u"Unset variable", u"%HALDOR_NO_SUCH%"},
        {u"Empty", u""},
    };
    for (const auto& c : cases) {
        CString text = u"before";
        EXPECT_EQ(store_.ReadString(c.name, text, u"default"), S_OK) << Utf16ToUtf8(c.name);
        EXPECT_EQ(text, c.expected) << Utf16ToUtf8(c.name);
    }
}

TEST_F(RegParserTest, ReadBstrGivesANewStringAlsoForTheDefault) {
    ASSERT_EQ(store_.WriteString(u"Name", u"value"), S_OK);
    BSTR text = nullptr;
    EXPECT_EQ(store_.ReadBstr(u"Name", &text, u"default"), S_OK);
    EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"value");
    SysFreeString(text);
    text = nullptr;
    EXPECT_EQ(store_.ReadBstr(u"Missing", &text, u"default"), S_OK);
    EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"default");
    SysFreeString(text);
    text = nullptr;
    EXPECT_EQ(store_.ReadBstr(u"Missing", &text, nullptr), S_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 0u);
    SysFreeString(text);
    EXPECT_EQ(store_.ReadBstr(u"Name", nullptr, u"default"), E_POINTER);
}

TEST_F(RegParserTest, ANameWithAPathUsesASubkeyMadeEvenForReading) {
    DWORD value = 0;
    EXPECT_EQ(store_.ReadDwordRaw(u"Sub\\Name", &value, 7), S_FALSE);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(StoreDump(), "Sub\\\n");

    ASSERT_EQ(store_.WriteString(u"Deep\\er\\Name", u"x"), S_OK);
    EXPECT_EQ(StoreDump(), "Deep\\\n  er\\\n    Name = REG_SZ \"x\"\nSub\\\n");
    CString text;
    EXPECT_EQ(store_.ReadString(u"deep\\ER\\name", text, nullptr), S_OK);
    EXPECT_EQ(text, u"x");
    EXPECT_EQ(store_.DeleteValue(u"Deep\\er\\Name"), S_OK);
    EXPECT_EQ(store_.DeleteValue(u"Deep\\er\\Name"), kNotFound);

    // A store that may only read cannot make the subkey, and the read says so.
    HRESULT result = E_FAIL;
    CJXRegParser readOnly(HKEY_CURRENT_USER, u"Store", &result, KEY_READ);
    ASSERT_EQ(result, S_OK);
    value = 5;
    EXPECT_EQ(readOnly.ReadDwordRaw(u"Other\\Name", &value, 7), kAccessDenied);
    EXPECT_EQ(value, 5u) << "an error leaves the output alone";
    LONG signedValue = 5;
    EXPECT_EQ(readOnly.ReadDword(u"Other\\Name", &signedValue, 7), kAccessDenied);
    EXPECT_EQ(signedValue, 5);
    EXPECT_EQ(readOnly.WriteDword(u"Direct", DWORD{1}), kAccessDenied);
    EXPECT_EQ(readOnly.ReadDwordRaw(u"Missing", &value, 7), S_FALSE) << "no subkey, no problem";
    EXPECT_EQ(value, 7u);
    // An existing subkey is opened with all rights, as for any store.
    EXPECT_EQ(readOnly.ReadDwordRaw(u"Sub\\Name", &value, 8), S_FALSE);
    EXPECT_EQ(value, 8u);
}

TEST_F(RegParserTest, CompositeReadsStopAtTheFirstMissingPart) {
    ASSERT_EQ(store_.WriteDword(u"WinLeft", LONG{5}), S_OK);
    RECT rect{11, 22, 33, 44};
    EXPECT_EQ(store_.ReadRect(u"Win", &rect), S_FALSE);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 33);
    EXPECT_EQ(rect.bottom, 44);

    ASSERT_EQ(store_.WriteDword(u"MainFlags", DWORD{1}), S_OK);
    ASSERT_EQ(store_.WriteRect(u"MainNormalPos", RECT{1, 2, 3, 4}), S_OK);
    WINDOWPLACEMENT placement{};
    placement.length = 44;
    placement.showCmd = 9;
    placement.ptMaxPosition = {9, 9};
    EXPECT_EQ(store_.ReadWindowPlacement(u"Main", &placement), S_FALSE);
    EXPECT_EQ(placement.flags, 1u);
    EXPECT_EQ(placement.rcNormalPosition.bottom, 4);
    EXPECT_EQ(placement.showCmd, 0u);
    EXPECT_EQ(placement.ptMaxPosition.x, 9);
    EXPECT_EQ(placement.length, 44u);

    SIZE size{3, 3};
    EXPECT_EQ(store_.ReadSize(u"None", &size), S_FALSE);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 3);
    EXPECT_EQ(store_.ReadSize(nullptr, &size), E_POINTER);
    EXPECT_EQ(store_.WritePoint(nullptr, POINT{}), E_POINTER);
}

// A store whose part writes can be made to fail, to see a composite write stop.
class FailingStore : public CJXRegParser {
public:
    FailingStore() : CJXRegParser(HKEY_CURRENT_USER, u"Store", nullptr, KEY_ALL_ACCESS) {}
    HRESULT WriteDword(const WCHAR* name, LONG value) override {
        if (CString(name) == failingName) {
            return E_OUTOFMEMORY;
        }
        return CJXRegParser::WriteDword(name, value);
    }
    using CJXRegParser::WriteDword;

    CString failingName;
};

TEST_F(RegParserTest, CompositeWritesStopAtTheFirstFailingPart) {
    FailingStore store;
    store.failingName = u"WinRight";
    EXPECT_EQ(store.WriteRect(u"Win", RECT{1, 2, 3, 4}), E_OUTOFMEMORY);
    EXPECT_EQ(StoreDump(), "WinLeft = REG_DWORD 0x00000001\nWinTop = REG_DWORD 0x00000002\n");
}

TEST_F(RegParserTest, EnumValuesTakesEveryValuesBytesAsText) {
    ASSERT_EQ(store_.WriteString(u"Text", u"x"), S_OK);
    ASSERT_EQ(store_.WriteDword(u"Number", DWORD{0x00410042}), S_OK);  // units 'B', 'A'
    SetRaw(u"Odd", REG_BINARY, {'A', 0, 'B'});
    SetRaw(u"Empty", REG_BINARY, {});
    const std::u16string longestName(kMaxValueNameLength, u'n');
    ASSERT_EQ(store_.WriteString(longestName.c_str(), u"long"), S_OK);
    ASSERT_EQ(store_.WriteString(u"Sub\\Inner", u"in"), S_OK);

    std::map<CString, CString> values = {{u"Text", u"old"}, {u"Other", u"stays"}};
    EXPECT_EQ(store_.EnumValues(u"whatever", values), S_OK);
    const std::map<CString, CString> expected = {
        {u"Text", u"x"}, {u"Number", u"BA"},   {u"Odd", u"A"},
        {u"Empty", u""}, {u"Other", u"stays"}, {CString(longestName.c_str()), u"long"},
    };
    EXPECT_EQ(values, expected);

    std::map<CString, CString> inner;
    EXPECT_EQ(store_.EnumValues(u"Sub\\ignored", inner), S_OK);
    EXPECT_EQ(inner, (std::map<CString, CString>{{u"Inner", u"in"}}));
}

TEST_F(RegParserTest, OpenValueKeySplitsAtTheLastBackslash) {
    HKEY subkey = reinterpret_cast<HKEY>(1);
    CString name;
    EXPECT_EQ(store_.OpenValueKey(u"Plain", &subkey, name), S_OK);
    EXPECT_EQ(subkey, nullptr);
    EXPECT_EQ(name, u"Plain");

    EXPECT_EQ(store_.OpenValueKey(u"A\\B\\Value", &subkey, name), S_OK);
    ASSERT_NE(subkey, nullptr);
    EXPECT_EQ(name, u"Value");
    EXPECT_EQ(RegSetValueExW(subkey, name, 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(subkey), ERROR_SUCCESS);
    EXPECT_EQ(StoreDump(), "A\\\n  B\\\n    Value = REG_BINARY\n");

    subkey = nullptr;
    EXPECT_EQ(store_.OpenValueKey(nullptr, &subkey, name), E_POINTER);
    EXPECT_EQ(store_.OpenValueKey(u"A\\\\B\\Value", &subkey, name),
              HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(subkey, nullptr);
    EXPECT_EQ(name, u"Value");
}

TEST_F(RegParserTest, TheDestructorFlushesTheKey) {
    {
        CJXRegParser store(HKEY_CURRENT_USER, u"Flushed", nullptr, KEY_ALL_ACCESS);
        ASSERT_EQ(store.WriteString(u"v", u"x"), S_OK);
        EXPECT_NE(ValuesInDatabaseFileAlone(), 1);
    }
    EXPECT_EQ(ValuesInDatabaseFileAlone(), 1);
}

}  // namespace
