// Copying between views: the clipped, converting copy with an optional mask, and the stretched
// blend of a 32-bit picture.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "common/imaging/image_drawing.h"
#include "common/imaging/image_format.h"
#include "common/imaging/vector_clones.h"

namespace {

// Copies one row of `width` pixels; with a mask only where its byte is not 0.
using RowCopy = void (*)(const BYTE* source, BYTE* target, const BYTE* mask, std::int64_t width);

// One pixel between RGB depths of SourceBytes and TargetBytes bytes (16-bit pixels are RGB565
// words, little-endian).
template <int SourceBytes, int TargetBytes>
inline void ConvertRgbPixel(const BYTE* s, BYTE* d) {
    if constexpr (SourceBytes == 2 && TargetBytes == 2) {
        d[0] = s[0];
        d[1] = s[1];
    } else if constexpr (SourceBytes == 2) {
        const unsigned word = s[0] | (s[1] << 8);
        d[0] = static_cast<BYTE>((word & 0x1F) << 3);
        d[1] = static_cast<BYTE>((word >> 3) & 0xFC);
        d[2] = static_cast<BYTE>((word >> 8) & 0xF8);
        if constexpr (TargetBytes == 4) {
            d[3] = 0;
        }
    } else if constexpr (TargetBytes == 2) {
        const unsigned word = (s[0] >> 3) | ((s[1] << 3) & 0x7E0) | ((s[2] >> 3) << 11);
        d[0] = static_cast<BYTE>(word);
        d[1] = static_cast<BYTE>(word >> 8);
    } else {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        if constexpr (TargetBytes == 4) {
            d[3] = SourceBytes == 4 ? s[3] : 0;
        }
    }
}

template <int SourceBytes, int TargetBytes>
void CopyRgbRow(const BYTE* source, BYTE* target, const BYTE* mask, std::int64_t width) {
    if (!mask) {
        if constexpr (SourceBytes == TargetBytes) {
            std::memmove(target, source, static_cast<std::size_t>(width * TargetBytes));
        } else {
            for (std::int64_t i = 0; i < width; ++i) {
                ConvertRgbPixel<SourceBytes, TargetBytes>(source + i * SourceBytes,
                                                          target + i * TargetBytes);
            }
        }
        return;
    }
    for (std::int64_t i = 0; i < width; ++i) {
        if (mask[i]) {
            ConvertRgbPixel<SourceBytes, TargetBytes>(source + i * SourceBytes,
                                                      target + i * TargetBytes);
        }
    }
}

// Same format, any whole number of bytes per pixel.
template <int Bytes>
void CopySameRow(const BYTE* source, BYTE* target, const BYTE* mask, std::int64_t width) {
    if (!mask) {
        std::memmove(target, source, static_cast<std::size_t>(width * Bytes));
        return;
    }
    for (std::int64_t i = 0; i < width; ++i) {
        if (mask[i]) {
            std::memmove(target + i * Bytes, source + i * Bytes, Bytes);
        }
    }
}

// Every packed-YUV pixel owns two bytes: its Y and its chroma byte (U in even columns, V in
// odd ones), in the order Y, chroma for "YUY2" and chroma, Y for "UYVY". Between the two
// orders a pixel's bytes swap.
void SwapYuvOrderRow(const BYTE* source, BYTE* target, const BYTE* mask, std::int64_t width) {
    for (std::int64_t i = 0; i < width; ++i) {
        if (!mask || mask[i]) {
            target[2 * i] = source[2 * i + 1];
            target[2 * i + 1] = source[2 * i];
        }
    }
}

RowCopy RgbRowCopy(int sourceBits, int targetBits) {
    static constexpr RowCopy kTable[3][3] = {
        {CopyRgbRow<2, 2>, CopyRgbRow<2, 3>, CopyRgbRow<2, 4>},
        {CopyRgbRow<3, 2>, CopyRgbRow<3, 3>, CopyRgbRow<3, 4>},
        {CopyRgbRow<4, 2>, CopyRgbRow<4, 3>, CopyRgbRow<4, 4>},
    };
    return kTable[sourceBits / 8 - 2][targetBits / 8 - 2];
}

RowCopy SameFormatRowCopy(int bits) {
    switch (bits) {
        case 8:
            return CopySameRow<1>;
        case 16:
            return CopySameRow<2>;
        case 24:
            return CopySameRow<3>;
        case 32:
            return CopySameRow<4>;
        case 48:
            return CopySameRow<6>;
        case 64:
            return CopySameRow<8>;
        default:
            return nullptr;
    }
}

bool IsConvertibleRgbDepth(int bits) {
    return bits == 16 || bits == 24 || bits == 32;
}

// The row copy for a pair of formats, or null when they cannot be combined.
RowCopy ChooseRowCopy(const BITMAPINFOHEADER& source, const BITMAPINFOHEADER& target) {
    const DWORD targetFormat = target.biCompression;
    const DWORD sourceFormat = source.biCompression;
    if (IsRgbCompression(targetFormat) || targetFormat == kFourccGray) {
        if (sourceFormat == targetFormat && source.biBitCount == target.biBitCount) {
            // Same-format copies of whole bytes; sub-byte pixels have no copy rule.
            return IsRgbCompression(targetFormat) && IsConvertibleRgbDepth(target.biBitCount)
                       ? RgbRowCopy(source.biBitCount, target.biBitCount)
                       : SameFormatRowCopy(target.biBitCount);
        }
        if (IsRgbCompression(sourceFormat) && IsRgbCompression(targetFormat) &&
            IsConvertibleRgbDepth(source.biBitCount) && IsConvertibleRgbDepth(target.biBitCount)) {
            return RgbRowCopy(source.biBitCount, target.biBitCount);
        }
        return nullptr;
    }
    if (IsPackedYuv(targetFormat) && IsPackedYuv(sourceFormat)) {
        return sourceFormat == targetFormat ? CopySameRow<2> : SwapYuvOrderRow;
    }
    return nullptr;
}

bool IsUsableMask(const CImageDrawing* mask, const BITMAPINFOHEADER& source) {
    const BITMAPINFOHEADER& header = mask->GetHeader();
    // The mask is aligned with the source, so it must cover all of it.
    return header.biCompression == kFourccGray && header.biBitCount == 8 && mask->GetPixels() &&
           header.biWidth >= source.biWidth && header.biHeight >= source.biHeight;
}

}  // namespace

