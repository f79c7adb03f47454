#include "common/imaging/image_drawing.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "common/imaging/bt601_tables.h"
#include "common/imaging/image_format.h"
#include "common/imaging/image_rows.h"

CImageDrawing::CImageDrawing() : m_header{}, m_pixels(nullptr), m_stride(0), m_colorOrder(0) {}

CImageDrawing::~CImageDrawing() {
    Reset();
}

void CImageDrawing::Reset() {
    m_header = {};
    m_pixels = nullptr;
    m_stride = 0;
    m_colorOrder = 0;
    m_storage.clear();
}

void CImageDrawing::Attach(BYTE* pixels, const BITMAPINFOHEADER* header, LONG stride) {
    Reset();
    if (!header) {
        return;
    }
    BITMAPINFOHEADER format = *header;
    format.biBitCount = FormatBitCount(format.biCompression, format.biBitCount);
    if (!HasAcceptableDimensions(format)) {
        return;
    }
    const RowGeometry geometry = RowGeometryOf(format);
    const std::int64_t rowStride = stride == 0 ? geometry.defaultStride : stride;
    const std::int64_t absStride = std::llabs(rowStride);
    // The chroma plane of "NV12" follows the luma rows downwards, so it has no bottom-up form.
    if (absStride < geometry.minStride || (format.biCompression == kFourccNv12 && rowStride < 0)) {
        return;
    }
    const std::int64_t imageSize = ImageSizeOf(format, absStride);
    if (imageSize > kMaxImageBytes) {
        return;
    }
    format.biSizeImage = static_cast<DWORD>(imageSize);

    if (pixels) {
        m_pixels = pixels;
    } else {
        try {
            m_storage.resize(static_cast<std::size_t>(imageSize));
        } catch (const std::bad_alloc&) {
            Reset();
            return;
        }
        m_pixels = m_storage.data();
        if (rowStride < 0 && format.biHeight > 0) {
            m_pixels += absStride * (format.biHeight - 1);
        }
    }
    m_header = format;
    m_stride = static_cast<LONG>(rowStride);
}

void CImageDrawing::AttachSubView(const CImageDrawing* source, RECT* rect) {
    Reset();
    if (!source) {
        return;
    }
    m_pixels = source->m_pixels;
    m_header = source->m_header;
    m_stride = source->m_stride;
    int first = 0;
    int second = 0;
    source->GetColorOrder(&first, &second);
    UINT order = (first ? 1u : 0u) | (second ? 2u : 0u);

    if (rect) {
        const RECT r = *rect;
        if (r.right > m_header.biWidth || r.bottom > m_header.biHeight || r.top >= r.bottom ||
            r.left >= r.right || r.left < 0 || r.top < 0 ||
            // Only the luma plane could be cut out; its chroma rows would not follow it.
            m_header.biCompression == kFourccNv12) {
            Reset();
            return;
        }
        LONG left = r.left;
        LONG right = r.right;
        if (IsPackedYuv(m_header.biCompression)) {
            left &= ~1;
            right &= ~1;
            rect->left = left;
            rect->right = right;
        }
        m_pixels += static_cast<std::ptrdiff_t>(r.top) * m_stride;
        m_pixels += (std::int64_t{left} * m_header.biBitCount + 7) / 8;
        m_header.biWidth = right - left;
        m_header.biHeight = r.bottom - r.top;
        // The mosaic phase moves with the origin, so every pixel keeps its colour.
        if (left & 1) {
            order ^= 1;
        }
        if (r.top & 1) {
            order ^= 3;
        }
    }
    SetColorOrder(order & 1, order & 2);
}

