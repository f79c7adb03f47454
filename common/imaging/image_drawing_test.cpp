#include "common/imaging/image_drawing.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "common/imaging/image_test_support.h"

namespace {

struct StrideCase {
    const char* name;
    LONG width;
    LONG height;
    WORD bitCount;
    DWORD compression;
    LONG stride;
    LONG expectedStride;  // 0: the view is left empty
    DWORD expectedImageSize;
    WORD expectedBitCount;
};

TEST(ImageDrawingAttachTest, StrideAndImageSizeRules) {
    const StrideCase cases[] = {
        {"24-bit default pads 9 to 12", 3, 2, 24, BI_RGB, 0, 12, 24, 24},
        {"24-bit row length is accepted", 3, 2, 24, BI_RGB, 9, 9, 18, 24},
        {"24-bit below the row length", 3, 2, 24, BI_RGB, 8, 0, 0, 0},
        {"bitfields 16-bit", 3, 1, 16, BI_BITFIELDS, 0, 8, 8, 16},
        {"YUY2 needs the padded length", 3, 2, 8, kFourccYuy2, 6, 0, 0, 0},
        {"YUY2 default, bit count forced", 3, 2, 8, kFourccYuy2, 0, 8, 16, 16},
        {"UYVY explicit wide stride", 4, 2, 16, kFourccUyvy, 20, 20, 40, 16},
        {"NV12 even row, chroma plane", 5, 3, 0, kFourccNv12, 0, 6, 30, 12},
        {"GRAY unpadded stride kept", 5, 2, 8, kFourccGray, 5, 5, 10, 8},
        {"bottom-up stride", 3, 4, 24, BI_RGB, -12, -12, 48, 24},
        {"bottom-up too short", 3, 4, 24, BI_RGB, -8, 0, 0, 0},
    };
    for (const StrideCase& c : cases) {
        std::vector<BYTE> memory(4096);
        const BITMAPINFOHEADER h = MakeHeader(c.width, c.height, c.bitCount, c.compression);
        CImageDrawing view;
        view.Attach(memory.data() + 2048, &h, c.stride);
        EXPECT_EQ(view.GetStride(), c.expectedStride) << c.name;
        EXPECT_EQ(view.GetHeader().biSizeImage, c.expectedImageSize) << c.name;
        EXPECT_EQ(view.GetHeader().biBitCount, c.expectedBitCount) << c.name;
        EXPECT_EQ(view.GetPixels() != nullptr, c.expectedStride != 0) << c.name;
    }
}

// Headers that would need absurd amounts of memory, or that no operation can walk, are
// refused before anything is allocated.
TEST(ImageDrawingAttachTest, AbsurdGeometryIsRefused) {
    struct Case {
        const char* name;
        BITMAPINFOHEADER header;
        LONG stride;
    };
    const Case cases[] = {
        {"width beyond the limit", MakeHeader(16385, 1, 32), 0},
        {"height beyond the limit", MakeHeader(1, 16385, 32), 0},
        {"negative height", MakeHeader(4, -4, 32), 0},
        {"negative width", MakeHeader(-4, 4, 32), 0},
        {"image beyond 1 GiB", MakeHeader(16384, 16384, 64), 0},
        {"most negative stride", MakeHeader(4, 4, 32), INT_MIN},
        {"huge stride", MakeHeader(4, 16384, 32), INT_MAX},
        {"bottom-up NV12", MakeHeader(4, 4, 12, kFourccNv12), -4},
    };
    for (const Case& c : cases) {
        CImageDrawing view;
        view.Attach(nullptr, &c.header, c.stride);
        EXPECT_EQ(view.GetPixels(), nullptr) << c.name;
        EXPECT_EQ(view.GetHeader().biWidth, 0) << c.name;
        EXPECT_EQ(view.GetStride(), 0) << c.name;
    }
}

TEST(ImageDrawingAttachTest, OwnedBottomUpStoragePointsAtItsLastRow) {
    CImageDrawing view;
    const BITMAPINFOHEADER h = MakeHeader(3, 4, 24);
    view.Attach(nullptr, &h, -12);
    ASSERT_NE(view.GetPixels(), nullptr);
    EXPECT_EQ(view.GetHeader().biSizeImage, 48u);
    // The storage runs from the bottom row (3 rows down) to the end of the top row; the
    // sanitizer build faults if any of these bytes lies outside it.
    const BYTE* storageStart = view.GetPixels() + 3 * view.GetStride();
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(storageStart[i], 0) << i;
    }
    EXPECT_EQ(view.GetPixels() - storageStart, 36);
}

