#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "common/imaging/image_drawing.h"
#include "common/imaging/image_test_support.h"

namespace {

// Sets a pixel's bytes from a list (as many as the format's pixel has).
void SetPixel(CImageDrawing& view, LONG x, LONG y, std::vector<BYTE> bytes) {
    BYTE* p = PixelAt(view, x, y, static_cast<int>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), p);
}

std::vector<BYTE> GetPixel(const CImageDrawing& view, LONG x, LONG y, int bytes) {
    const BYTE* p = PixelAt(view, x, y, bytes);
    return std::vector<BYTE>(p, p + bytes);
}

struct ConversionCase {
    const char* name;
    WORD sourceBits;
    WORD targetBits;
    std::vector<BYTE> source;
    std::vector<BYTE> expected;
};

TEST(ImageBlitTest, RgbDepthConversions) {
    // 16-bit source word 0xFFE1 is R 0x1F, G 0x3F, B 0x01 in 5-6-5 bits.
    const ConversionCase cases[] = {
        {"32 to 32 keeps all four", 32, 32, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"32 to 24", 32, 24, {1, 2, 3, 4}, {1, 2, 3}},
        {"24 to 32 writes alpha 0", 24, 32, {1, 2, 3}, {1, 2, 3, 0}},
        {"24 to 24", 24, 24, {1, 2, 3}, {1, 2, 3}},
        {"16 to 32", 16, 32, {0xE1, 0xFF}, {0x08, 0xFC, 0xF8, 0}},
        {"16 to 24", 16, 24, {0xE1, 0xFF}, {0x08, 0xFC, 0xF8}},
        {"32 to 16", 32, 16, {0x0F, 0xFC, 0xFF, 9}, {0xE1, 0xFF}},
        {"24 to 16", 24, 16, {0x0F, 0xFC, 0xFF}, {0xE1, 0xFF}},
        {"16 to 16", 16, 16, {0x34, 0x12}, {0x34, 0x12}},
    };
    for (const ConversionCase& c : cases) {
        CImageDrawing source;
        AttachOwned(source, 1, 1, c.sourceBits);
        SetPixel(source, 0, 0, c.source);
        CImageDrawing target;
        AttachOwned(target, 2, 1, c.targetBits, BI_BITFIELDS);
        FillBytes(target, 0xEE);
        ASSERT_EQ(target.Blit(&source, 1, 0, nullptr), S_OK) << c.name;
        EXPECT_EQ(GetPixel(target, 1, 0, c.targetBits / 8), c.expected) << c.name;
        EXPECT_EQ(GetPixel(target, 0, 0, 1)[0], 0xEE) << c.name;
    }
}

