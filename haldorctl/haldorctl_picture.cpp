#include "haldorctl/haldorctl_picture.h"

#include <cstdint>
#include <cstring>

#include "platform/gdi/bitmap_layout.h"
#include "platform/picture/decoded_picture.h"
#include "platform/picture/jpeg_encoder.h"
#include "platform/picture/png_encoder.h"

namespace haldorctl {

namespace {

// Saved pictures are for people to look at: a quality where JPEG's losses are hard to see.
constexpr int kJpegQuality = 90;

bool EndsWithNoCase(std::u16string_view name, std::u16string_view ending) {
    if (name.size() < ending.size()) {
        return false;
    }
    const std::u16string_view tail = name.substr(name.size() - ending.size());
    for (std::size_t index = 0; index < ending.size(); ++index) {
        const char16_t c = tail[index];
        if ((c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c) != ending[index]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<PictureFormat> PictureFormatOfFile(std::u16string_view name) {
    if (EndsWithNoCase(name, u".png")) {
        return PictureFormat::kPng;
    }
    if (EndsWithNoCase(name, u".jpg") || EndsWithNoCase(name, u".jpeg")) {
        return PictureFormat::kJpeg;
    }
    return std::nullopt;
}

HRESULT EncodePictureBlock(std::span<const BYTE> block, PictureFormat format,
                           EncodedPicture* picture) {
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
    const std::ptrdiff_t rowStep = topDown ? step : -step;
    return format == PictureFormat::kJpeg
               ? haldor::picture::EncodeJpeg(picture->width, picture->height, topRow, rowStep,
                                             kJpegQuality, &picture->file)
               : haldor::picture::EncodeOpaquePng(picture->width, picture->height, topRow, rowStep,
                                                  &picture->file);
}

}  // namespace haldorctl
