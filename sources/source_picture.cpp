#include "sources/source_picture.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace haldor::sources {
namespace {

std::size_t RowBytes(int width) {
    return static_cast<std::size_t>(width) * 4;
}

}  // namespace

SourcePicture PictureFromBottomUp(int width, int height, const std::vector<BYTE>& bottomUp) {
    SourcePicture picture{width, height, std::vector<BYTE>(RowBytes(width) * height)};
    const std::size_t rowBytes = RowBytes(width);
    for (int row = 0; row < height; ++row) {
        std::memcpy(picture.pixels.data() + rowBytes * row,
                    bottomUp.data() + rowBytes * (height - 1 - row), rowBytes);
    }
    return picture;
}

SourcePicture HalvePicture(const SourcePicture& picture) {
    // Integer halves, but never 0: an extreme strip (8194 × 2) would otherwise reach a side of 0
    // on its way down and give the engine an empty picture.
    SourcePicture half{std::max(1, picture.width / 2), std::max(1, picture.height / 2), {}};
    half.pixels.resize(RowBytes(half.width) * half.height);
    const std::size_t sourceRow = RowBytes(picture.width);
    for (int y = 0; y < half.height; ++y) {
        const BYTE* upper = picture.pixels.data() + sourceRow * (2 * y);
        const BYTE* lower =
            picture.pixels.data() + sourceRow * std::min(2 * y + 1, picture.height - 1);
        BYTE* out = half.pixels.data() + RowBytes(half.width) * y;
        for (int x = 0; x < half.width; ++x) {
            const std::size_t left = static_cast<std::size_t>(2 * x) * 4;
            const std::size_t right =
                static_cast<std::size_t>(std::min(2 * x + 1, picture.width - 1)) * 4;
            for (int byte = 0; byte < 4; ++byte) {
                const unsigned sum = upper[left + byte] + upper[right + byte] + lower[left + byte] +
                                     lower[right + byte];
                out[static_cast<std::size_t>(x) * 4 + byte] = static_cast<BYTE>(sum / 4);
            }
        }
    }
    return half;
}

SourcePicture FitPictureForEngine(SourcePicture picture) {
    while (picture.width > kMaxEnginePictureSide || picture.height > kMaxEnginePictureSide) {
        picture = HalvePicture(picture);
    }
    return picture;
}

}  // namespace haldor::sources
