// .bmp files: a view of a whole file read into owned storage, and a view written as a file.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/imaging/image_drawing.h"
#include "common/imaging/image_format.h"
#include "platform/picture/bmp_codec.h"
#include "platform/text/convert.h"

namespace {

// Room for the largest image a view takes, with headers, a palette and gaps around it.
constexpr std::int64_t kMaxBmpFileBytes = kMaxImageBytes + (std::int64_t{1} << 20);

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File OpenFile(LPCWSTR path, const char* mode) {
    return File(std::fopen(Utf16ToUtf8(path).c_str(), mode), &std::fclose);
}

// The rows of the formats a view knows: YUV formats have their fixed bit counts, rows are the
// padded row length apart, and "NV12" brings its chroma rows, which only top-down files hold in
// the order a view reads them.
bool ViewRowRule(BITMAPINFOHEADER& header, bool topDown, haldor::picture::BmpRows* rows) {
    header.biBitCount = FormatBitCount(header.biCompression, header.biBitCount);
    if (!topDown && header.biCompression == kFourccNv12) {
        return false;
    }
    *rows = {RowGeometryOf(header).paddedRowLength, MemoryRowCountOf(header)};
    return true;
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
    haldor::picture::BmpFileLayout layout;
    if (read != static_cast<std::size_t>(fileSize) ||
        FAILED(haldor::picture::ParseBmpFile(m_storage.data(), m_storage.size(), ViewRowRule,
                                             &layout))) {
        Reset();
        return E_FAIL;
    }
    // The file's rows are bottom-up unless its height was negative.
    const std::int64_t stride = layout.rows.stride;
    m_header = layout.header;
    m_pixels = m_storage.data() + layout.pixelOffset +
               (layout.topDown ? 0 : stride * (layout.header.biHeight - 1));
    m_stride = static_cast<LONG>(layout.topDown ? stride : -stride);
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
    const auto headers = haldor::picture::MakeBmpFileHeaders(
        m_header, static_cast<std::uint32_t>(fileRowLength * height));
    if (std::fwrite(headers.data(), headers.size(), 1, file.get()) != 1) {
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