TEST(ImageDrawingAttachTest, NullHeaderAndResetLeaveAnEmptyView) {
    CImageDrawing view;
    AttachOwned(view, 4, 4, 32);
    view.SetColorOrder(1, 1);
    view.Attach(nullptr, nullptr, 0);
    EXPECT_EQ(view.GetPixels(), nullptr);
    EXPECT_EQ(view.GetHeader().biWidth, 0);
    int first = -1;
    int second = -1;
    view.GetColorOrder(&first, &second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}

TEST(ImageDrawingSubViewTest, BayerColourOrderFollowsTheOrigin) {
    struct Case {
        RECT rect;
        int expectedFirst;
        int expectedSecond;
    };
    const Case cases[] = {
        {{1, 0, 4, 4}, 1, 0},
        {{0, 1, 4, 4}, 1, 1},
        {{1, 1, 4, 4}, 0, 1},
        {{2, 2, 4, 4}, 0, 0},
    };
    CImageDrawing mosaic;
    AttachOwned(mosaic, 4, 4, 8, kFourccBa81);
    for (const Case& c : cases) {
        RECT rect = c.rect;
        CImageDrawing part;
        part.AttachSubView(&mosaic, &rect);
        int first = -1;
        int second = -1;
        part.GetColorOrder(&first, &second);
        EXPECT_EQ(first, c.expectedFirst) << c.rect.left << "," << c.rect.top;
        EXPECT_EQ(second, c.expectedSecond) << c.rect.left << "," << c.rect.top;
    }
}

// The colour a pixel gets is the same whether drawn through the whole mosaic or a sub-view.
TEST(ImageDrawingSubViewTest, BayerPixelsKeepTheirColourThroughSubViews) {
    const COLORREF colour = RGB(10, 20, 30);
    for (int order = 0; order < 4; ++order) {
        CImageDrawing whole;
        AttachOwned(whole, 4, 4, 8, kFourccBa81);
        whole.SetColorOrder(order & 1, order & 2);
        CImageDrawing reference;
        AttachOwned(reference, 4, 4, 8, kFourccBa81);
        reference.SetColorOrder(order & 1, order & 2);
        reference.FillRect(0, 0, 3, 3, colour);

        RECT rect = {1, 1, 4, 4};
        CImageDrawing part;
        part.AttachSubView(&whole, &rect);
        part.FillRect(-1, -1, 2, 2, colour);
        for (int y = 1; y < 4; ++y) {
            for (int x = 1; x < 4; ++x) {
                EXPECT_EQ(*PixelAt(whole, x, y, 1), *PixelAt(reference, x, y, 1))
                    << order << ":" << x << "," << y;
            }
        }
    }
}

TEST(ImageDrawingSubViewTest, RectangleLimits) {
    struct Case {
        const char* name;
        RECT rect;
        bool accepted;
    };
    const Case cases[] = {
        {"right equal to the width", {2, 0, 6, 3}, true},
        {"bottom equal to the height", {0, 1, 6, 4}, true},
        {"right one beyond", {0, 0, 7, 3}, false},
        {"bottom one beyond", {0, 0, 6, 5}, false},
        {"empty width", {3, 0, 3, 3}, false},
        {"empty height", {0, 2, 6, 2}, false},
        {"negative left", {-1, 0, 6, 3}, false},
        {"negative top", {0, -1, 6, 3}, false},
    };
    CImageDrawing source;
    AttachOwned(source, 6, 4, 24);
    for (const Case& c : cases) {
        RECT rect = c.rect;
        CImageDrawing part;
        part.AttachSubView(&source, &rect);
        EXPECT_EQ(part.GetPixels() != nullptr, c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(part.GetPixels(), PixelAt(source, c.rect.left, c.rect.top, 3)) << c.name;
            EXPECT_EQ(part.GetHeader().biWidth, c.rect.right - c.rect.left) << c.name;
            EXPECT_EQ(part.GetHeader().biHeight, c.rect.bottom - c.rect.top) << c.name;
            EXPECT_EQ(part.GetStride(), source.GetStride()) << c.name;
        }
    }
}

TEST(ImageDrawingSubViewTest, PackedYuvRectangleMovesToEvenColumns) {
    CImageDrawing source;
    AttachOwned(source, 8, 2, 16, kFourccYuy2);
    RECT rect = {3, 0, 7, 2};
    CImageDrawing part;
    part.AttachSubView(&source, &rect);
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 6);
    EXPECT_EQ(rect.bottom, 2);
    EXPECT_EQ(part.GetPixels(), source.GetPixels() + 4);
    EXPECT_EQ(part.GetHeader().biWidth, 4);
}

