#include "platform/picture/bmp_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using haldor::picture::BmpFileLayout;
using haldor::picture::BmpRows;
using haldor::picture::DibRowRule;
using haldor::picture::MakeBmpFileHeaders;
using haldor::picture::ParseBmpFile;

BITMAPINFOHEADER Header(LONG width, LONG height, WORD bits) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = BI_RGB;
    return h;
}

// A whole file made by the header builder: 3 x 2 pixels of 24 bits, rows 12 bytes apart.
std::vector<BYTE> ValidFile() {
    const auto headers = MakeBmpFileHeaders(Header(3, 2, 24), 24);
    std::vector<BYTE> file(headers.begin(), headers.end());
    for (int i = 0; i < 24; ++i) {
        file.push_back(static_cast<BYTE>(i));
    }
    return file;
}

void PutU32(std::vector<BYTE>& file, std::size_t at, std::uint32_t value) {
    std::memcpy(file.data() + at, &value, sizeof(value));
}

HRESULT Parse(const std::vector<BYTE>& file, BmpFileLayout* layout) {
    return ParseBmpFile(file.data(), file.size(), DibRowRule, layout);
}

TEST(BmpCodecTest, HeaderBuilderWritesWhatTheParserReads) {
    const std::vector<BYTE> file = ValidFile();
    ASSERT_EQ(file.size(), 54u + 24);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    std::uint32_t fileSize, offset, imageSize;
    std::memcpy(&fileSize, file.data() + 2, 4);
    std::memcpy(&offset, file.data() + 10, 4);
    std::memcpy(&imageSize, file.data() + 14 + 20, 4);
    EXPECT_EQ(fileSize, 78u);
    EXPECT_EQ(offset, 54u);
    EXPECT_EQ(imageSize, 24u);

    BmpFileLayout layout;
    ASSERT_EQ(Parse(file, &layout), S_OK);
    EXPECT_EQ(layout.header.biWidth, 3);
    EXPECT_EQ(layout.header.biHeight, 2);
    EXPECT_EQ(layout.header.biBitCount, 24);
    EXPECT_EQ(layout.infoHeaderSize, 40u);
    EXPECT_FALSE(layout.topDown);
    EXPECT_EQ(layout.pixelOffset, 54u);
    EXPECT_EQ(layout.rows.stride, 12);
    EXPECT_EQ(layout.rows.count, 2);
}

TEST(BmpCodecTest, NegativeHeightMeansTopDownRows) {
    std::vector<BYTE> file = ValidFile();
    PutU32(file, 22, static_cast<std::uint32_t>(-2));
    BmpFileLayout layout;
    ASSERT_EQ(Parse(file, &layout), S_OK);
    EXPECT_TRUE(layout.topDown);
    EXPECT_EQ(layout.header.biHeight, 2);
}

TEST(BmpCodecTest, PlainDibRowsFollowTheBitCount) {
    struct Case {
        WORD bits;
        LONG width;
        std::int64_t stride;
    };
    for (const Case& c :
         {Case{1, 33, 8}, Case{4, 9, 8}, Case{8, 5, 8}, Case{24, 3, 12}, Case{32, 3, 12}}) {
        BITMAPINFOHEADER h = Header(c.width, 2, c.bits);
        BmpRows rows;
        ASSERT_TRUE(DibRowRule(h, false, &rows)) << c.bits;
        EXPECT_EQ(rows.stride, c.stride) << c.bits;
        EXPECT_EQ(rows.count, 2) << c.bits;
    }
}