HRESULT CImageDrawing::Blit(const CImageDrawing* source, int x, int y, const CImageDrawing* mask) {
    if (!source) {
        return E_POINTER;
    }
    const BITMAPINFOHEADER& sourceHeader = source->GetHeader();
    const RowCopy copyRow = ChooseRowCopy(sourceHeader, m_header);
    if (!copyRow || (mask && !IsUsableMask(mask, sourceHeader))) {
        return E_INVALIDARG;
    }
    std::int64_t left = x;
    if (IsPackedYuv(m_header.biCompression)) {
        left &= ~std::int64_t{1};
    }
    const std::int64_t top = y;
    const std::int64_t clipLeft = std::max<std::int64_t>(left, 0);
    const std::int64_t clipTop = std::max<std::int64_t>(top, 0);
    const std::int64_t clipRight =
        std::min<std::int64_t>(left + sourceHeader.biWidth, m_header.biWidth);
    const std::int64_t clipBottom =
        std::min<std::int64_t>(top + sourceHeader.biHeight, m_header.biHeight);
    if (clipLeft >= clipRight || clipTop >= clipBottom) {
        return S_FALSE;
    }

    RECT targetRect = {static_cast<LONG>(clipLeft), static_cast<LONG>(clipTop),
                       static_cast<LONG>(clipRight), static_cast<LONG>(clipBottom)};
    RECT sourceRect = {static_cast<LONG>(clipLeft - left), static_cast<LONG>(clipTop - top),
                       static_cast<LONG>(clipRight - left), static_cast<LONG>(clipBottom - top)};
    RECT maskRect = sourceRect;
    CImageDrawing targetPart;
    CImageDrawing sourcePart;
    CImageDrawing maskPart;
    targetPart.AttachSubView(this, &targetRect);
    sourcePart.AttachSubView(source, &sourceRect);
    if (mask) {
        maskPart.AttachSubView(mask, &maskRect);
    }
    // Packed YUV parts drop an odd last column alike on both sides.
    const std::int64_t width = std::min(targetPart.m_header.biWidth, sourcePart.m_header.biWidth);
    const std::int64_t height = targetPart.m_header.biHeight;
    if (!targetPart.m_pixels || !sourcePart.m_pixels || width <= 0) {
        return S_FALSE;
    }
    for (std::int64_t row = 0; row < height; ++row) {
        const BYTE* maskRow = mask ? maskPart.m_pixels + row * maskPart.m_stride : nullptr;
        copyRow(sourcePart.m_pixels + row * sourcePart.m_stride,
                targetPart.m_pixels + row * targetPart.m_stride, maskRow, width);
    }
    return S_OK;
}