TEST(ImageDrawingSubViewTest, WithoutRectangleCopiesTheWholeViewAndNullSourceEmpties) {
    CImageDrawing source;
    AttachOwned(source, 5, 3, 32);
    source.SetColorOrder(0, 1);
    CImageDrawing part;
    part.AttachSubView(&source, nullptr);
    EXPECT_EQ(part.GetPixels(), source.GetPixels());
    EXPECT_EQ(part.GetHeader().biWidth, 5);
    int first = -1;
    int second = -1;
    part.GetColorOrder(&first, &second);
    EXPECT_EQ(second, 1);

    part.AttachSubView(nullptr, nullptr);
    EXPECT_EQ(part.GetPixels(), nullptr);
}

TEST(ImageDrawingSubViewTest, Nv12RectanglesAreRefused) {
    CImageDrawing source;
    AttachOwned(source, 4, 4, 12, kFourccNv12);
    RECT rect = {0, 0, 2, 2};
    CImageDrawing part;
    part.AttachSubView(&source, &rect);
    EXPECT_EQ(part.GetPixels(), nullptr);
}

// Rows of a 3-pixel 24-bit view whose byte i of row y is 10 × y + i.
void FillPattern(CImageDrawing& view) {
    for (LONG y = 0; y < view.GetHeader().biHeight; ++y) {
        for (int i = 0; i < 9; ++i) {
            PixelAt(view, 0, y, 3)[i] = static_cast<BYTE>(10 * y + i);
        }
    }
}

TEST(ImageDrawingOwnCopyTest, CopiesRowsTopDownOrBottomUp) {
    for (BOOL bottomUp : {FALSE, TRUE}) {
        std::vector<BYTE> frame(9 * 3);
        const BITMAPINFOHEADER h = MakeHeader(3, 3, 24);
        CImageDrawing view;
        view.Attach(frame.data(), &h, 9);
        FillPattern(view);
        ASSERT_EQ(view.MakeOwnCopy(bottomUp), S_OK);
        EXPECT_EQ(view.GetStride(), bottomUp ? -12 : 12);
        EXPECT_EQ(view.GetHeader().biSizeImage, 36u);
        std::fill(frame.begin(), frame.end(), 0xEE);  // the copy no longer depends on it
        for (LONG y = 0; y < 3; ++y) {
            for (int i = 0; i < 9; ++i) {
                EXPECT_EQ(PixelAt(view, 0, y, 3)[i], 10 * y + i) << bottomUp << ":" << y;
            }
            EXPECT_EQ(PixelAt(view, 0, y, 3)[9], 0) << "padding is zero";
        }
    }
}

// The copy of a sub-view reads only its own pixels, never past the end of the source.
TEST(ImageDrawingOwnCopyTest, SubViewCopyReadsOnlyItsPixels) {
    std::vector<BYTE> frame(12 * 2);
    const BITMAPINFOHEADER h = MakeHeader(4, 2, 24);
    CImageDrawing source;
    source.Attach(frame.data(), &h, 12);
    for (int i = 0; i < 24; ++i) {
        frame[i] = static_cast<BYTE>(i);
    }
    RECT rect = {1, 1, 4, 2};
    CImageDrawing part;
    part.AttachSubView(&source, &rect);
    ASSERT_EQ(part.MakeOwnCopy(FALSE), S_OK);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(part.GetPixels()[i], 15 + i);
    }
}

