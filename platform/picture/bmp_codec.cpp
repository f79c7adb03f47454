#include "platform/picture/bmp_codec.h"

#include <algorithm>
#include <cstring>

#include "platform/picture/decoded_picture.h"

namespace haldor::picture {
namespace {

constexpr std::uint64_t kPixelOffsetField = 10;

std::uint32_t ReadU32(const BYTE* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

}  // namespace

bool DibRowRule(BITMAPINFOHEADER& header, bool topDown, BmpRows* rows) {
    const WORD bits = header.biBitCount;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
        return false;
    }
    rows->stride = (std::int64_t{header.biWidth} * bits + 31) / 32 * 4;
    rows->count = header.biHeight;
    return true;
}

HRESULT ParseBmpFile(const BYTE* bytes, std::size_t size, BmpRowRule rule, BmpFileLayout* layout) {
    *layout = BmpFileLayout{};
    // The info header's own size field must lie in the file before anything else is read.
    if (bytes == nullptr || size < kBmpFileHeaderSize + 4) {
        return E_FAIL;
    }
    WORD signature;
    std::memcpy(&signature, bytes, sizeof(signature));
    if (signature != kBmpSignature) {
        return E_FAIL;
    }
    const std::uint32_t infoSize = ReadU32(bytes + kBmpFileHeaderSize);
    const std::size_t copied = std::min<std::size_t>(infoSize, sizeof(BITMAPINFOHEADER));
    if (kBmpFileHeaderSize + copied > size) {
        return E_FAIL;
    }
    BITMAPINFOHEADER header{};
    std::memcpy(&header, bytes + kBmpFileHeaderSize, copied);

    const bool topDown = header.biHeight < 0;
    const std::int64_t height = topDown ? -std::int64_t{header.biHeight} : header.biHeight;
    if (header.biWidth <= 0 || static_cast<std::uint64_t>(header.biWidth) > kMaxPictureDimension ||
        height <= 0 || static_cast<std::uint64_t>(height) > kMaxPictureDimension) {
        return E_FAIL;
    }
    header.biHeight = static_cast<LONG>(height);
    BmpRows rows;
    if (!rule(header, topDown, &rows) || rows.stride < 0 || rows.count < 0) {
        return E_FAIL;
    }
    // Every stored row must lie inside the file; compared by division so that no product of
    // untrusted numbers can overflow.
    const std::uint64_t pixelOffset = ReadU32(bytes + kPixelOffsetField);
    if (pixelOffset > size) {
        return E_FAIL;
    }
    const std::uint64_t available = size - pixelOffset;
    if (rows.count > 0 && static_cast<std::uint64_t>(rows.stride) >
                              available / static_cast<std::uint64_t>(rows.count)) {
        return E_FAIL;
    }
    layout->header = header;
    layout->infoHeaderSize = infoSize;
    layout->topDown = topDown;
    layout->pixelOffset = pixelOffset;
    layout->rows = rows;
    return S_OK;
}

std::array<BYTE, kBmpHeadersSize> MakeBmpFileHeaders(const BITMAPINFOHEADER& header,
                                                     std::uint32_t pixelBytes) {
    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = kBmpSignature;
    fileHeader.bfSize = static_cast<DWORD>(kBmpHeadersSize + pixelBytes);
    fileHeader.bfOffBits = static_cast<DWORD>(kBmpHeadersSize);
    BITMAPINFOHEADER infoHeader = header;
    infoHeader.biSizeImage = pixelBytes;
    std::array<BYTE, kBmpHeadersSize> bytes;
    std::memcpy(bytes.data(), &fileHeader, kBmpFileHeaderSize);
    std::memcpy(bytes.data() + kBmpFileHeaderSize, &infoHeader, sizeof(infoHeader));
    return bytes;
}

}  // namespace haldor::picture
