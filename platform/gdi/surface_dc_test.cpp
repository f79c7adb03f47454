#include "platform/gdi/surface_dc.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi.h"

namespace {

using haldor::gdi::CreateSurfaceDc;
using haldor::gdi::SurfacePicture;

TEST(SurfaceDcTest, DrawingLandsInTheStartPictureAndComesBackOnRelease) {
    // 3 x 2, every pixel numbered, so a row or column mix-up shows.
    SurfacePicture start{3, 2, {1, 2, 3, 4, 5, 6}};
    std::optional<SurfacePicture> returned;
    HDC dc = CreateSurfaceDc(start, [&returned](SurfacePicture drawn) { returned = drawn; });
    ASSERT_NE(dc, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(0x10, 0x20, 0x30));
    const RECT second{1, 1, 3, 2};  // the last two pixels of the bottom row
    EXPECT_EQ(FillRect(dc, &second, brush), 1);
    EXPECT_FALSE(returned.has_value());  // nothing goes back before the release
    EXPECT_FALSE(DeleteDC(dc));          // only ReleaseDC ends it
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
    ASSERT_TRUE(returned.has_value());
    EXPECT_EQ(returned->width, 3);
    EXPECT_EQ(returned->height, 2);
    EXPECT_EQ(returned->pixels, (std::vector<uint32_t>{1, 2, 3, 4, 0x00102030, 0x00102030}));
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);  // a stale handle
    DeleteObject(brush);
}

TEST(SurfaceDcTest, AWrongPictureMakesNoDc) {
    const SurfacePicture bad[] = {{0, 1, {}},
                                  {1, 0, {}},
                                  {2, 2, {1, 2, 3}},
                                  {16385, 1, std::vector<uint32_t>(16385)},
                                  {1, 16385, std::vector<uint32_t>(16385)}};
    for (const SurfacePicture& picture : bad) {
        SetLastError(0);
        EXPECT_EQ(CreateSurfaceDc(picture, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

TEST(SurfaceDcTest, APictureAsWideOrAsTallAsTheLimitMakesADc) {
    for (const auto& [width, height] : {std::pair{16384, 1}, std::pair{1, 16384}}) {
        const SurfacePicture picture{width, height, std::vector<uint32_t>(16384, 7)};
        std::optional<SurfacePicture> returned;
        HDC dc = CreateSurfaceDc(picture, [&returned](SurfacePicture drawn) { returned = drawn; });
        ASSERT_NE(dc, nullptr) << width << "x" << height;
        EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
        ASSERT_TRUE(returned.has_value());
        EXPECT_EQ(returned->pixels, picture.pixels);
    }
}

}  // namespace
