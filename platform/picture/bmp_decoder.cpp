// .bmp files to 32-bit pixels, through the one .bmp header parser.
#include <cstring>
#include <vector>

#include "platform/picture/bmp_codec.h"
#include "platform/picture/picture_decoders.h"

namespace haldor::picture {
namespace {

// The colour table that follows the info header, checked against the file's size.
bool ReadPalette(const BYTE* bytes, std::size_t size, const BmpFileLayout& layout,
                 std::vector<RGBQUAD>* palette) {
    const WORD bits = layout.header.biBitCount;
    if (bits > 8) {
        return true;
    }
    const std::uint64_t largest = std::uint64_t{1} << bits;
    const std::uint64_t entries = layout.header.biClrUsed != 0 ? layout.header.biClrUsed : largest;
    const std::uint64_t start = kBmpFileHeaderSize + std::uint64_t{layout.infoHeaderSize};
    if (entries > largest || start > size || entries * sizeof(RGBQUAD) > size - start) {
        return false;
    }
    palette->resize(static_cast<std::size_t>(entries));
    std::memcpy(palette->data(), bytes + start, palette->size() * sizeof(RGBQUAD));
    return true;
}

// One stored row into B, G, R, 255 pixels. Indices beyond a short palette are black.
void ConvertRow(const BYTE* row, int width, WORD bits, const std::vector<RGBQUAD>& palette,
                BYTE* out) {
    for (int x = 0; x < width; ++x, out += 4) {
        if (bits >= 24) {
            const BYTE* p = row + static_cast<std::size_t>(x) * (bits / 8);
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        } else {
            const int bitPosition = x * bits;
            const int shift = 8 - bits - bitPosition % 8;
            const unsigned index = (row[bitPosition / 8] >> shift) & ((1u << bits) - 1);
            const RGBQUAD colour = index < palette.size() ? palette[index] : RGBQUAD{0, 0, 0, 0};
            out[0] = colour.rgbBlue;
            out[1] = colour.rgbGreen;
            out[2] = colour.rgbRed;
        }
        out[3] = 255;
    }
}

}  // namespace

HRESULT DecodeBmp(const BYTE* bytes, std::size_t size, DecodedPicture* picture) {
    *picture = DecodedPicture{};
    BmpFileLayout layout;
    std::vector<RGBQUAD> palette;
    if (FAILED(ParseBmpFile(bytes, size, DibRowRule, &layout)) ||
        !ReadPalette(bytes, size, layout, &palette)) {
        return E_FAIL;
    }
    DecodedPicture decoded;
    const HRESULT hr = AllocatePicture(layout.header.biWidth, layout.header.biHeight, &decoded);
    if (FAILED(hr)) {
        return hr;
    }
    const std::size_t outStride = static_cast<std::size_t>(decoded.width) * 4;
    for (int y = 0; y < decoded.height; ++y) {
        const int storedRow = layout.topDown ? y : decoded.height - 1 - y;
        const BYTE* row =
            bytes + layout.pixelOffset + static_cast<std::size_t>(storedRow) * layout.rows.stride;
        ConvertRow(row, decoded.width, layout.header.biBitCount, palette,
                   decoded.pixels.data() + outStride * y);
    }
    *picture = std::move(decoded);
    return S_OK;
}

}  // namespace haldor::picture
