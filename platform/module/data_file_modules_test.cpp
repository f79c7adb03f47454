#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/environment/temporary_folder_test_support.h"
#include "platform/module/library_file_open.h"
#include "platform/module/modules.h"
#include "platform/text/convert.h"

namespace {

constexpr DWORD kDataFile = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;

class DataFileModulesTest : public ::testing::Test {
protected:
    std::u16string PathOf(const char* name) const {
        return Utf8ToUtf16((folder.path() / name).string());
    }
    haldor::testing::TemporaryFolder folder;
};

TEST_F(DataFileModulesTest, ARegularFileLoadsAsItsOwnHandleUntilFreed) {
    std::ofstream(folder.path() / "cursors.dll") << "not a library";
    const std::u16string path = PathOf("cursors.dll");
    const HMODULE first = LoadLibraryExW(path.c_str(), nullptr, kDataFile);
    const HMODULE second = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_TRUE(FreeLibrary(second));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(DataFileModulesTest, WhatIsNoRegularFileOrNoDataLoadIsRefused) {
    std::filesystem::create_directory(folder.path() / "folder");
    std::ofstream(folder.path() / "file") << "x";
    std::ofstream(folder.path() / "huge.dll") << "x";
    std::filesystem::resize_file(folder.path() / "huge.dll",
                                 haldor::module::kMaxLibraryFileBytes + 1);  // sparse
    const std::u16string huge = PathOf("huge.dll");
    const std::u16string missing = PathOf("missing");
    const std::u16string folderPath = PathOf("folder");
    const std::u16string file = PathOf("file");
    const struct {
        const WCHAR* name;
        HANDLE handle;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {missing.c_str(), nullptr, kDataFile, ERROR_MOD_NOT_FOUND},
        {folderPath.c_str(), nullptr, kDataFile, ERROR_MOD_NOT_FOUND},
        {huge.c_str(), nullptr, kDataFile, ERROR_FILE_TOO_LARGE},
        {u"C:\\cursors.dll", nullptr, kDataFile, ERROR_MOD_NOT_FOUND},
        {nullptr, nullptr, kDataFile, ERROR_INVALID_PARAMETER},
        {file.c_str(), nullptr, 0x8, ERROR_INVALID_PARAMETER},
        {file.c_str(), reinterpret_cast<HANDLE>(1), kDataFile, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(LoadLibraryExW(c.name, c.handle, c.flags), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(DataFileModulesTest, WithoutFlagsItLoadsAsALibrary) {
    const HMODULE ole32 = LoadLibraryExW(u"ole32.dll", nullptr, 0);
    ASSERT_NE(ole32, nullptr);
    EXPECT_EQ(ole32, GetModuleHandleW(u"ole32.dll"));
    EXPECT_TRUE(FreeLibrary(ole32));
}

}  // namespace
