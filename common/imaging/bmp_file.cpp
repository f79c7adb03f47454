// .bmp files: a view of a whole file read into owned storage, and a view written as a file.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/imaging/image_drawing.h"
#include "common/imaging/image_format.h"
#include "platform/text/convert.h"

namespace {

constexpr WORD kBmpSignature = 0x4D42;  // "BM"
constexpr std::int64_t kFileHeaderSize = sizeof(BITMAPFILEHEADER);
constexpr std::int64_t kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
// Room for the largest image a view takes, with headers, a palette and gaps around it.
constexpr std::int64_t kMaxBmpFileBytes = kMaxImageBytes + (std::int64_t{1} << 20);

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File OpenFile(LPCWSTR path, const char* mode) {
    return File(std::fopen(Utf16ToUtf8(path).c_str(), mode), &std::fclose);
}

std::uint32_t ReadU32(const BYTE* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

}  // namespace

HRESULT CImageDrawing::LoadBmp(LPCWSTR path) {
    Reset();
    if (!path) {
        return E_FAIL;
    }
    File file = OpenFile(path, "rb");
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return E_FAIL;
    }
    const std::int64_t fileSize = std::ftell(file.get());
    if (fileSize < 0 || fileSize > kMaxBmpFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return E_FAIL;
    }
    try {
        m_storage.resize(static_cast<std::size_t>(fileSize));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const std::size_t read =
        std::fread(m_storage.data(), 1, static_cast<std::size_t>(fileSize), file.get());
    const BYTE* bytes = m_storage.data();
    WORD signature = 0;
    if (fileSize >= 2) {
        std::memcpy(&signature, bytes, sizeof(signature));
    }
    // The info header's own size field must lie in the file before anything else is read.
    if (read != static_cast<std::size_t>(fileSize) || signature != kBmpSignature ||
        fileSize < kFileHeaderSize + 4) {
        Reset();
        return E_FAIL;
    }

    const std::int64_t infoSize = ReadU32(bytes + kFileHeaderSize);
    const std::int64_t copied = std::min(infoSize, kInfoHeaderSize);
    BITMAPINFOHEADER header{};
    if (kFileHeaderSize + copied > fileSize) {
        Reset();
        return E_FAIL;
    }
    std::memcpy(&header, bytes + kFileHeaderSize, static_cast<std::size_t>(copied));
    header.biBitCount = FormatBitCount(header.biCompression, header.biBitCount);
    // Rows are bottom-up unless the height is negative.
    const bool topDown = header.biHeight < 0;
    const std::int64_t height = topDown ? -std::int64_t{header.biHeight} : header.biHeight;
    if (header.biWidth <= 0 || header.biWidth > kMaxImageDimension || height <= 0 ||
        height > kMaxImageDimension || (!topDown && header.biCompression == kFourccNv12)) {
        Reset();
        return E_FAIL;
    }
    header.biHeight = static_cast<LONG>(height);

    // Every row the view shows must lie inside the file.
    const std::int64_t pixelOffset = ReadU32(bytes + 10);
    const std::int64_t rowStride = RowGeometryOf(header).paddedRowLength;
    if (pixelOffset + ImageSizeOf(header, rowStride) > fileSize) {
        Reset();
        return E_FAIL;
    }
    m_header = header;
    m_pixels = m_storage.data() + pixelOffset + (topDown ? 0 : rowStride * (height - 1));
    m_stride = static_cast<LONG>(topDown ? rowStride : -rowStride);
    return S_OK;
}

HRESULT CImageDrawing::SaveBmp(LPCWSTR path) {
    if (!path) {
        return E_POINTER;
    }
    File file = OpenFile(path, "wb");
    if (!file) {
        return E_INVALIDARG;
    }
    const RowGeometry geometry = RowGeometryOf(m_header);
    const std::int64_t fileRowLength = geometry.paddedRowLength;
    const std::int64_t height = m_pixels ? m_header.biHeight : 0;
    // The sizes in the headers are those of the rows this file holds.
    const std::int64_t pixelBytes = fileRowLength * height;
    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = kBmpSignature;
    fileHeader.bfSize = static_cast<DWORD>(kFileHeaderSize + kInfoHeaderSize + pixelBytes);
    fileHeader.bfOffBits = static_cast<DWORD>(kFileHeaderSize + kInfoHeaderSize);
    BITMAPINFOHEADER infoHeader = m_header;
    infoHeader.biSizeImage = static_cast<DWORD>(pixelBytes);
    if (std::fwrite(&fileHeader, kFileHeaderSize, 1, file.get()) != 1 ||
        std::fwrite(&infoHeader, kInfoHeaderSize, 1, file.get()) != 1) {
        return E_FAIL;
    }
    // Bottom row first; the padding of each row is written as zeros.
    std::vector<BYTE> fileRow(static_cast<std::size_t>(fileRowLength));
    const std::size_t rowLength = static_cast<std::size_t>(geometry.rowLength);
    for (std::int64_t row = height - 1; row >= 0; --row) {
        if (rowLength > 0) {
            std::memcpy(fileRow.data(), m_pixels + row * m_stride, rowLength);
        }
        if (std::fwrite(fileRow.data(), 1, fileRow.size(), file.get()) != fileRow.size()) {
            return E_FAIL;
        }
    }
    return std::fclose(file.release()) == 0 ? S_OK : E_FAIL;
}
