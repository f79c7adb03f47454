// .bmp files: a view of a whole file read into owned storage, and a view written as a file.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "common/imaging/image_drawing.h"
#include "common/imaging/image_format.h"
#include "platform/files/file_read.h"
#include "platform/files/file_replace.h"
#include "platform/picture/bmp_codec.h"

namespace {

// Room for the largest image a view takes, with headers, a palette and gaps around it.
constexpr std::int64_t kMaxBmpFileBytes = kMaxImageBytes + (std::int64_t{1} << 20);

// A save is one replacement of the whole file, so the stage that failed shows only in the error:
// these are a write that fell short; every other failure means the file could not be made.
bool IsShortWrite(HRESULT hr) {
    return hr == HRESULT_FROM_WIN32(ERROR_DISK_FULL) || hr == HRESULT_FROM_WIN32(ERROR_IO_DEVICE) ||
           hr == HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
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
    // The storage keeps its capacity, so a view that loads again reuses it.
    const HRESULT hr = haldor::files::ReadWholeFile(path, kMaxBmpFileBytes, &m_storage);
    if (hr == E_OUTOFMEMORY) {
        return E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        return E_FAIL;
    }
    haldor::picture::BmpFileLayout layout;
    if (FAILED(haldor::picture::ParseBmpFile(m_storage.data(), m_storage.size(), ViewRowRule,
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
    const RowGeometry geometry = RowGeometryOf(m_header);
    const std::size_t fileRowLength = static_cast<std::size_t>(geometry.paddedRowLength);
    const std::size_t height =
        m_pixels && m_header.biHeight > 0 ? static_cast<std::size_t>(m_header.biHeight) : 0;
    const std::size_t pixelBytes = fileRowLength * height;
    // The sizes in the headers are those of the rows this file holds.
    const auto headers =
        haldor::picture::MakeBmpFileHeaders(m_header, static_cast<std::uint32_t>(pixelBytes));
    // The whole file is made in memory first, so that it replaces the old one in one piece.
    std::string bytes;
    try {
        bytes.reserve(headers.size() + pixelBytes);
        bytes.append(reinterpret_cast<const char*>(headers.data()), headers.size());
        // Bottom row first; the padding of each row is written as zeros.
        const std::size_t rowLength = static_cast<std::size_t>(geometry.rowLength);
        for (std::size_t row = height; row-- > 0;) {
            const BYTE* pixels = m_pixels + static_cast<std::ptrdiff_t>(row) * m_stride;
            bytes.append(reinterpret_cast<const char*>(pixels), rowLength);
            bytes.append(fileRowLength - rowLength, '\0');
        }
    } catch (const std::bad_alloc&) {
        return E_FAIL;  // the file's content cannot be made: nothing could be written
    }
    const HRESULT hr = haldor::files::ReplaceFileDurably(path, bytes);
    if (FAILED(hr)) {
        return IsShortWrite(hr) ? E_FAIL : E_INVALIDARG;
    }
    return S_OK;
}
