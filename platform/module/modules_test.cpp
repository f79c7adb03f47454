#include "platform/module/modules.h"

#include <gtest/gtest.h>

#include "platform/com/com_init.h"
#include "platform/com/com_testing.h"
#include "platform/module/modules_testing.h"

namespace {

using CoInitializeExFunction = HRESULT (*)(void*, DWORD);
using CoUninitializeFunction = void (*)();

class ModulesTest : public ::testing::Test {
protected:
    void SetUp() override { SetLastError(ERROR_SUCCESS); }
    void TearDown() override { module_testing::RestoreSystemLibraries(); }
};

TEST_F(ModulesTest, LibraryNamesIgnoreAsciiCase) {
    HMODULE ole32 = GetModuleHandleW(u"ole32.dll");
    ASSERT_NE(ole32, nullptr);
    for (const WCHAR* name : {u"OLE32.DLL", u"Ole32.Dll"}) {
        EXPECT_EQ(GetModuleHandleW(name), ole32);
    }
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

TEST_F(ModulesTest, UnknownLibraries) {
    const struct {
        const WCHAR* name;
        DWORD error;
    } cases[] = {
        {u"nosuch.dll", ERROR_MOD_NOT_FOUND}, {u"ole32.dl", ERROR_MOD_NOT_FOUND},
        {u"ole32.dllx", ERROR_MOD_NOT_FOUND}, {u"", ERROR_MOD_NOT_FOUND},
        {nullptr, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetModuleHandleW(c.name), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(ModulesTest, FindsAndCallsTheComInitialisation) {
    HMODULE ole32 = GetModuleHandleW(u"ole32.dll");
    auto initialize =
        reinterpret_cast<CoInitializeExFunction>(GetProcAddress(ole32, "CoInitializeEx"));
    auto uninitialize =
        reinterpret_cast<CoUninitializeFunction>(GetProcAddress(ole32, "CoUninitialize"));
    ASSERT_NE(initialize, nullptr);
    ASSERT_NE(uninitialize, nullptr);

    EXPECT_EQ(initialize(nullptr, COINIT_DISABLE_OLE1DDE), S_OK);
    EXPECT_EQ(com_testing::ComInitCountOnCurrentThread(), 1u);
    uninitialize();
    EXPECT_EQ(com_testing::ComInitCountOnCurrentThread(), 0u);
}

TEST_F(ModulesTest, MissingFunctions) {
    HMODULE ole32 = GetModuleHandleW(u"ole32.dll");
    int notALibrary = 0;
    const struct {
        const char* what;
        HMODULE module;
        const char* name;
        DWORD error;
    } cases[] = {
        {"unknown function", ole32, "CoCreateNothing", ERROR_PROC_NOT_FOUND},
        {"exported names keep their case", ole32, "coinitializeex", ERROR_PROC_NOT_FOUND},
        {"empty name", ole32, "", ERROR_PROC_NOT_FOUND},
        {"ordinal", ole32, reinterpret_cast<const char*>(1), ERROR_PROC_NOT_FOUND},
        {"null name", ole32, nullptr, ERROR_PROC_NOT_FOUND},
        {"null module", nullptr, "CoInitializeEx", ERROR_INVALID_HANDLE},
        {"stray handle", &notALibrary, "CoInitializeEx", ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetProcAddress(c.module, c.name), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

TEST_F(ModulesTest, FunctionCanBeMadeAbsentAndRestored) {
    HMODULE ole32 = GetModuleHandleW(u"ole32.dll");
    FARPROC present = GetProcAddress(ole32, "CoInitializeEx");
    ASSERT_NE(present, nullptr);

    ASSERT_TRUE(module_testing::SetSystemFunctionAbsent(u"OLE32.dll", "CoInitializeEx", true));
    EXPECT_EQ(GetProcAddress(ole32, "CoInitializeEx"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_NE(GetProcAddress(ole32, "CoUninitialize"), nullptr);  // only that one is gone
    EXPECT_EQ(GetModuleHandleW(u"ole32.dll"), ole32);

    ASSERT_TRUE(module_testing::SetSystemFunctionAbsent(u"ole32.dll", "CoInitializeEx", false));
    EXPECT_EQ(GetProcAddress(ole32, "CoInitializeEx"), present);
}

TEST_F(ModulesTest, LibraryCanBeMadeAbsentAndRestored) {
    HMODULE ole32 = GetModuleHandleW(u"ole32.dll");
    ASSERT_TRUE(module_testing::SetSystemLibraryAbsent(u"ole32.dll", true));
    EXPECT_EQ(GetModuleHandleW(u"ole32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(ole32, "CoUninitialize"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

    module_testing::RestoreSystemLibraries();
    EXPECT_EQ(GetModuleHandleW(u"ole32.dll"), ole32);
    EXPECT_NE(GetProcAddress(ole32, "CoUninitialize"), nullptr);
}

TEST_F(ModulesTest, SwitchesRefuseUnknownNames) {
    EXPECT_FALSE(module_testing::SetSystemLibraryAbsent(u"nosuch.dll", true));
    EXPECT_FALSE(module_testing::SetSystemLibraryAbsent(nullptr, true));
    EXPECT_FALSE(module_testing::SetSystemFunctionAbsent(u"ole32.dll", "Nothing", true));
    EXPECT_FALSE(module_testing::SetSystemFunctionAbsent(u"nosuch.dll", "CoInitializeEx", true));
    EXPECT_FALSE(module_testing::SetSystemFunctionAbsent(u"ole32.dll", nullptr, true));
}

}  // namespace