TEST(BmpCodecTest, HostileFilesAreRefused) {
    struct Case {
        const char* name;
        std::function<void(std::vector<BYTE>&)> mutate;
    };
    const Case cases[] = {
        {"not BM", [](std::vector<BYTE>& f) { f[1] = 'X'; }},
        {"empty", [](std::vector<BYTE>& f) { f.clear(); }},
        {"no info header size", [](std::vector<BYTE>& f) { f.resize(17); }},
        {"info header cut short", [](std::vector<BYTE>& f) { f.resize(40); }},
        {"last row cut short", [](std::vector<BYTE>& f) { f.pop_back(); }},
        {"offset beyond the file", [](std::vector<BYTE>& f) { PutU32(f, 10, 1000); }},
        {"offset leaves too few rows", [](std::vector<BYTE>& f) { PutU32(f, 10, 55); }},
        {"offset near 4 GiB", [](std::vector<BYTE>& f) { PutU32(f, 10, 0xFFFFFFF0u); }},
        {"more rows than the file", [](std::vector<BYTE>& f) { PutU32(f, 22, 3); }},
        {"zero width", [](std::vector<BYTE>& f) { PutU32(f, 18, 0); }},
        {"negative width", [](std::vector<BYTE>& f) { PutU32(f, 18, 0xFFFFFFFDu); }},
        {"width beyond 16384", [](std::vector<BYTE>& f) { PutU32(f, 18, 16385); }},
        {"zero height", [](std::vector<BYTE>& f) { PutU32(f, 22, 0); }},
        {"height beyond 16384", [](std::vector<BYTE>& f) { PutU32(f, 22, 16385); }},
        {"most negative height", [](std::vector<BYTE>& f) { PutU32(f, 22, 0x80000000u); }},
        {"16 bits", [](std::vector<BYTE>& f) { f[28] = 16; }},
        {"no bits", [](std::vector<BYTE>& f) { f[28] = 0; }},
        {"bit fields", [](std::vector<BYTE>& f) { PutU32(f, 30, BI_BITFIELDS); }},
        {"run-length coded", [](std::vector<BYTE>& f) { PutU32(f, 30, 1); }},
        {"core header", [](std::vector<BYTE>& f) { PutU32(f, 14, 12); }},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> file = ValidFile();
        c.mutate(file);
        BmpFileLayout layout;
        layout.pixelOffset = 99;
        EXPECT_EQ(Parse(file, &layout), E_FAIL) << c.name;
        EXPECT_EQ(layout.pixelOffset, 0u) << c.name;
    }
    BmpFileLayout layout;
    EXPECT_EQ(ParseBmpFile(nullptr, 100, DibRowRule, &layout), E_FAIL);
}

// Callers with other pixel formats bring their own rule; its rows are what must fit the file.
TEST(BmpCodecTest, CallersRowRuleDecidesTheRows) {
    const std::vector<BYTE> file = ValidFile();
    BmpFileLayout layout;
    const auto refuse = [](BITMAPINFOHEADER&, bool, BmpRows*) { return false; };
    EXPECT_EQ(ParseBmpFile(file.data(), file.size(), refuse, &layout), E_FAIL);

    // A rule that forces the bit count and asks for a second plane of half the rows.
    const auto planar = [](BITMAPINFOHEADER& h, bool, BmpRows* rows) {
        h.biBitCount = 12;
        *rows = {8, h.biHeight + (h.biHeight + 1) / 2};
        return true;
    };
    ASSERT_EQ(ParseBmpFile(file.data(), file.size(), planar, &layout), S_OK);
    EXPECT_EQ(layout.header.biBitCount, 12);
    EXPECT_EQ(layout.rows.count, 3);
    const std::vector<BYTE> shorter(file.begin(), file.begin() + 54 + 23);
    EXPECT_EQ(ParseBmpFile(shorter.data(), shorter.size(), planar, &layout), E_FAIL);

    // Absurd rows from a rule cannot overflow the check.
    const auto huge = [](BITMAPINFOHEADER&, bool, BmpRows* rows) {
        *rows = {INT64_MAX / 2, 4};
        return true;
    };
    EXPECT_EQ(ParseBmpFile(file.data(), file.size(), huge, &layout), E_FAIL);
}

TEST(BmpCodecTest, ShortInfoHeaderIsCopiedAsFarAsItGoes) {
    std::vector<BYTE> file = ValidFile();
    PutU32(file, 14, 16);  // size, width, height, planes and bit count
    PutU32(file, 30, 0x12345678);
    const auto keep = [](BITMAPINFOHEADER&, bool, BmpRows* rows) {
        *rows = {12, 2};
        return true;
    };
    BmpFileLayout layout;
    ASSERT_EQ(ParseBmpFile(file.data(), file.size(), keep, &layout), S_OK);
    EXPECT_EQ(layout.infoHeaderSize, 16u);
    EXPECT_EQ(layout.header.biBitCount, 24);
    EXPECT_EQ(layout.header.biCompression, BI_RGB);
}

}  // namespace
