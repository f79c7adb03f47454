#include "platform/picture/icon_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <string>
#include <vector>

#include "platform/controls/icon_pixels.h"
#include "platform/controls/icons.h"
#include "platform/files/file_test_support.h"
#include "platform/picture/picture_test_files.h"

namespace {

using haldor::files::testing::ScratchFolder;

void PutLittle(std::string& bytes, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes += static_cast<char>(value >> (8 * i));
    }
}

// An icon file of entries (side, depth, bytes).
struct IconEntry {
    int side;
    int depth;
    std::vector<BYTE> bytes;
};
std::string IconFile(const std::vector<IconEntry>& entries) {
    std::string file;
    PutLittle(file, 0, 2);
    PutLittle(file, 1, 2);
    PutLittle(file, static_cast<uint32_t>(entries.size()), 2);
    uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
    for (const IconEntry& entry : entries) {
        file += static_cast<char>(entry.side == 256 ? 0 : entry.side);
        file += static_cast<char>(entry.side == 256 ? 0 : entry.side);
        file += '\0';
        file += '\0';
        PutLittle(file, 1, 2);
        PutLittle(file, static_cast<uint32_t>(entry.depth), 2);
        PutLittle(file, static_cast<uint32_t>(entry.bytes.size()), 4);
        PutLittle(file, offset, 4);
        offset += static_cast<uint32_t>(entry.bytes.size());
    }
    for (const IconEntry& entry : entries) {
        file.append(entry.bytes.begin(), entry.bytes.end());
    }
    return file;
}

// An icon entry's bitmap: the .bmp's header and rows without the file header, the height
// doubled for the mask that follows.
std::vector<BYTE> EntryBitmap(int side, BYTE blue) {
    std::vector<BYTE> bmp = picture_test_files::EncodeBmp(
        side, side, picture_test_files::SolidPixels(side, side, blue, 0, 0, 255), 32);
    std::vector<BYTE> entry(bmp.begin() + 14, bmp.end());
    const int32_t doubled = side * 2;
    std::memcpy(entry.data() + 8, &doubled, 4);
    entry.resize(entry.size() + static_cast<std::size_t>(side) * 4, 0);  // the mask's rows
    return entry;
}

class IconFilesTest : public ::testing::Test {
protected:
    HICON Load(const std::string& name, const std::string& bytes) {
        ScratchFolder::Write(folder / name, bytes);
        return LoadImageW(nullptr, ScratchFolder::ModelPath(folder / name).c_str(), IMAGE_ICON, 0,
                          0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
    }
    static int SideOf(HICON icon) {
        const auto pixels = haldor::controls::IconPixels(icon);
        return pixels ? pixels->width : -1;
    }
    ScratchFolder folder;
};

TEST_F(IconFilesTest, TheEntryNearestTheDefaultSizeIsUsed) {
    const std::vector<BYTE> png16 = picture_test_files::EncodePng(
        16, 16, picture_test_files::SolidPixels(16, 16, 0, 0, 255, 255), true);
    const std::vector<BYTE> png48 = picture_test_files::EncodePng(
        48, 48, picture_test_files::SolidPixels(48, 48, 0, 0, 255, 255), true);
    HICON icon =
        Load("a.ico", IconFile({{16, 32, png16}, {32, 32, EntryBitmap(32, 200)}, {48, 32, png48}}));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(SideOf(icon), 32);
    DestroyIcon(icon);
    icon = Load("b.ico", IconFile({{16, 32, png16}, {48, 32, png48}}));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(SideOf(icon), 16);
    DestroyIcon(icon);
    // A plain picture file is an icon of its size.
    const std::vector<BYTE> png = picture_test_files::EncodePng(
        24, 24, picture_test_files::SolidPixels(24, 24, 1, 2, 3, 255), false);
    icon = Load("c.png", std::string(png.begin(), png.end()));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(SideOf(icon), 24);
    DestroyIcon(icon);
}

TEST_F(IconFilesTest, WhatIsNoIconIsRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        DWORD error;
    };
    // An entry whose bytes lie beyond the file, and a directory claiming many entries.
    std::string outside = IconFile({{32, 32, {1, 2, 3}}});
    outside[6 + 12] = '\x7F';
    std::string manyEntries = IconFile({});
    manyEntries[4] = manyEntries[5] = '\xFF';
    for (const Case& test : std::vector<Case>{
             {"text.ico", "not an icon", ERROR_INVALID_DATA},
             {"outside.ico", outside, ERROR_INVALID_DATA},
             {"many.ico", manyEntries, ERROR_INVALID_DATA},
             {"big.ico", std::string(kMaxIconFileBytes + 1, 'x'), ERROR_FILE_TOO_LARGE}}) {
        SetLastError(0);
        EXPECT_EQ(Load(test.name, test.bytes), nullptr) << test.name;
        EXPECT_EQ(GetLastError(), test.error) << test.name;
    }
    ASSERT_EQ(mkfifo((folder / "fifo.ico").c_str(), 0600), 0);
    EXPECT_EQ(LoadImageW(nullptr, ScratchFolder::ModelPath(folder / "fifo.ico").c_str(), IMAGE_ICON,
                         0, 0, LR_LOADFROMFILE),
              nullptr);
    EXPECT_EQ(LoadImageW(nullptr, u"x.ico", IMAGE_ICON, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

}  // namespace
