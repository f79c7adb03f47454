#include "common/imaging/yuv_to_bgra.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/imaging/bt601_tables.h"
#include "common/imaging/image_drawing.h"
#include "common/imaging/image_test_support.h"

namespace {

struct KnownColour {
    const char* name;
    BYTE r, g, b;     // the colour
    BYTE y, u, v;     // its YUV
    BYTE rr, rg, rb;  // that YUV turned back into RGB
};

// Worked out by hand from the tables.
const KnownColour kKnownColours[] = {
    {"white", 255, 255, 255, 233, 128, 128, 252, 252, 252},
    {"black", 0, 0, 0, 16, 128, 128, 0, 0, 0},
    {"red", 255, 0, 0, 81, 91, 239, 252, 0, 1},
    {"green", 0, 255, 0, 144, 54, 35, 0, 251, 0},
    {"blue", 0, 0, 255, 40, 239, 110, 0, 0, 250},
    {"grey", 128, 128, 128, 124, 129, 128, 125, 125, 127},
};

TEST(YuvToBgraTest, KnownColoursBothWays) {
    CImageDrawing view;
    AttachOwned(view, 2, 1, 16, kFourccYuy2);
    for (const KnownColour& c : kKnownColours) {
        BYTE pair[4] = {};
        view.PackColorYuv(pair, RGB(c.r, c.g, c.b));
        EXPECT_EQ(pair[0], c.y) << c.name;
        EXPECT_EQ(pair[1], c.u) << c.name;
        EXPECT_EQ(pair[2], c.y) << c.name;
        EXPECT_EQ(pair[3], c.v) << c.name;

        BYTE bgra[8] = {};
        ASSERT_EQ(ConvertYuy2ToBgra(pair, 4, bgra, 8, 2, 1), S_OK);
        for (int pixel = 0; pixel < 2; ++pixel) {
            EXPECT_EQ(bgra[4 * pixel + 0], c.rb) << c.name;
            EXPECT_EQ(bgra[4 * pixel + 1], c.rg) << c.name;
            EXPECT_EQ(bgra[4 * pixel + 2], c.rr) << c.name;
            EXPECT_EQ(bgra[4 * pixel + 3], 255) << c.name;
        }
    }
}

BYTE Clamp(int v) {
    return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// R, G and B of one YUV triple through the reverse tables.
void ExpectTableColour(const BYTE* bgra, int y, int u, int v) {
    const Bt601TableSet& t = Bt601Tables;
    ASSERT_EQ(bgra[0], Clamp(t.BY[y] + t.BU[u] + t.BV[v])) << y << "," << u << "," << v;
    ASSERT_EQ(bgra[1], Clamp(t.GY[y] + t.GU[u] + t.GV[v])) << y << "," << u << "," << v;
    ASSERT_EQ(bgra[2], Clamp(t.RY[y] + t.RU[u] + t.RV[v])) << y << "," << u << "," << v;
    ASSERT_EQ(bgra[3], 255);
}

// Every Y, U, V combination: a frame per U value whose rows take each V and whose columns
// take each Y.
TEST(YuvToBgraTest, Yuy2MatchesTablesForEveryTriple) {
    std::vector<BYTE> frame(256 * 512);
    std::vector<BYTE> out(256 * 1024);
    for (int u = 0; u < 256; ++u) {
        for (int v = 0; v < 256; ++v) {
            BYTE* row = frame.data() + v * 512;
            for (int pair = 0; pair < 128; ++pair) {
                row[4 * pair + 0] = static_cast<BYTE>(2 * pair);
                row[4 * pair + 1] = static_cast<BYTE>(u);
                row[4 * pair + 2] = static_cast<BYTE>(2 * pair + 1);
                row[4 * pair + 3] = static_cast<BYTE>(v);
            }
        }
        ASSERT_EQ(ConvertYuy2ToBgra(frame.data(), 512, out.data(), 1024, 256, 256), S_OK);
        for (int v = 0; v < 256; ++v) {
            for (int y = 0; y < 256; ++y) {
                ExpectTableColour(out.data() + v * 1024 + y * 4, y, u, v);
            }
        }
    }
}

TEST(YuvToBgraTest, Nv12MatchesTablesAndSharesChromaOverTwoByTwo) {
    const int width = 256;
    const int height = 512;  // two luma rows per V value
    std::vector<BYTE> luma(width * height);
    std::vector<BYTE> chroma(width * height / 2);
    std::vector<BYTE> out(width * 4 * height);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            luma[row * width + x] = static_cast<BYTE>(x);
        }
    }
    for (int u = 0; u < 256; u += 5) {
        for (int v = 0; v < 256; ++v) {
            for (int pair = 0; pair < width / 2; ++pair) {
                chroma[v * width + 2 * pair] = static_cast<BYTE>(u);
                chroma[v * width + 2 * pair + 1] = static_cast<BYTE>(v);
            }
        }
        ASSERT_EQ(ConvertNv12ToBgra(luma.data(), width, chroma.data(), width, out.data(), width * 4,
                                    width, height),
                  S_OK);
        for (int row = 0; row < height; ++row) {
            for (int y = 0; y < width; ++y) {
                ExpectTableColour(out.data() + row * width * 4 + y * 4, y, u, row / 2);
            }
        }
    }
}

