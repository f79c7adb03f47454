#include "sources/source_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace haldor::sources {
namespace {

// A picture whose pixel (x, y) holds the bytes `pixel(x, y)`.
template <class Pixel>
SourcePicture Make(int width, int height, Pixel pixel) {
    SourcePicture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::vector<BYTE> bytes = pixel(x, y);
            picture.pixels.insert(picture.pixels.end(), bytes.begin(), bytes.end());
        }
    }
    return picture;
}

std::vector<BYTE> PixelAt(const SourcePicture& picture, int x, int y) {
    const auto first = picture.pixels.begin() + (static_cast<long>(y) * picture.width + x) * 4;
    return std::vector<BYTE>(first, first + 4);
}

TEST(SourcePictureTest, LoaderRowsTurnTopRowFirst) {
    // Bottom row first, as the loader gives them: row 0 of the bytes is the picture's bottom.
    const std::vector<BYTE> bottomUp = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    const SourcePicture picture = PictureFromBottomUp(1, 3, bottomUp);
    EXPECT_EQ(picture.pixels, (std::vector<BYTE>{3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}));
}

TEST(SourcePictureTest, HalvingAveragesEachByteOfTheBlockTruncated) {
    // Each byte separately: blue sums to 1+2+3+5 = 11 → 2 (not 3), alpha 255 stays 255.
    const SourcePicture picture = Make(2, 2, [](int x, int y) {
        const BYTE blue[2][2] = {{1, 2}, {3, 5}};
        return std::vector<BYTE>{blue[y][x], static_cast<BYTE>(x * 200), 7, 255};
    });
    const SourcePicture half = HalvePicture(picture);
    ASSERT_EQ(half.width, 1);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(PixelAt(half, 0, 0), (std::vector<BYTE>{2, 100, 7, 255}));
}

TEST(SourcePictureTest, HalvingOddAndThinPicturesNeverGivesASideOfZero) {
    struct Row {
        int width;
        int height;
        int halfWidth;
        int halfHeight;
    };
    const Row rows[] = {
        {5, 3, 2, 1}, {1, 1, 1, 1}, {1, 7, 1, 3}, {8194, 2, 4097, 1}, {4097, 1, 2048, 1}};
    for (const Row& row : rows) {
        const SourcePicture half = HalvePicture(Make(row.width, row.height, [](int, int) {
            return std::vector<BYTE>{9, 9, 9, 9};
        }));
        EXPECT_EQ(half.width, row.halfWidth) << row.width << "x" << row.height;
        EXPECT_EQ(half.height, row.halfHeight) << row.width << "x" << row.height;
        ASSERT_EQ(half.pixels.size(), static_cast<std::size_t>(half.width) * half.height * 4);
        // A side of 1 repeats its row or column: a uniform picture stays uniform.
        EXPECT_EQ(PixelAt(half, half.width - 1, half.height - 1), (std::vector<BYTE>{9, 9, 9, 9}));
    }
}

TEST(SourcePictureTest, AStripHalvedOnASideOfOneKeepsItsOwnValues) {
    // 2 × 1: the block's lower row is the upper one again, so the mean is of the two pixels.
    const SourcePicture strip = Make(2, 1, [](int x, int) {
        return std::vector<BYTE>{static_cast<BYTE>(x * 100), 0, 0, 0};
    });
    EXPECT_EQ(PixelAt(HalvePicture(strip), 0, 0), (std::vector<BYTE>{50, 0, 0, 0}));
}

TEST(SourcePictureTest, FittingHalvesOnlyWhileASideIsAboveTheLimit) {
    struct Row {
        int width;
        int height;
        int fitWidth;
        int fitHeight;
    };
    const Row rows[] = {{4096, 2, 4096, 2},
                        {3, 4096, 3, 4096},
                        {4097, 3, 2048, 1},
                        {8194, 2, 2048, 1},
                        {10, 16384, 2, 4096}};
    for (const Row& row : rows) {
        const SourcePicture fit = FitPictureForEngine(Make(row.width, row.height, [](int, int) {
            return std::vector<BYTE>{1, 2, 3, 4};
        }));
        EXPECT_EQ(fit.width, row.fitWidth) << row.width << "x" << row.height;
        EXPECT_EQ(fit.height, row.fitHeight) << row.width << "x" << row.height;
        EXPECT_EQ(PixelAt(fit, 0, 0), (std::vector<BYTE>{1, 2, 3, 4}));
    }
}

TEST(SourcePictureTest, ATenThousandByThreeThousandPictureReachesTheEngineAtAQuarter) {
    SourcePicture picture{10000, 3000, std::vector<BYTE>(std::size_t{10000} * 3000 * 4, 0x55)};
    const SourcePicture fit = FitPictureForEngine(std::move(picture));
    EXPECT_EQ(fit.width, 2500);
    EXPECT_EQ(fit.height, 750);
    EXPECT_EQ(fit.pixels.size(), std::size_t{2500} * 750 * 4);
    EXPECT_EQ(PixelAt(fit, 2499, 749), (std::vector<BYTE>{0x55, 0x55, 0x55, 0x55}));
}

}  // namespace
}  // namespace haldor::sources