TEST(ImageBlitTest, FormatCombinations) {
    struct Case {
        const char* name;
        WORD sourceBits;
        DWORD sourceFormat;
        WORD targetBits;
        DWORD targetFormat;
        HRESULT expected;
    };
    const Case cases[] = {
        {"GRAY into 24-bit", 8, kFourccGray, 24, BI_RGB, E_INVALIDARG},
        {"24-bit into GRAY", 24, BI_RGB, 8, kFourccGray, E_INVALIDARG},
        {"GRAY into GRAY", 8, kFourccGray, 8, kFourccGray, S_OK},
        {"8-bit RGB into 8-bit RGB", 8, BI_RGB, 8, BI_RGB, S_OK},
        {"8-bit RGB into 24-bit", 8, BI_RGB, 24, BI_RGB, E_INVALIDARG},
        {"YUY2 into 32-bit", 16, kFourccYuy2, 32, BI_RGB, E_INVALIDARG},
        {"32-bit into UYVY", 32, BI_RGB, 16, kFourccUyvy, E_INVALIDARG},
        {"UYVY into YUY2", 16, kFourccUyvy, 16, kFourccYuy2, S_OK},
        {"BA81 into BA81", 8, kFourccBa81, 8, kFourccBa81, E_INVALIDARG},
        {"NV12 into NV12", 12, kFourccNv12, 12, kFourccNv12, E_INVALIDARG},
        {"1-bit into 1-bit", 1, BI_RGB, 1, BI_RGB, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        CImageDrawing source;
        AttachOwned(source, 2, 2, c.sourceBits, c.sourceFormat);
        CImageDrawing target;
        AttachOwned(target, 4, 4, c.targetBits, c.targetFormat);
        EXPECT_EQ(target.Blit(&source, 0, 0, nullptr), c.expected) << c.name;
    }
}

TEST(ImageBlitTest, ClippingAtEveryEdge) {
    CImageDrawing source;
    AttachOwned(source, 3, 3, 8, kFourccGray);
    for (LONG y = 0; y < 3; ++y) {
        for (LONG x = 0; x < 3; ++x) {
            *PixelAt(source, x, y, 1) = static_cast<BYTE>(1 + x + 3 * y);
        }
    }
    struct Case {
        int x;
        int y;
        HRESULT expected;
        const char* picture;  // the 4 x 3 target afterwards, digits of source values
    };
    const Case cases[] = {
        {-1, -1, S_OK, "5600\n8900\n0000\n"},
        {2, 1, S_OK, "0000\n0012\n0045\n"},
        {4, 0, S_FALSE, "0000\n0000\n0000\n"},
        {0, -3, S_FALSE, "0000\n0000\n0000\n"},
        {INT_MAX, INT_MAX, S_FALSE, "0000\n0000\n0000\n"},
        {INT_MIN, 0, S_FALSE, "0000\n0000\n0000\n"},
    };
    for (const Case& c : cases) {
        CImageDrawing target;
        AttachOwned(target, 4, 3, 8, kFourccGray);
        EXPECT_EQ(target.Blit(&source, c.x, c.y, nullptr), c.expected) << c.x << "," << c.y;
        std::string picture;
        for (LONG y = 0; y < 3; ++y) {
            for (LONG x = 0; x < 4; ++x) {
                picture += static_cast<char>('0' + *PixelAt(target, x, y, 1));
            }
            picture += '\n';
        }
        EXPECT_EQ(picture, c.picture) << c.x << "," << c.y;
    }
}

TEST(ImageBlitTest, MaskCopiesWhereNotZero) {
    CImageDrawing source;
    AttachOwned(source, 3, 1, 24);
    FillBytes(source, 0x11);
    CImageDrawing mask;
    AttachOwned(mask, 3, 1, 8, kFourccGray);
    *PixelAt(mask, 0, 0, 1) = 1;
    *PixelAt(mask, 1, 0, 1) = 0;
    *PixelAt(mask, 2, 0, 1) = 255;
    CImageDrawing target;
    AttachOwned(target, 4, 1, 32);
    FillBytes(target, 0xEE);
    // Placed one left of the view: the mask stays aligned with the source, so view column 0
    // takes mask column 1 (0: not copied) and view column 1 mask column 2.
    ASSERT_EQ(target.Blit(&source, -1, 0, &mask), S_OK);
    EXPECT_EQ(GetPixel(target, 0, 0, 4), (std::vector<BYTE>{0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(GetPixel(target, 1, 0, 4), (std::vector<BYTE>{0x11, 0x11, 0x11, 0}));
    EXPECT_EQ(GetPixel(target, 2, 0, 4), (std::vector<BYTE>{0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(ImageBlitTest, UnusableMasksAndMissingSource) {
    CImageDrawing source;
    AttachOwned(source, 3, 2, 24);
    CImageDrawing target;
    AttachOwned(target, 4, 4, 24);
    CImageDrawing rgbMask;
    AttachOwned(rgbMask, 3, 2, 8);
    CImageDrawing smallMask;
    AttachOwned(smallMask, 2, 2, 8, kFourccGray);
    CImageDrawing emptyMask;
    EXPECT_EQ(target.Blit(nullptr, 0, 0, nullptr), E_POINTER);
    EXPECT_EQ(target.Blit(&source, 0, 0, &rgbMask), E_INVALIDARG);
    EXPECT_EQ(target.Blit(&source, 0, 0, &smallMask), E_INVALIDARG);
    EXPECT_EQ(target.Blit(&source, 0, 0, &emptyMask), E_INVALIDARG);
}

// A pixel's Y and chroma byte move to their places in the other byte order, and an odd x
// lands on the even column before it.
TEST(ImageBlitTest, PackedYuvOrdersAndEvenPlacement) {
    CImageDrawing source;
    AttachOwned(source, 2, 1, 16, kFourccYuy2);
    SetPixel(source, 0, 0, {10, 20});  // Y0, U
    SetPixel(source, 1, 0, {30, 40});  // Y1, V
    CImageDrawing target;
    AttachOwned(target, 6, 1, 16, kFourccUyvy);
    ASSERT_EQ(target.Blit(&source, 3, 0, nullptr), S_OK);
    const std::vector<BYTE> row(target.GetPixels(), target.GetPixels() + 12);
    EXPECT_EQ(row, (std::vector<BYTE>{0, 0, 0, 0, 20, 10, 40, 30, 0, 0, 0, 0}));

    CImageDrawing same;
    AttachOwned(same, 4, 1, 16, kFourccYuy2);
    ASSERT_EQ(same.Blit(&source, 1, 0, nullptr), S_OK);
    EXPECT_EQ(std::vector<BYTE>(same.GetPixels(), same.GetPixels() + 8),
              (std::vector<BYTE>{10, 20, 30, 40, 0, 0, 0, 0}));
}

TEST(ImageBlitScaledTest, HalfOpacityMixesEvenly) {
    CImageDrawing source;
    AttachOwned(source, 1, 1, 32);
    SetPixel(source, 0, 0, {200, 100, 7, 0});
    CImageDrawing target;
    AttachOwned(target, 2, 2, 32);
    FillBytes(target, 50);
    ASSERT_EQ(target.BlitScaled(&source, 0.5, FALSE), S_OK);
    // (128 × s + 128 × d) >> 8 per channel; the fourth byte becomes 0.
    for (LONG y = 0; y < 2; ++y) {
        for (LONG x = 0; x < 2; ++x) {
            EXPECT_EQ(GetPixel(target, x, y, 4), (std::vector<BYTE>{125, 75, 28, 0}));
        }
    }
}

TEST(ImageBlitScaledTest, SourceAlphaWeights) {
    CImageDrawing source;
    AttachOwned(source, 4, 1, 32);
    SetPixel(source, 0, 0, {200, 200, 200, 0});
    SetPixel(source, 1, 0, {200, 200, 200, 255});
    SetPixel(source, 2, 0, {200, 200, 200, 128});
    SetPixel(source, 3, 0, {200, 200, 200, 255});
    CImageDrawing target;
    AttachOwned(target, 4, 1, 32);
    FillBytes(target, 100);
    ASSERT_EQ(target.BlitScaled(&source, 1.0, TRUE), S_OK);
    EXPECT_EQ(GetPixel(target, 0, 0, 4), (std::vector<BYTE>{100, 100, 100, 0}));
    EXPECT_EQ(GetPixel(target, 1, 0, 4), (std::vector<BYTE>{200, 200, 200, 0}));
    // w = trunc(128 × 256 / 255) = 128: (128 × 200 + 128 × 100) >> 8 = 150.
    EXPECT_EQ(GetPixel(target, 2, 0, 4), (std::vector<BYTE>{150, 150, 150, 0}));

    // With opacity 0.5 as well: w = trunc(255 × 128 / 255) = 128 for full alpha.
    FillBytes(target, 100);
    ASSERT_EQ(target.BlitScaled(&source, 0.5, TRUE), S_OK);
    EXPECT_EQ(GetPixel(target, 3, 0, 4), (std::vector<BYTE>{150, 150, 150, 0}));
    EXPECT_EQ(GetPixel(target, 0, 0, 4), (std::vector<BYTE>{100, 100, 100, 0}));
}

TEST(ImageBlitScaledTest, AllZeroAlphaKeepsColoursAndClearsFourthByte) {
    CImageDrawing source;
    AttachOwned(source, 2, 2, 32);
    FillBytes(source, 0);
    SetPixel(source, 1, 1, {255, 255, 255, 0});
    CImageDrawing target;
    AttachOwned(target, 3, 3, 32);
    FillBytes(target, 77);
    ASSERT_EQ(target.BlitScaled(&source, 1.0, TRUE), S_OK);
    for (LONG y = 0; y < 3; ++y) {
        for (LONG x = 0; x < 3; ++x) {
            EXPECT_EQ(GetPixel(target, x, y, 4), (std::vector<BYTE>{77, 77, 77, 0}));
        }
    }
}

TEST(ImageBlitScaledTest, NearestNeighbourBlocksAndBottomUpSource) {
    // A bottom-up source: rows run backwards in memory.
    std::vector<BYTE> memory(2 * 8);
    const BITMAPINFOHEADER h = MakeHeader(2, 2, 32);
    CImageDrawing source;
    source.Attach(memory.data() + 8, &h, -8);
    SetPixel(source, 0, 0, {1, 1, 1, 255});
    SetPixel(source, 1, 0, {2, 2, 2, 255});
    SetPixel(source, 0, 1, {3, 3, 3, 255});
    SetPixel(source, 1, 1, {4, 4, 4, 255});
    CImageDrawing target;
    AttachOwned(target, 4, 4, 32);
    ASSERT_EQ(target.BlitScaled(&source, 1.0, FALSE), S_OK);
    for (LONG y = 0; y < 4; ++y) {
        for (LONG x = 0; x < 4; ++x) {
            const BYTE expected = static_cast<BYTE>(1 + x / 2 + 2 * (y / 2));
            EXPECT_EQ(GetPixel(target, x, y, 4),
                      (std::vector<BYTE>{expected, expected, expected, 0}))
                << x << "," << y;
        }
    }

    // Shrinking takes the source pixel at floor(j × 2 / 1) = 0.
    CImageDrawing small;
    AttachOwned(small, 1, 1, 32);
    ASSERT_EQ(small.BlitScaled(&source, 2.5, FALSE), S_OK);  // opacity above 1 counts as 1
    EXPECT_EQ(GetPixel(small, 0, 0, 4), (std::vector<BYTE>{1, 1, 1, 0}));
}

// Stretching a part of a view over the whole view reads the part as it was before.
TEST(ImageBlitScaledTest, SourceSharingTheTargetsMemory) {
    CImageDrawing view;
    AttachOwned(view, 4, 1, 32);
    for (LONG x = 0; x < 4; ++x) {
        SetPixel(view, x, 0, {static_cast<BYTE>(x + 1), 0, 0, 0});
    }
    RECT left = {0, 0, 2, 1};
    CImageDrawing leftHalf;
    leftHalf.AttachSubView(&view, &left);
    ASSERT_EQ(view.BlitScaled(&leftHalf, 1.0, FALSE), S_OK);
    for (LONG x = 0; x < 4; ++x) {
        EXPECT_EQ(GetPixel(view, x, 0, 4)[0], x / 2 + 1) << x;
    }
}

TEST(ImageBlitScaledTest, NarrowTargetsBlendThroughAWideCopy) {
    CImageDrawing source;
    AttachOwned(source, 1, 1, 32);
    SetPixel(source, 0, 0, {0xFF, 0xFF, 0xFF, 255});
    CImageDrawing target24;
    AttachOwned(target24, 2, 1, 24);
    SetPixel(target24, 0, 0, {0, 0, 0});
    SetPixel(target24, 1, 0, {0, 0, 0});
    ASSERT_EQ(target24.BlitScaled(&source, 0.5, FALSE), S_OK);
    EXPECT_EQ(GetPixel(target24, 1, 0, 3), (std::vector<BYTE>{127, 127, 127}));

    CImageDrawing target16;
    AttachOwned(target16, 2, 1, 16);
    ASSERT_EQ(target16.BlitScaled(&source, 1.0, FALSE), S_OK);
    EXPECT_EQ(GetPixel(target16, 1, 0, 2), (std::vector<BYTE>{0xFF, 0xFF}));
}

TEST(ImageBlitScaledTest, ArgumentsAndOpacityLimits) {
    CImageDrawing source;
    AttachOwned(source, 1, 1, 32);
    SetPixel(source, 0, 0, {9, 9, 9, 255});
    CImageDrawing target;
    AttachOwned(target, 1, 1, 32);
    FillBytes(target, 5);
    EXPECT_EQ(target.BlitScaled(nullptr, 1.0, FALSE), E_POINTER);
    EXPECT_EQ(target.BlitScaled(&source, 0.0, FALSE), S_OK);
    EXPECT_EQ(target.BlitScaled(&source, -1.0, FALSE), S_OK);
    EXPECT_EQ(target.BlitScaled(&source, std::nan(""), FALSE), S_OK);
    EXPECT_EQ(GetPixel(target, 0, 0, 4), (std::vector<BYTE>{5, 5, 5, 5})) << "nothing changed";

    CImageDrawing source24;
    AttachOwned(source24, 1, 1, 24);
    EXPECT_EQ(target.BlitScaled(&source24, 1.0, FALSE), E_INVALIDARG);
    CImageDrawing bitfieldsSource;
    AttachOwned(bitfieldsSource, 1, 1, 32, BI_BITFIELDS);
    EXPECT_EQ(target.BlitScaled(&bitfieldsSource, 1.0, FALSE), E_INVALIDARG);
    CImageDrawing grey;
    AttachOwned(grey, 1, 1, 8, kFourccGray);
    EXPECT_EQ(grey.BlitScaled(&source, 1.0, FALSE), E_INVALIDARG);
    CImageDrawing yuv;
    AttachOwned(yuv, 2, 1, 16, kFourccYuy2);
    EXPECT_EQ(yuv.BlitScaled(&source, 1.0, FALSE), E_INVALIDARG);
}

}  // namespace