// An odd last pixel takes its pair's chroma; rows may run bottom-up on either side.
TEST(YuvToBgraTest, OddWidthAndNegativeStrides) {
    // Three pixels in each of two rows, 8 bytes apart: a pair and a half pair whose Y1 is
    // unused.
    const BYTE yuy2[16] = {16,  128, 235, 128, 81,  91, 0, 239,  // first in memory
                           235, 128, 16,  128, 144, 54, 0, 35};  // second in memory
    BYTE out[2][12] = {};
    // Both sides bottom-up: image row 0 is the second row in memory.
    ASSERT_EQ(ConvertYuy2ToBgra(yuy2 + 8, -8, &out[1][0], -12, 3, 2), S_OK);
    const BYTE expectedTop[12] = {0, 0, 0, 255, 254, 254, 254, 255, 1, 0, 252, 255};
    const BYTE expectedBottom[12] = {254, 254, 254, 255, 0, 0, 0, 255, 0, 251, 0, 255};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(out[1][i], expectedBottom[i]) << i;
        EXPECT_EQ(out[0][i], expectedTop[i]) << i;
    }

    const BYTE luma[3] = {16, 235, 81};
    const BYTE chroma[4] = {91, 239, 128, 128};
    BYTE nv12Out[12] = {};
    ASSERT_EQ(ConvertNv12ToBgra(luma, 3, chroma, 4, nv12Out, 12, 3, 1), S_OK);
    // Pixel 2 takes the second chroma pair, (128, 128): the grey of Y 81.
    EXPECT_EQ(nv12Out[8], 75);
    EXPECT_EQ(nv12Out[9], 75);
    EXPECT_EQ(nv12Out[10], 75);
}

TEST(YuvToBgraTest, BadArgumentsAreRefused) {
    BYTE buffer[64] = {};
    EXPECT_EQ(ConvertYuy2ToBgra(nullptr, 4, buffer, 8, 2, 1), E_POINTER);
    EXPECT_EQ(ConvertYuy2ToBgra(buffer, 4, nullptr, 8, 2, 1), E_POINTER);
    EXPECT_EQ(ConvertYuy2ToBgra(buffer, 4, buffer, 8, 0, 1), E_INVALIDARG);
    EXPECT_EQ(ConvertYuy2ToBgra(buffer, 4, buffer, 8, 2, -1), E_INVALIDARG);
    EXPECT_EQ(ConvertYuy2ToBgra(buffer, 4, buffer, 8, 16385, 1), E_INVALIDARG);
    EXPECT_EQ(ConvertNv12ToBgra(buffer, 2, nullptr, 2, buffer, 8, 2, 2), E_POINTER);
    EXPECT_EQ(ConvertNv12ToBgra(buffer, 2, buffer, 2, buffer, 8, 2, 0), E_INVALIDARG);
}

}  // namespace
