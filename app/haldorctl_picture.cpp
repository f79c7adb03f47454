#include "app/haldorctl_picture.h"

#include <cstdint>
#include <cstring>

#include "platform/gdi/bitmap_layout.h"
#include "platform/picture/decoded_picture.h"
#include "platform/picture/png_encoder.h"

namespace haldorctl {

HRESULT PictureBlockToPng(std::span<const BYTE> block, PngPicture* picture) {
    constexpr HRESULT kInvalid = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    BITMAPINFOHEADER header{};
    if (block.size() < sizeof header) {
        return kInvalid;
    }
    std::memcpy(&header, block.data(), sizeof header);
    if (header.biSize != sizeof header || header.biPlanes != 1 || header.biBitCount != 32 ||
        header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0 ||
        header.biHeight == INT32_MIN) {
        return kInvalid;
    }
    const auto width = static_cast<std::uint64_t>(header.biWidth);
    const bool topDown = header.biHeight < 0;
    const auto height = static_cast<std::uint64_t>(topDown ? -header.biHeight : header.biHeight);
    if (FAILED(haldor::picture::CheckPictureSize(width, height))) {
        return kInvalid;
    }
    const std::uint64_t rowBytes = width * 4;
    if (block.size() - sizeof header < rowBytes * height) {
        return kInvalid;
    }
    const BYTE* pixels = block.data() + sizeof header;
    const auto step = static_cast<std::ptrdiff_t>(rowBytes);
    const BYTE* topRow = topDown ? pixels : pixels + static_cast<std::ptrdiff_t>(height - 1) * step;
    picture->width = static_cast<int>(width);
    picture->height = static_cast<int>(height);
    return haldor::picture::EncodeOpaquePng(picture->width, picture->height, topRow,
                                            topDown ? step : -step, &picture->file);
}

}  // namespace haldorctl
