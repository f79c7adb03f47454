#include "common/imaging/image_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/imaging/image_loader_testing.h"
#include "common/imaging/image_test_support.h"
#include "platform/gdi/gdi_testing.h"
#include "platform/ipc/ipc_testing.h"
#include "platform/ipc/sections.h"
#include "platform/kernel/kernel_test_support.h"
#include "platform/picture/picture_test_files.h"
#include "platform/picture/picture_testing.h"
#include "platform/text/convert.h"

namespace image_loader_test {
namespace {

using namespace picture_test_files;
using haldor::kernel::testing::NewTestFolder;

constexpr DWORD kAlpha = CImageLoader::kLoadAlpha;
constexpr DWORD kHash = CImageLoader::kLoadHash;

// Pixel (x, y) of the array, whose first row is the picture's bottom row.
std::vector<BYTE> PixelOf(const CImageLoader& loader, UINT x, UINT yFromTop) {
    const std::size_t row = loader.GetHeight() - 1 - yFromTop;
    const BYTE* p = loader.GetPixels().data() + (row * loader.GetWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::vector<BYTE> Alphas(const CImageLoader& loader) {
    std::vector<BYTE> alphas;
    for (std::size_t i = 3; i < loader.GetPixels().size(); i += 4) {
        alphas.push_back(loader.GetPixels()[i]);
    }
    return alphas;
}

// A 3 x 1 GIF: dark blue, a hole, black. Black is opaque, not a hole.
std::vector<BYTE> GifWithHole() {
    return EncodeGif(3, 1, {0, 1, 2}, {{90, 0, 0, 0}, {7, 7, 7, 0}, {0, 0, 0, 0}, {}}, 1);
}

// One picture file of each kind the loader meets, 2 x 2 unless said otherwise.
struct Sample {
    const char* name;
    std::vector<BYTE> file;
};

std::vector<Sample> Samples() {
    std::vector<BYTE> translucent = SolidPixels(2, 2, 10, 20, 30, 255);
    translucent[3] = 0;
    translucent[7] = 100;
    return {
        {"BMP", EncodeBmp(2, 2, SolidPixels(2, 2, 10, 20, 30, 255), 24)},
        {"JPEG", EncodeJpeg(2, 2, SolidPixels(2, 2, 10, 20, 30, 255))},
        {"RGB PNG", EncodePng(2, 2, SolidPixels(2, 2, 10, 20, 30, 255), false)},
        {"RGBA PNG", EncodePng(2, 2, translucent, true)},
        {"GIF with a hole (3 x 1)", GifWithHole()},
    };
}

std::string WriteFile(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

TEST(ImageLoaderTest, Fnv1HashOfAbcAndOfWhatWasRead) {
    const BYTE abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(CImageLoader::Fnv1Hash(abc, 3), 0x439C2F4Bu);
    EXPECT_EQ(CImageLoader::Fnv1Hash(abc, 0), 2166136261u);

    // The hash is of the raw bytes, taken even when they are no picture.
    CImageLoader notAPicture;
    EXPECT_EQ(notAPicture.LoadMemory(abc, 3, kHash), E_FAIL);
    EXPECT_EQ(notAPicture.GetHash(), 0x439C2F4Bu);

    const std::vector<BYTE> bmp = Samples()[0].file;
    const std::string path = WriteFile(NewTestFolder() / "hashed.bmp", bmp);
    const CImageLoader hashed(Utf8ToUtf16(path).c_str(), kHash | kAlpha);
    EXPECT_FALSE(hashed.GetPixels().empty());
    EXPECT_EQ(hashed.GetHash(), CImageLoader::Fnv1Hash(bmp.data(), bmp.size()));
    const CImageLoader unhashed(Utf8ToUtf16(path).c_str(), kAlpha);
    EXPECT_EQ(unhashed.GetHash(), 0u);
}

TEST(ImageLoaderTest, EmptyOrNullInputIsRefusedBeforeHashing) {
    const BYTE abc[] = {'a', 'b', 'c'};
    CImageLoader loader;
    EXPECT_EQ(loader.LoadMemory(abc, 0, kHash), E_INVALIDARG);
    EXPECT_EQ(loader.LoadMemory(nullptr, 3, kHash), E_POINTER);
    EXPECT_EQ(loader.GetHash(), 0u);
    EXPECT_TRUE(loader.GetPixels().empty());
}

TEST(ImageLoaderTest, WithoutTheAlphaOptionEveryAlphaIsZero) {
    for (const Sample& sample : Samples()) {
        CImageLoader loader;
        ASSERT_EQ(loader.LoadMemory(sample.file.data(), sample.file.size(), 0), S_OK)
            << sample.name;
        const std::vector<BYTE> alphas = Alphas(loader);
        ASSERT_FALSE(alphas.empty());
        EXPECT_EQ(alphas, std::vector<BYTE>(alphas.size(), 0)) << sample.name;
    }
}

TEST(ImageLoaderTest, AlphaRulesOfEachKindOfPicture) {
    const std::vector<Sample> samples = Samples();
    const std::vector<BYTE> expected[] = {
        {255, 255, 255, 255},  // BMP through the OLE loader: opaque
        {255, 255, 255, 255},  // JPEG likewise
        {255, 255, 255, 255},  // RGB PNG: a 24-bit image
        {255, 255, 0, 100},    // RGBA PNG: its own alpha, bottom row first
        {255, 0, 255},         // GIF: its hole
    };
    for (std::size_t i = 0; i < samples.size(); ++i) {
        CImageLoader loader;
        ASSERT_EQ(loader.LoadMemory(samples[i].file.data(), samples[i].file.size(), kAlpha), S_OK)
            << samples[i].name;
        EXPECT_EQ(Alphas(loader), expected[i]) << samples[i].name;
    }
}

TEST(ImageLoaderTest, AlphaPngKeepsItsColoursUnpremultiplied) {
    const std::vector<BYTE> pixels = {10, 20, 30, 100};
    CImageLoader loader;
    const std::vector<BYTE> png = EncodePng(1, 1, pixels, true);
    ASSERT_EQ(loader.LoadMemory(png.data(), png.size(), kAlpha), S_OK);
    EXPECT_EQ(loader.GetPixels(), pixels);
}

TEST(ImageLoaderTest, GifHolesAreClearAndItsBlackIsOpaque) {
    const std::vector<BYTE> gif = GifWithHole();
    CImageLoader loader;
    ASSERT_EQ(loader.LoadMemory(gif.data(), gif.size(), kAlpha), S_OK);
    ASSERT_EQ(loader.GetWidth(), 3u);
    ASSERT_EQ(loader.GetHeight(), 1u);
    EXPECT_EQ(PixelOf(loader, 0, 0), (std::vector<BYTE>{90, 0, 0, 255}));
    EXPECT_EQ(PixelOf(loader, 1, 0), (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(PixelOf(loader, 2, 0), (std::vector<BYTE>{0, 0, 0, 255}));
}

TEST(ImageLoaderTest, RowsAreBottomUpForBothDecoders) {
    // Top row red, bottom row blue.
    const std::vector<BYTE> pixels = {0, 0, 255, 255, 255, 0, 0, 255};
    for (const auto& file : {EncodeBmp(1, 2, pixels, 24), EncodePng(1, 2, pixels, false)}) {
        CImageLoader loader;
        ASSERT_EQ(loader.LoadMemory(file.data(), file.size(), kAlpha), S_OK);
        EXPECT_EQ(loader.GetPixels(), (std::vector<BYTE>{255, 0, 0, 255, 0, 0, 255, 255}));
    }
}

TEST(ImageLoaderTest, OlePicturesAreSizedForTheDisplay) {
    const std::vector<BYTE> bmp = EncodeBmp(2, 1, {1, 2, 3, 255, 4, 5, 6, 255}, 24);
    gdi_testing::SetDisplayMetrics(1920, 1080, 192);
    CImageLoader doubled;
    const HRESULT hr = doubled.LoadMemory(bmp.data(), bmp.size(), kAlpha);
    // A picture that fits the limits at 96 DPI can exceed them on a finer display.
    const std::vector<BYTE> wide = EncodeBmp(16384, 1, SolidPixels(16384, 1, 0, 0, 0, 255), 24);
    CImageLoader tooWide;
    const HRESULT wideResult = tooWide.LoadMemory(wide.data(), wide.size(), kAlpha);
    gdi_testing::ResetDisplayMetrics();

    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(doubled.GetWidth(), 4u);
    EXPECT_EQ(doubled.GetHeight(), 2u);
    EXPECT_EQ(PixelOf(doubled, 1, 0), (std::vector<BYTE>{1, 2, 3, 255}));
    EXPECT_EQ(PixelOf(doubled, 2, 1), (std::vector<BYTE>{4, 5, 6, 255}));
    EXPECT_EQ(wideResult, E_OUTOFMEMORY);
    EXPECT_TRUE(tooWide.GetPixels().empty());
}

TEST(ImageLoaderTest, AnObjectLoadsOnce) {
    const std::vector<BYTE> bmp = Samples()[0].file;
    const std::vector<BYTE> png = Samples()[2].file;
    for (const auto& first : {bmp, png}) {
        CImageLoader loader;
        ASSERT_EQ(loader.LoadMemory(first.data(), first.size(), kAlpha), S_OK);
        const std::vector<BYTE> pixels = loader.GetPixels();
        EXPECT_EQ(loader.LoadMemory(bmp.data(), bmp.size(), kAlpha), E_UNEXPECTED);
        EXPECT_EQ(loader.LoadFile(u"/nonexistent.bmp", kAlpha), E_UNEXPECTED);
        EXPECT_EQ(loader.LoadResource(nullptr, nullptr, kAlpha), E_UNEXPECTED);
        EXPECT_EQ(loader.GetPixels(), pixels);
    }
    // Bytes no decoder takes leave nothing held, so the object can still load.
    const BYTE junk[] = {1, 2, 3, 4};
    CImageLoader loader;
    EXPECT_EQ(loader.LoadMemory(junk, sizeof(junk), kAlpha), E_FAIL);
    EXPECT_EQ(loader.LoadMemory(bmp.data(), bmp.size(), kAlpha), S_OK);
}

TEST(ImageLoaderTest, HostilePicturesFailCleanly) {
    const std::vector<BYTE> pixels = SolidPixels(8, 8, 1, 2, 3, 255);
    std::vector<Sample> cases;
    std::vector<BYTE> bmp = EncodeBmp(8, 8, pixels, 24);
    PutU32(bmp, 10, 4000);
    cases.push_back({"BMP pixel offset beyond the file", bmp});
    bmp = EncodeBmp(8, 8, pixels, 24);
    PutU32(bmp, 22, 9);
    cases.push_back({"BMP rows beyond the file", bmp});
    bmp = EncodeBmp(8, 8, pixels, 24);
    PutU32(bmp, 10, 0xFFFFFFF0u);
    cases.push_back({"BMP pixel offset near 4 GiB", bmp});
    const std::vector<BYTE> png = EncodePng(8, 8, pixels, true);
    cases.push_back({"PNG wider than 16384", ClaimPngSize(png, 16385, 8)});
    cases.push_back({"PNG beyond the memory limit", ClaimPngSize(png, 16384, 16384)});
    const std::vector<BYTE> jpeg = EncodeJpeg(8, 8, pixels);
    cases.push_back({"JPEG taller than 16384", ClaimJpegSize(jpeg, 8, 16385)});
    cases.push_back({"JPEG beyond the memory limit", ClaimJpegSize(jpeg, 16384, 16384)});
    const std::vector<Sample> whole = {
        {"BMP", EncodeBmp(8, 8, pixels, 32)},
        {"PNG", EncodePng(8, 8, pixels, true)},
        {"JPEG", EncodeJpeg(8, 8, pixels)},
        {"GIF", EncodeGif(8, 8, std::vector<BYTE>(64, 1), {{0, 0, 0, 0}, {5, 6, 7, 0}}, -1)},
    };
    for (const Sample& sample : whole) {
        cases.push_back({sample.name, {sample.file.begin(), sample.file.end() - 13}});
    }
    for (const Sample& c : cases) {
        CImageLoader loader;
        EXPECT_EQ(loader.LoadMemory(c.file.data(), c.file.size(), kAlpha | kHash), E_FAIL)
            << c.name;
        EXPECT_TRUE(loader.GetPixels().empty()) << c.name;
    }
}

TEST(ImageLoaderTest, FileErrors) {
    const std::filesystem::path folder = NewTestFolder();
    CImageLoader loader;
    EXPECT_EQ(loader.LoadFile(nullptr, kAlpha), E_POINTER);
    const std::string empty = WriteFile(folder / "empty.png", {});
    EXPECT_EQ(loader.LoadFile(Utf8ToUtf16(empty).c_str(), kAlpha), E_INVALIDARG);
    EXPECT_EQ(loader.LoadFile(Utf8ToUtf16((folder / "missing.png").string()).c_str(), kAlpha),
              E_INVALIDARG);
    EXPECT_EQ(loader.LoadFile(Utf8ToUtf16(folder.string()).c_str(), kAlpha), E_INVALIDARG);
    EXPECT_TRUE(loader.GetPixels().empty());
}

// Sparse files: their sizes cost no disk space and they are never read.
TEST(ImageLoaderTest, FilesTooLargeForAPictureAreRefusedByTheirWholeSize) {
    const std::filesystem::path folder = NewTestFolder();
    const struct {
        const char* name;
        std::uintmax_t size;
    } cases[] = {
        {"just beyond the limit", haldor::picture::kMaxPictureFileBytes + 1},
        // Its low 32 bits make a 70-byte file of a picture's size.
        {"4 GiB and 70 bytes", (std::uintmax_t{1} << 32) + 70},
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = folder / "huge.bmp";
        WriteFile(path, Samples()[0].file);
        std::filesystem::resize_file(path, c.size);
        CImageLoader loader;
        EXPECT_EQ(loader.LoadFile(Utf8ToUtf16(path.string()).c_str(), kAlpha), E_OUTOFMEMORY)
            << c.name;
        EXPECT_TRUE(loader.GetPixels().empty());
    }
}

TEST(ImageLoaderTest, SharedSectionsByName) {
    const std::vector<BYTE> png = EncodePng(2, 1, {1, 2, 3, 40, 4, 5, 6, 50}, true);
    HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(png.size()), u"frame1");
    ASSERT_NE(section, nullptr);
    void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    std::memcpy(view, png.data(), png.size());
    UnmapViewOfFile(view);

    const CImageLoader loader(u"mmapfile:frame1", kAlpha | kHash);
    EXPECT_EQ(loader.GetPixels(), (std::vector<BYTE>{1, 2, 3, 40, 4, 5, 6, 50}));
    EXPECT_EQ(loader.GetHash(), CImageLoader::Fnv1Hash(png.data(), png.size()));
    CloseHandle(section);

    CImageLoader missing;
    EXPECT_EQ(missing.LoadFile(u"mmapfile:frame2", kAlpha), E_INVALIDARG);
    EXPECT_TRUE(missing.GetPixels().empty());
    // The prefix is exact: anything else is a file path.
    EXPECT_EQ(missing.LoadFile(u"MMAPFILE:frame1", kAlpha), E_INVALIDARG);
    // A name cannot climb out of the runtime folder.
    EXPECT_EQ(missing.LoadFile(u"mmapfile:../frame1", kAlpha), E_INVALIDARG);
}

TEST(ImageLoaderTest, ASectionThatShrinksWhileItIsReadIsRefused) {
    const std::vector<BYTE> png = EncodePng(2, 1, {1, 2, 3, 40, 4, 5, 6, 50}, true);
    HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(png.size()), u"shrinking");
    ASSERT_NE(section, nullptr);
    void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    std::memcpy(view, png.data(), png.size());
    UnmapViewOfFile(view);
    {
        // Its writer cuts it to nothing after the loader measured it.
        ipc_testing::ScopedSectionCutWhileRead cut(0);
        CImageLoader loader;
        EXPECT_EQ(loader.LoadFile(u"mmapfile:shrinking", kAlpha | kHash), E_FAIL);
        EXPECT_TRUE(loader.GetPixels().empty());
        EXPECT_EQ(loader.GetHash(), 0u);
    }
    // Now empty, it is no picture either.
    CImageLoader empty;
    EXPECT_EQ(empty.LoadFile(u"mmapfile:shrinking", kAlpha), E_FAIL);
    CloseHandle(section);
}

// common_imaging_test embeds platform/picture/testdata/two_by_one.png as PNG "TESTPICTURE":
// pixel 0 opaque red, pixel 1 blue at alpha 128.
TEST(ImageLoaderTest, ProgramResources) {
    const CImageLoader byName(nullptr, u"TESTPICTURE", u"PNG", kAlpha | kHash);
    ASSERT_EQ(byName.GetWidth(), 2u);
    EXPECT_EQ(byName.GetPixels(), (std::vector<BYTE>{0, 0, 255, 255, 255, 0, 0, 128}));
    EXPECT_NE(byName.GetHash(), 0u);

    const CImageLoader missing(nullptr, u"NOPICTURE", u"PNG", kAlpha);
    EXPECT_TRUE(missing.GetPixels().empty());
    CImageLoader loader;
    EXPECT_EQ(loader.LoadResource(nullptr, nullptr, kAlpha), E_POINTER);
    int notAResource = 0;
    EXPECT_EQ(loader.LoadResource(nullptr, reinterpret_cast<HRSRC>(&notAResource), kAlpha), E_FAIL);
}

TEST(ImageLoaderTest, SetAlpha) {
    std::vector<BYTE> pixels(2 * 3 * 4, 7);
    EXPECT_EQ(CImageLoader::SetAlpha(pixels.data(), 2, 3, 9), S_OK);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(pixels[i], i % 4 == 3 ? 9 : 7);
    }
    EXPECT_EQ(CImageLoader::SetAlpha(nullptr, 2, 3, 9), E_POINTER);
    EXPECT_EQ(CImageLoader::SetAlpha(pixels.data(), 0, 3, 9), E_INVALIDARG);
    EXPECT_EQ(CImageLoader::SetAlpha(pixels.data(), 2, 0, 9), E_INVALIDARG);
}

// Without GDI+ only the OLE loader's formats can be read.
TEST(ImageLoaderTest, GdiplusThatCannotStart) {
    image_loader_testing::StopGdiplus();
    {
        picture_testing::ScopedGdiplusStartupFailure failure;
        EXPECT_FALSE(EnsureGdiplusStarted());
        const std::vector<BYTE> png = Samples()[3].file;
        CImageLoader pngLoader;
        EXPECT_EQ(pngLoader.LoadMemory(png.data(), png.size(), kAlpha), E_FAIL);
        const std::vector<BYTE> bmp = Samples()[0].file;
        CImageLoader bmpLoader;
        EXPECT_EQ(bmpLoader.LoadMemory(bmp.data(), bmp.size(), kAlpha), S_OK);
    }
    EXPECT_TRUE(EnsureGdiplusStarted());
    EXPECT_TRUE(EnsureGdiplusStarted());
}

}  // namespace
}  // namespace image_loader_test
