#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/imaging/image_drawing.h"
#include "common/imaging/image_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/text/convert.h"

namespace {

// A file path in the test's temporary folder, named after the running test.
class BmpFileTest : public ::testing::Test {
protected:
    std::u16string PathFor(const std::string& name) {
        return Utf8ToUtf16((folder_.path() / name).string());
    }

    static std::vector<BYTE> ReadFile(const std::u16string& path) {
        std::ifstream in(Utf16ToUtf8(path), std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
    }

    static void WriteFile(const std::u16string& path, const std::vector<BYTE>& bytes) {
        std::ofstream out(Utf16ToUtf8(path), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

private:
    haldor::testing::TemporaryFolder folder_;
};

// A 3 x 2 24-bit view whose pixel (x, y) is RGB(x + 1, y + 1, x + y + 1).
void PaintGradient(CImageDrawing& view) {
    for (LONG y = 0; y < view.GetHeader().biHeight; ++y) {
        for (LONG x = 0; x < view.GetHeader().biWidth; ++x) {
            BYTE* p = PixelAt(view, x, y, view.GetHeader().biBitCount / 8);
            p[0] = static_cast<BYTE>(x + y + 1);
            p[1] = static_cast<BYTE>(y + 1);
            p[2] = static_cast<BYTE>(x + 1);
        }
    }
}

TEST_F(BmpFileTest, SaveThenLoadGivesBackThePixels) {
    CImageDrawing view;
    AttachOwned(view, 3, 2, 24);
    PaintGradient(view);
    const std::u16string path = PathFor("round.bmp");
    ASSERT_EQ(view.SaveBmp(path.c_str()), S_OK);

    const std::vector<BYTE> file = ReadFile(path);
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    BITMAPFILEHEADER fileHeader;
    std::memcpy(&fileHeader, file.data(), sizeof(fileHeader));
    // Packed fields are copied out before comparing.
    EXPECT_EQ(WORD{fileHeader.bfType}, 0x4D42);
    EXPECT_EQ(DWORD{fileHeader.bfSize}, file.size());
    EXPECT_EQ(DWORD{fileHeader.bfOffBits}, 54u);
    // The file holds the bottom row first.
    EXPECT_EQ(file[54 + 2], 1);  // R of pixel (0, 1)
    EXPECT_EQ(file[54 + 1], 2);  // G of pixel (0, 1)

    CImageDrawing loaded;
    ASSERT_EQ(loaded.LoadBmp(path.c_str()), S_OK);
    EXPECT_EQ(loaded.GetHeader().biWidth, 3);
    EXPECT_EQ(loaded.GetHeader().biHeight, 2);
    EXPECT_EQ(loaded.GetStride(), -12);
    for (LONG y = 0; y < 2; ++y) {
        for (LONG x = 0; x < 3; ++x) {
            EXPECT_EQ(ColorAt(loaded, x, y), ColorAt(view, x, y)) << x << "," << y;
        }
    }
}

TEST_F(BmpFileTest, OwnCopyRowOrderDoesNotChangeTheFile) {
    std::vector<std::vector<BYTE>> files;
    for (BOOL bottomUp : {FALSE, TRUE}) {
        std::vector<BYTE> frame(5 * 4 * 3);
        const BITMAPINFOHEADER h = MakeHeader(5, 3, 32);
        CImageDrawing view;
        view.Attach(frame.data(), &h, 0);
        PaintGradient(view);
        ASSERT_EQ(view.MakeOwnCopy(bottomUp), S_OK);
        const std::u16string path = PathFor(bottomUp ? "up.bmp" : "down.bmp");
        ASSERT_EQ(view.SaveBmp(path.c_str()), S_OK);
        files.push_back(ReadFile(path));
    }
    ASSERT_EQ(files[0].size(), 54u + 3 * 20);
    EXPECT_EQ(files[0], files[1]);
}

// A sub-view's rows are shorter than its stride: the file gets its pixels and zero padding.
TEST_F(BmpFileTest, SubViewIsSavedWithItsOwnRows) {
    CImageDrawing source;
    AttachOwned(source, 4, 2, 24);
    FillBytes(source, 0xAB);
    RECT rect = {2, 0, 3, 2};
    CImageDrawing part;
    part.AttachSubView(&source, &rect);
    const std::u16string path = PathFor("part.bmp");
    ASSERT_EQ(part.SaveBmp(path.c_str()), S_OK);
    const std::vector<BYTE> file = ReadFile(path);
    ASSERT_EQ(file.size(), 54u + 2 * 4);
    BITMAPINFOHEADER info;
    std::memcpy(&info, file.data() + 14, sizeof(info));
    EXPECT_EQ(info.biWidth, 1);
    EXPECT_EQ(info.biSizeImage, 8u);
    const std::vector<BYTE> pixels(file.begin() + 54, file.end());
    EXPECT_EQ(pixels, (std::vector<BYTE>{0xAB, 0xAB, 0xAB, 0, 0xAB, 0xAB, 0xAB, 0}));
}

TEST_F(BmpFileTest, SaveErrors) {
    CImageDrawing view;
    AttachOwned(view, 2, 2, 24);
    EXPECT_EQ(view.SaveBmp(nullptr), E_POINTER);
    const std::u16string path = PathFor("no/such/folder.bmp");
    EXPECT_EQ(view.SaveBmp(path.c_str()), E_INVALIDARG);
}

// A valid 2 x 2 32-bit file, bottom-up, pixel bytes 1..16.
std::vector<BYTE> ValidFile() {
    std::vector<BYTE> file(54 + 16);
    BITMAPFILEHEADER fileHeader{0x4D42, 70, 0, 0, 54};
    std::memcpy(file.data(), &fileHeader, sizeof(fileHeader));
    const BITMAPINFOHEADER info = MakeHeader(2, 2, 32);
    std::memcpy(file.data() + 14, &info, sizeof(info));
    for (int i = 0; i < 16; ++i) {
        file[54 + i] = static_cast<BYTE>(i + 1);
    }
    return file;
}

void Truncate(std::vector<BYTE>& file, size_t size) {
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(size), file.end());
}

TEST_F(BmpFileTest, TopDownFileIsViewedTopDown) {
    std::vector<BYTE> file = ValidFile();
    PutU32(file, 22, static_cast<std::uint32_t>(-2));  // biHeight
    const std::u16string path = PathFor("topdown.bmp");
    WriteFile(path, file);
    CImageDrawing view;
    ASSERT_EQ(view.LoadBmp(path.c_str()), S_OK);
    EXPECT_EQ(view.GetHeader().biHeight, 2);
    EXPECT_EQ(view.GetStride(), 8);
    EXPECT_EQ(view.GetPixels()[0], 1);  // the first row in the file is the top row
}

TEST_F(BmpFileTest, HostileFilesAreRefusedAndLeaveTheViewEmpty) {
    struct Case {
        const char* name;
        void (*mutate)(std::vector<BYTE>&);
    };
    const Case cases[] = {
        {"not BM", [](std::vector<BYTE>& f) { f[0] = 'X'; }},
        {"empty file", [](std::vector<BYTE>& f) { f.clear(); }},
        {"one byte", [](std::vector<BYTE>& f) { Truncate(f, 1); }},
        {"no info header size", [](std::vector<BYTE>& f) { Truncate(f, 16); }},
        {"info header cut short", [](std::vector<BYTE>& f) { Truncate(f, 30); }},
        {"pixels cut short", [](std::vector<BYTE>& f) { Truncate(f, f.size() - 1); }},
        {"offset beyond the file", [](std::vector<BYTE>& f) { PutU32(f, 10, 4096); }},
        {"offset leaves too few rows", [](std::vector<BYTE>& f) { PutU32(f, 10, 58); }},
        {"offset wraps 32 bits", [](std::vector<BYTE>& f) { PutU32(f, 10, 0xFFFFFFF0u); }},
        {"height beyond the rows", [](std::vector<BYTE>& f) { PutU32(f, 22, 3); }},
        {"huge height", [](std::vector<BYTE>& f) { PutU32(f, 22, 0x7FFFFFFF); }},
        {"most negative height", [](std::vector<BYTE>& f) { PutU32(f, 22, 0x80000000u); }},
        {"zero height", [](std::vector<BYTE>& f) { PutU32(f, 22, 0); }},
        {"negative width",
         [](std::vector<BYTE>& f) { PutU32(f, 18, static_cast<std::uint32_t>(-2)); }},
        {"huge width", [](std::vector<BYTE>& f) { PutU32(f, 18, 0x40000000u); }},
        {"bit count beyond the rows", [](std::vector<BYTE>& f) { f[28] = 64; }},
        {"packed YUV beyond the rows",
         [](std::vector<BYTE>& f) {
             PutU32(f, 18, 5);  // 5 pixels of YUY2 need 12-byte rows
             PutU32(f, 30, kFourccYuy2);
         }},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> file = ValidFile();
        c.mutate(file);
        const std::u16string path = PathFor("hostile.bmp");
        WriteFile(path, file);
        CImageDrawing view;
        AttachOwned(view, 2, 2, 32);  // loading must first empty the view
        EXPECT_EQ(view.LoadBmp(path.c_str()), E_FAIL) << c.name;
        EXPECT_EQ(view.GetPixels(), nullptr) << c.name;
        EXPECT_EQ(view.GetHeader().biWidth, 0) << c.name;
    }
}

TEST_F(BmpFileTest, ShortInfoHeaderLeavesTheRestZero) {
    std::vector<BYTE> file = ValidFile();
    PutU32(file, 14, 16);          // size, width, height, planes and bit count only
    PutU32(file, 30, 0x12345678);  // a compression past the short header is not read
    const std::u16string path = PathFor("short.bmp");
    WriteFile(path, file);
    CImageDrawing view;
    ASSERT_EQ(view.LoadBmp(path.c_str()), S_OK);
    EXPECT_EQ(view.GetHeader().biSize, 16u);
    EXPECT_EQ(view.GetHeader().biBitCount, 32);
    EXPECT_EQ(view.GetHeader().biCompression, BI_RGB);
}

TEST_F(BmpFileTest, MissingFileAndNullPath) {
    CImageDrawing view;
    const std::u16string path = PathFor("missing.bmp");
    EXPECT_EQ(view.LoadBmp(path.c_str()), E_FAIL);
    EXPECT_EQ(view.LoadBmp(nullptr), E_FAIL);
}

}  // namespace