TEST(ImageDrawingOwnCopyTest, Nv12KeepsItsChromaPlane) {
    std::vector<BYTE> frame(4 * 6);  // 4 x 4 luma, 2 chroma rows
    for (size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<BYTE>(i + 1);
    }
    const BITMAPINFOHEADER h = MakeHeader(4, 4, 12, kFourccNv12);
    CImageDrawing view;
    view.Attach(frame.data(), &h, 4);
    ASSERT_EQ(view.MakeOwnCopy(TRUE), S_OK);
    EXPECT_EQ(view.GetStride(), 4);
    EXPECT_EQ(view.GetHeader().biSizeImage, 24u);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(view.GetPixels()[i], i + 1) << i;
    }
}

TEST(ImageDrawingOwnCopyTest, EmptyViewIsUnexpected) {
    CImageDrawing view;
    EXPECT_EQ(view.MakeOwnCopy(FALSE), E_UNEXPECTED);
}

TEST(ImageDrawingColourTest, BayerCellForEachColourOrder) {
    struct Case {
        int first;
        int second;
        BYTE expected[4];
    };
    // Colour R 1, G 2, B 3.
    const Case cases[] = {
        {0, 0, {3, 2, 2, 1}},
        {0, 1, {1, 2, 2, 3}},
        {1, 0, {2, 3, 1, 2}},
        {1, 1, {2, 1, 3, 2}},
    };
    CImageDrawing view;
    for (const Case& c : cases) {
        view.SetColorOrder(c.first, c.second);
        BYTE cell[4] = {};
        view.PackColor(cell, RGB(1, 2, 3));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(cell[i], c.expected[i]) << c.first << c.second << " entry " << i;
        }
    }
}

TEST(ImageDrawingColourTest, ColourOrderFlagsAreBooleans) {
    CImageDrawing view;
    view.SetColorOrder(7, -3);
    int first = 0;
    int second = 0;
    view.GetColorOrder(&first, &second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    view.SetColorOrder(0, 5);
    view.GetColorOrder(&first, &second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(ImageDrawingColourTest, YuvPairOrderByFormat) {
    struct Case {
        DWORD compression;
        BYTE expected[4];
    };
    const Case cases[] = {
        {kFourccYuy2, {233, 128, 233, 128}},
        {kFourccUyvy, {128, 233, 128, 233}},
        {BI_RGB, {7, 7, 7, 7}},  // other formats leave the pair as it was
    };
    for (const Case& c : cases) {
        CImageDrawing view;
        AttachOwned(view, 2, 1, 16, c.compression);
        BYTE pair[4] = {7, 7, 7, 7};
        view.PackColorYuv(pair, RGB(255, 255, 255));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(pair[i], c.expected[i]) << c.compression << " byte " << i;
        }
    }
}

TEST(ImageDrawingDibTest, RowsLandBottomUpInTheSection) {
    CImageDrawing view;
    AttachOwned(view, 3, 2, 24);
    FillPattern(view);
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    ASSERT_EQ(view.CreateDib(nullptr, &bitmap, &bits), S_OK);
    ASSERT_NE(bitmap, nullptr);
    const BYTE* dib = static_cast<const BYTE*>(bits);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(dib[12 + i], i) << "the top row is the last in memory";
        EXPECT_EQ(dib[i], 10 + i);
    }
    BITMAP info{};
    ASSERT_EQ(GetObject(bitmap, sizeof(info), &info), static_cast<int>(sizeof(info)));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(ImageDrawingDibTest, EmptyViewAndUnsupportedFormat) {
    CImageDrawing empty;
    HBITMAP bitmap = nullptr;
    EXPECT_EQ(empty.CreateDib(nullptr, &bitmap, nullptr), E_UNEXPECTED);
    CImageDrawing yuv;
    AttachOwned(yuv, 4, 2, 16, kFourccYuy2);
    EXPECT_EQ(yuv.CreateDib(nullptr, &bitmap, nullptr), E_FAIL);
    EXPECT_EQ(bitmap, nullptr);
}

}  // namespace
