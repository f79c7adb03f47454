#include <gtest/gtest.h>

#include "platform/module/modules.h"
#include "platform/module/modules_testing.h"

namespace {

class LibraryLoadsTest : public ::testing::Test {
protected:
    void SetUp() override { SetLastError(ERROR_SUCCESS); }
    void TearDown() override { module_testing::RestoreSystemLibraries(); }
};

TEST_F(LibraryLoadsTest, LoadsAreCountedAndEachFreeUndoesOne) {
    const int before = module_testing::SystemLibraryLoadCount(u"Shcore.dll");
    HMODULE first = LoadLibraryW(u"Shcore.dll");
    HMODULE second = LoadLibraryW(u"SHCORE.DLL");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first, GetModuleHandleW(u"shcore.dll"));
    EXPECT_EQ(module_testing::SystemLibraryLoadCount(u"Shcore.dll"), before + 2);

    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(module_testing::SystemLibraryLoadCount(u"Shcore.dll"), before + 1);
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ(module_testing::SystemLibraryLoadCount(u"Shcore.dll"), before);
}

TEST_F(LibraryLoadsTest, FreeingMoreThanLoadedFails) {
    HMODULE user32 = LoadLibraryW(u"User32.dll");
    ASSERT_NE(user32, nullptr);
    const int loaded = module_testing::SystemLibraryLoadCount(u"User32.dll");
    for (int i = 0; i < loaded; ++i) {
        ASSERT_TRUE(FreeLibrary(user32));
    }
    EXPECT_FALSE(FreeLibrary(user32));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(module_testing::SystemLibraryLoadCount(u"User32.dll"), 0);
}

TEST_F(LibraryLoadsTest, BadHandlesAreRefused) {
    int notALibrary = 0;
    for (HMODULE handle : {static_cast<HMODULE>(nullptr), static_cast<HMODULE>(&notALibrary)}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(FreeLibrary(handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
}

TEST_F(LibraryLoadsTest, AbsentOrUnknownLibrariesDoNotLoad) {
    const struct {
        const WCHAR* name;
        DWORD error;
    } cases[] = {
        {u"mfplat.dll", ERROR_MOD_NOT_FOUND},  // absent by default
        {u"nosuch.dll", ERROR_MOD_NOT_FOUND},
        {nullptr, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(LoadLibraryW(c.name), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(module_testing::SystemLibraryLoadCount(u"mfplat.dll"), 0);
    EXPECT_EQ(module_testing::SystemLibraryLoadCount(u"nosuch.dll"), -1);
}

TEST_F(LibraryLoadsTest, ALoadedLibraryCanBeFreedAfterItBecomesAbsent) {
    HMODULE shcore = LoadLibraryW(u"Shcore.dll");
    ASSERT_NE(shcore, nullptr);
    ASSERT_TRUE(module_testing::SetSystemLibraryAbsent(u"Shcore.dll", true));
    EXPECT_EQ(GetProcAddress(shcore, "GetDpiForMonitor"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(shcore));
}

TEST_F(LibraryLoadsTest, RestoringPutsBackTheDefaultPresence) {
    ASSERT_TRUE(module_testing::SetSystemLibraryAbsent(u"mfplat.dll", false));
    ASSERT_TRUE(module_testing::SetSystemLibraryAbsent(u"User32.dll", true));
    EXPECT_NE(GetModuleHandleW(u"mfplat.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleW(u"User32.dll"), nullptr);

    module_testing::RestoreSystemLibraries();
    EXPECT_EQ(GetModuleHandleW(u"mfplat.dll"), nullptr);
    EXPECT_NE(GetModuleHandleW(u"User32.dll"), nullptr);
}

}  // namespace