HRESULT CImageDrawing::MakeOwnCopy(BOOL bottomUp) {
    if (!m_pixels) {
        return E_UNEXPECTED;
    }
    const RowGeometry geometry = RowGeometryOf(m_header);
    const std::int64_t height = m_header.biHeight;
    const bool nv12 = m_header.biCompression == kFourccNv12;
    // "NV12" keeps its chroma plane below the luma rows, top-down whatever was asked.
    const bool flip = bottomUp && !nv12;
    const std::int64_t copyStride = nv12 ? geometry.rowLength : geometry.paddedRowLength;
    const std::int64_t imageSize = ImageSizeOf(m_header, copyStride);

    std::vector<BYTE> copy;
    try {
        copy.resize(static_cast<std::size_t>(imageSize));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const std::int64_t topRowOffset = flip && height > 0 ? copyStride * (height - 1) : 0;
    CopyRows(copy.data() + topRowOffset, flip ? -copyStride : copyStride, m_pixels, m_stride,
             geometry.rowLength, MemoryRowCountOf(m_header));

    m_storage.swap(copy);
    m_stride = static_cast<LONG>(flip ? -copyStride : copyStride);
    m_pixels = m_storage.data() + topRowOffset;
    m_header.biSizeImage = static_cast<DWORD>(imageSize);
    return S_OK;
}

HRESULT CImageDrawing::CreateDib(HDC dc, HBITMAP* bitmap, void** bits) {
    if (!m_pixels) {
        return E_UNEXPECTED;
    }
    if (!bitmap) {
        return E_POINTER;
    }
    // A zeroed colour table behind the header: paletted sections read one.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    info.header = m_header;
    if (info.header.biClrUsed > 256) {
        info.header.biClrUsed = 256;
    }
    void* dibBits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                   &dibBits, nullptr, 0);
    if (!dib || !dibBits) {
        if (dib) {
            DeleteObject(dib);
        }
        return E_FAIL;
    }
    // A DIB of positive height holds its rows bottom-up.
    const RowGeometry geometry = RowGeometryOf(m_header);
    const std::int64_t dibStride = geometry.paddedRowLength;
    BYTE* dibTopRow = static_cast<BYTE*>(dibBits) + dibStride * (m_header.biHeight - 1);
    CopyRows(dibTopRow, -dibStride, m_pixels, m_stride, geometry.rowLength, m_header.biHeight);
    *bitmap = dib;
    if (bits) {
        *bits = dibBits;
    }
    return S_OK;
}

void CImageDrawing::SetColorOrder(int first, int second) {
    m_colorOrder = (first ? 1u : 0u) | (second ? 2u : 0u);
}

void CImageDrawing::GetColorOrder(int* first, int* second) const {
    if (first) {
        *first = (m_colorOrder & 1) ? 1 : 0;
    }
    if (second) {
        *second = (m_colorOrder & 2) ? 1 : 0;
    }
}

void CImageDrawing::PackColor(BYTE cell[4], COLORREF color) const {
    const BYTE r = GetRValue(color);
    const BYTE g = GetGValue(color);
    const BYTE b = GetBValue(color);
    switch (m_colorOrder & 3) {
        case 0:  // blue-green over green-red
            cell[0] = b, cell[1] = g, cell[2] = g, cell[3] = r;
            break;
        case 2:  // red-green over green-blue
            cell[0] = r, cell[1] = g, cell[2] = g, cell[3] = b;
            break;
        case 1:  // green-blue over red-green
            cell[0] = g, cell[1] = b, cell[2] = r, cell[3] = g;
            break;
        default:  // green-red over blue-green
            cell[0] = g, cell[1] = r, cell[2] = b, cell[3] = g;
            break;
    }
}

void CImageDrawing::PackColorYuv(BYTE pair[4], COLORREF color) const {
    const DWORD compression = m_header.biCompression;
    if (!IsPackedYuv(compression)) {
        return;
    }
    const BYTE r = GetRValue(color);
    const BYTE g = GetGValue(color);
    const BYTE b = GetBValue(color);
    const Bt601TableSet& t = Bt601Tables;
    const BYTE y = static_cast<BYTE>(t.YR[r] + t.YG[g] + t.YB[b]);
    const BYTE u = static_cast<BYTE>(t.UR[r] + t.UG[g] + t.UB[b]);
    const BYTE v = static_cast<BYTE>(t.VR[r] + t.VG[g] + t.VB[b]);
    if (compression == kFourccYuy2) {
        pair[0] = y, pair[1] = u, pair[2] = y, pair[3] = v;
    } else {
        pair[0] = u, pair[1] = y, pair[2] = v, pair[3] = y;
    }
}