namespace {

// A 32-bit pixel (B, G, R and a fourth byte, little-endian) that need not be aligned.
typedef std::uint32_t UnalignedPixel __attribute__((aligned(1)));

// B, G and R of `s` mixed into `d` by weight w out of 256; the fourth byte becomes 0.
inline std::uint32_t MixPixel(std::uint32_t s, std::uint32_t d, std::uint32_t w) {
    const std::uint32_t rest = 256 - w;
    const std::uint32_t b = (w * (s & 0xFF) + rest * (d & 0xFF)) >> 8;
    const std::uint32_t g = (w * ((s >> 8) & 0xFF) + rest * ((d >> 8) & 0xFF)) >> 8;
    const std::uint32_t r = (w * ((s >> 16) & 0xFF) + rest * ((d >> 16) & 0xFF)) >> 8;
    return b | (g << 8) | (r << 16);
}

// One target row from a source row through the column map (target column j takes source
// pixel columns[j]).
HALDOR_VECTOR_CLONES
void CopyMappedRow(const UnalignedPixel* __restrict source, const std::uint32_t* __restrict columns,
                   UnalignedPixel* __restrict target, std::int64_t width) {
    for (std::int64_t j = 0; j < width; ++j) {
        target[j] = source[columns[j]] & 0x00FFFFFF;
    }
}

HALDOR_VECTOR_CLONES
void BlendMappedRowByWeight(const UnalignedPixel* __restrict source,
                            const std::uint32_t* __restrict columns,
                            UnalignedPixel* __restrict target, std::int64_t width,
                            std::uint32_t weight) {
    for (std::int64_t j = 0; j < width; ++j) {
        target[j] = MixPixel(source[columns[j]], target[j], weight);
    }
}

HALDOR_VECTOR_CLONES
void BlendMappedRowByAlpha(const UnalignedPixel* __restrict source,
                           const std::uint32_t* __restrict columns,
                           UnalignedPixel* __restrict target, std::int64_t width,
                           const std::uint32_t* __restrict weights) {
    for (std::int64_t j = 0; j < width; ++j) {
        const std::uint32_t s = source[columns[j]];
        target[j] = MixPixel(s, target[j], weights[s >> 24]);
    }
}

// The bytes from a view's first row in memory to the end of its last.
std::pair<const BYTE*, const BYTE*> MemoryRange(const CImageDrawing& view) {
    const std::int64_t stride = view.GetStride();
    const std::int64_t height = view.GetHeader().biHeight;
    const std::int64_t rowBytes = RowGeometryOf(view.GetHeader()).rowLength;
    const BYTE* top = view.GetPixels();
    const BYTE* bottom = top + (height - 1) * stride;
    return stride >= 0 ? std::pair{top, bottom + rowBytes} : std::pair{bottom, top + rowBytes};
}

bool SharesMemory(const CImageDrawing& a, const CImageDrawing& b) {
    const auto [aStart, aEnd] = MemoryRange(a);
    const auto [bStart, bEnd] = MemoryRange(b);
    return aStart < bEnd && bStart < aEnd;
}

}  // namespace

