#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/controls/icons.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/file_write.h"
#include "platform/module/elf_notes_test_support.h"
#include "platform/module/library_file_open.h"
#include "platform/module/modules.h"
#include "platform/picture/picture_test_files.h"
#include "platform/picture/resources.h"
#include "platform/picture/version_block_test_support.h"
#include "platform/picture/version_query.h"
#include "platform/text/convert.h"
#include "platform/ui/cursors.h"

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

// A data module's resources come from its file's resource notes: a version resource, read as
// the program's own is, and a cursor with its hot spot; freeing the module takes them away.
TEST_F(DataFileModulesTest, ResourceNotesAreTheModulesResourcesAndCursors) {
    using haldor::module::testing::ResourceNote;
    std::vector<BYTE> cursor{3, 0, 4, 0};  // the hot spot (3, 4), then the picture
    const std::vector<BYTE> red = [] {
        std::vector<BYTE> pixels;
        for (int i = 0; i < 8 * 8; ++i) {
            pixels.insert(pixels.end(), {0, 0, 0xFF, 0xFF});
        }
        return picture_test_files::EncodePng(8, 8, pixels, true);
    }();
    cursor.insert(cursor.end(), red.begin(), red.end());
    std::vector<BYTE> notes = ResourceNote(1, 300, cursor);
    const std::vector<BYTE> version =
        ResourceNote(16, 1, haldor::picture::testing::VersionResource({{u"040904B0", u"7"}}, true));
    notes.insert(notes.end(), version.begin(), version.end());
    const std::vector<BYTE> broken = ResourceNote(1, 301, {1, 0, 1, 0, 'n', 'o'});
    notes.insert(notes.end(), broken.begin(), broken.end());
    const std::vector<BYTE> file = haldor::module::testing::ElfWithNotes(notes);
    const std::u16string path = PathOf("cursors.dll");
    ASSERT_EQ(haldor::files::WriteFileInPlace(
                  path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size())),
              S_OK);

    const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, kDataFile);
    ASSERT_NE(module, nullptr);
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION);
    ASSERT_NE(found, nullptr);
    void* text = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(LockResource(LoadResource(module, found)),
                               u"\\StringFileInfo\\040904B0\\FileVersion", &text, &length));
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(text)), u"7");
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(2), RT_VERSION), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

    const HCURSOR loaded = LoadCursorW(module, MAKEINTRESOURCEW(300));
    ASSERT_NE(loaded, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(loaded, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 4u);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // A cursor whose picture does not decode is no cursor.
    EXPECT_EQ(LoadCursorW(module, MAKEINTRESOURCEW(301)), nullptr);

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(LoadCursorW(module, MAKEINTRESOURCEW(300)), nullptr);
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
}

// Resource notes are read from a file up to 4 MiB of them; a segment of notes that would pass
// that is not read, and the file loads without its resources.
TEST_F(DataFileModulesTest, ResourceNotesAreReadUpToTheirLimitAndNotOneNotePast) {
    constexpr std::size_t kMaxResourceBytes = 4 * 1024 * 1024;
    constexpr std::size_t kNoteFrame = 12 + 8;  // the note's sizes and type, its padded owner
    for (const std::size_t noteBytes : {kMaxResourceBytes, kMaxResourceBytes + 4}) {
        SCOPED_TRACE(noteBytes);
        const std::vector<BYTE> data(noteBytes - kNoteFrame - 4, 0x5A);
        const std::vector<BYTE> note = haldor::module::testing::ResourceNote(10, 7, data);
        ASSERT_EQ(note.size(), noteBytes);
        const std::vector<BYTE> file = haldor::module::testing::ElfWithNotes(note);
        const std::u16string path = PathOf("large.dll");
        ASSERT_EQ(
            haldor::files::WriteFileInPlace(
                path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size())),
            S_OK);
        const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, kDataFile);
        ASSERT_NE(module, nullptr);
        const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(10));
        if (noteBytes <= kMaxResourceBytes) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(SizeofResource(module, found), data.size());
        } else {
            EXPECT_EQ(found, nullptr);
        }
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST_F(DataFileModulesTest, WithoutFlagsItLoadsAsALibrary) {
    const HMODULE ole32 = LoadLibraryExW(u"ole32.dll", nullptr, 0);
    ASSERT_NE(ole32, nullptr);
    EXPECT_EQ(ole32, GetModuleHandleW(u"ole32.dll"));
    EXPECT_TRUE(FreeLibrary(ole32));
}

}  // namespace