HRESULT CImageDrawing::BlitScaled(const CImageDrawing* source, double opacity,
                                  BOOL useSourceAlpha) {
    if (!source) {
        return E_POINTER;
    }
    const BITMAPINFOHEADER& sourceHeader = source->GetHeader();
    if (!IsRgbCompression(m_header.biCompression) || !IsConvertibleRgbDepth(m_header.biBitCount) ||
        sourceHeader.biCompression != BI_RGB || sourceHeader.biBitCount != 32) {
        return E_INVALIDARG;
    }
    // Not above 0 (or not a number): nothing to blend.
    if (!(opacity > 0)) {
        return S_OK;
    }
    opacity = std::min(opacity, 1.0);

    if (m_header.biBitCount != 32) {
        // Blend on a 32-bit copy of this view and copy the result back.
        BITMAPINFOHEADER wideHeader{};
        wideHeader.biSize = sizeof(BITMAPINFOHEADER);
        wideHeader.biWidth = m_header.biWidth;
        wideHeader.biHeight = m_header.biHeight;
        wideHeader.biPlanes = 1;
        wideHeader.biBitCount = 32;
        wideHeader.biCompression = BI_RGB;
        CImageDrawing wide;
        wide.Attach(nullptr, &wideHeader, 0);
        if (!wide.m_pixels && m_header.biWidth > 0 && m_header.biHeight > 0) {
            return E_OUTOFMEMORY;
        }
        HRESULT hr = wide.Blit(this, 0, 0, nullptr);
        if (SUCCEEDED(hr)) {
            hr = wide.BlitScaled(source, opacity, useSourceAlpha);
        }
        if (SUCCEEDED(hr)) {
            hr = Blit(&wide, 0, 0, nullptr);
        }
        return FAILED(hr) ? hr : S_OK;
    }

    const std::int64_t targetWidth = m_header.biWidth;
    const std::int64_t targetHeight = m_header.biHeight;
    const std::int64_t sourceWidth = sourceHeader.biWidth;
    const std::int64_t sourceHeight = sourceHeader.biHeight;
    if (targetWidth <= 0 || targetHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0 ||
        !m_pixels || !source->m_pixels) {
        return S_OK;
    }
    // The row loops assume the source is not written while they read it.
    CImageDrawing sourceCopy;
    if (SharesMemory(*source, *this)) {
        sourceCopy.AttachSubView(source, nullptr);
        if (FAILED(sourceCopy.MakeOwnCopy(FALSE))) {
            return E_OUTOFMEMORY;
        }
        source = &sourceCopy;
    }

    // Nearest neighbour: the source column of each target column, and the source row of each
    // target row.
    std::vector<std::uint32_t> sourceColumns;
    std::vector<const BYTE*> sourceRows;
    try {
        sourceColumns.resize(static_cast<std::size_t>(targetWidth));
        sourceRows.resize(static_cast<std::size_t>(targetHeight));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (std::int64_t j = 0; j < targetWidth; ++j) {
        sourceColumns[j] = static_cast<std::uint32_t>(j * sourceWidth / targetWidth);
    }
    for (std::int64_t i = 0; i < targetHeight; ++i) {
        sourceRows[i] = source->m_pixels + (i * sourceHeight / targetHeight) * source->m_stride;
    }

    // Weight of each alpha value out of 256; the blend is two products and a shift per channel.
    std::uint32_t weights[256];
    for (int a = 0; a < 256; ++a) {
        weights[a] = static_cast<std::uint32_t>(a * (opacity * 256) / 255);
    }
    for (std::int64_t i = 0; i < targetHeight; ++i) {
        const auto* sourceRow = reinterpret_cast<const UnalignedPixel*>(sourceRows[i]);
        auto* targetRow = reinterpret_cast<UnalignedPixel*>(m_pixels + i * m_stride);
        if (useSourceAlpha) {
            BlendMappedRowByAlpha(sourceRow, sourceColumns.data(), targetRow, targetWidth, weights);
        } else if (opacity == 1.0) {
            CopyMappedRow(sourceRow, sourceColumns.data(), targetRow, targetWidth);
        } else {
            BlendMappedRowByWeight(sourceRow, sourceColumns.data(), targetRow, targetWidth,
                                   weights[255]);
        }
    }
    return S_OK;
}
