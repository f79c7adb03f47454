// Copying, stretching and blending pixels between device contexts.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi_drawing.h"
#include "platform/gdi/gdi_handle_table.h"
#include "platform/gdi/pixel_access.h"

using gdi_impl::DcState;
using gdi_impl::DibSurface;
using gdi_impl::PixelView;
using gdi_impl::ReadDrawableDcState;
using gdi_impl::ReadPixel;
using gdi_impl::WritePixel;

namespace {

// The pixels of a source and a target DC, read together.
struct BlitEnds {
    DcState target;
    DcState source;
};

bool ReadEnds(HDC hdcDest, HDC hdcSrc, BlitEnds* ends) {
    return ReadDrawableDcState(hdcDest, &ends->target) &&
           ReadDrawableDcState(hdcSrc, &ends->source);
}

// When source and target are one bitmap, the source is read from a copy, so that writing
// never changes pixels still to be read.
class SourceView {
public:
    SourceView(const DibSurface& source, const DibSurface& target) : view_(source.View()) {
        if (&source != &target) {
            return;
        }
        const PixelView& v = source.View();
        const std::size_t rowBytes = static_cast<std::size_t>(source.RowBytes());
        copy_.resize(rowBytes * static_cast<std::size_t>(v.height));
        for (int y = 0; y < v.height; ++y) {
            std::memcpy(copy_.data() + rowBytes * y, v.Row(y), rowBytes);
        }
        view_.top = copy_.data();
        view_.stride = static_cast<std::ptrdiff_t>(rowBytes);
    }
    const PixelView& View() const { return view_; }

private:
    PixelView view_;
    std::vector<BYTE> copy_;
};

// Copies pixels from one view to another. Equal depths whose pixels mean the same colours
// copy their bytes (so 32-bit alpha is kept); others convert through the colour.
class PixelCopier {
public:
    PixelCopier(const PixelView& target, const PixelView& source)
        : target_(target), source_(source), bytes_(RawBytesPerPixel(target, source)) {}

    void Copy(int tx, int ty, int sx, int sy) const {
        if (bytes_ != 0) {
            std::memcpy(target_.Row(ty) + tx * bytes_, source_.Row(sy) + sx * bytes_, bytes_);
        } else {
            WritePixel(target_, tx, ty, ReadPixel(source_, sx, sy));
        }
    }

private:
    static int RawBytesPerPixel(const PixelView& target, const PixelView& source) {
        const int bits = source.bitsPerPixel;
        if (bits != target.bitsPerPixel || bits < 8) {
            return 0;
        }
        const bool samePalette = source.paletteSize == target.paletteSize &&
                                 std::equal(source.palette, source.palette + source.paletteSize,
                                            target.palette, [](const RGBQUAD& a, const RGBQUAD& b) {
                                                return a.rgbBlue == b.rgbBlue &&
                                                       a.rgbGreen == b.rgbGreen &&
                                                       a.rgbRed == b.rgbRed;
                                            });
        return bits > 8 || samePalette ? bits / 8 : 0;
    }

    PixelView target_;
    PixelView source_;
    int bytes_;
};

// One direction of a stretch, normalised to positive lengths; `mirrored` when exactly one
// side was given a negative length.
struct Axis {
    std::int64_t targetStart;
    std::int64_t targetLength;
    std::int64_t sourceStart;
    std::int64_t sourceLength;
    bool mirrored;
};

Axis MakeAxis(std::int64_t targetStart, std::int64_t targetLength, std::int64_t sourceStart,
              std::int64_t sourceLength) {
    Axis axis{targetStart, targetLength, sourceStart, sourceLength, false};
    if (axis.targetLength < 0) {
        axis.targetStart += axis.targetLength;
        axis.targetLength = -axis.targetLength;
        axis.mirrored = !axis.mirrored;
    }
    if (axis.sourceLength < 0) {
        axis.sourceStart += axis.sourceLength;
        axis.sourceLength = -axis.sourceLength;
        axis.mirrored = !axis.mirrored;
    }
    return axis;
}

// The (target, source) index pairs of an axis that lie inside both bitmaps, nearest-neighbour.
std::vector<std::pair<int, int>> MapAxis(const Axis& axis, int targetLimit, int sourceLimit) {
    std::vector<std::pair<int, int>> pairs;
    if (axis.targetLength == 0 || axis.sourceLength == 0) {
        return pairs;
    }
    const std::int64_t first = std::max<std::int64_t>(axis.targetStart, 0);
    const std::int64_t last =
        std::min<std::int64_t>(axis.targetStart + axis.targetLength, targetLimit);
    for (std::int64_t t = first; t < last; ++t) {
        std::int64_t offset = (t - axis.targetStart) * axis.sourceLength / axis.targetLength;
        if (axis.mirrored) {
            offset = axis.sourceLength - 1 - offset;
        }
        const std::int64_t s = axis.sourceStart + offset;
        if (s >= 0 && s < sourceLimit) {
            pairs.emplace_back(static_cast<int>(t), static_cast<int>(s));
        }
    }
    return pairs;
}

template <class PixelOp>
void ForEachMappedPixel(const PixelView& target, const PixelView& source, const Axis& x,
                        const Axis& y, PixelOp op) {
    const auto columns = MapAxis(x, target.width, source.width);
    const auto rows = MapAxis(y, target.height, source.height);
    for (const auto& [ty, sy] : rows) {
        for (const auto& [tx, sx] : columns) {
            op(tx, ty, sx, sy);
        }
    }
}

// One clipped span of an unscaled copy: [start, start + length) in the target.
struct Span {
    std::int64_t target;
    std::int64_t source;
    std::int64_t length;
};

Span ClipSpan(std::int64_t target, std::int64_t source, std::int64_t length, int targetLimit,
              int sourceLimit) {
    const std::int64_t skip = std::max<std::int64_t>({0, -target, -source});
    target += skip;
    source += skip;
    length -= skip;
    length = std::min({length, targetLimit - target, sourceLimit - source});
    return Span{target, source, std::max<std::int64_t>(length, 0)};
}

void CopyUnscaled(const DibSurface& targetSurface, const DibSurface& sourceSurface, std::int64_t x,
                  std::int64_t y, std::int64_t cx, std::int64_t cy, std::int64_t x1,
                  std::int64_t y1) {
    const PixelView& target = targetSurface.View();
    const Span columns = ClipSpan(x, x1, cx, target.width, sourceSurface.Width());
    const Span rows = ClipSpan(y, y1, cy, target.height, sourceSurface.Height());
    if (columns.length == 0 || rows.length == 0) {
        return;
    }
    const int bits = target.bitsPerPixel;
    if (&targetSurface == &sourceSurface && bits >= 8) {
        // Rows are moved in the order that never overwrites a row still to be read.
        const int bytes = bits / 8;
        const bool upward = rows.target > rows.source;
        for (std::int64_t i = 0; i < rows.length; ++i) {
            const std::int64_t r = upward ? rows.length - 1 - i : i;
            std::memmove(target.Row(static_cast<int>(rows.target + r)) + columns.target * bytes,
                         target.Row(static_cast<int>(rows.source + r)) + columns.source * bytes,
                         static_cast<std::size_t>(columns.length * bytes));
        }
        return;
    }
    const SourceView source(sourceSurface, targetSurface);
    const PixelCopier copier(target, source.View());
    for (std::int64_t r = 0; r < rows.length; ++r) {
        const int ty = static_cast<int>(rows.target + r);
        const int sy = static_cast<int>(rows.source + r);
        for (std::int64_t c = 0; c < columns.length; ++c) {
            copier.Copy(static_cast<int>(columns.target + c), ty,
                        static_cast<int>(columns.source + c), sy);
        }
    }
}

bool IsCopy(DWORD rop) {
    if ((rop & ~CAPTUREBLT) != SRCCOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

BYTE Clamp255(int value) {
    return static_cast<BYTE>(std::min(value, 255));
}

// Source-over of one channel with premultiplied source alpha; k is the constant alpha.
BYTE BlendPremultiplied(int s, int d, int sourceAlpha, int k) {
    return Clamp255((s * k * 255 + d * (65025 - sourceAlpha * k) + 32512) / 65025);
}

// Source-over of one channel with the constant alpha k alone.
BYTE BlendConstant(int s, int d, int k) {
    return static_cast<BYTE>((s * k + d * (255 - k) + 127) / 255);
}

}  // namespace

BOOL BitBlt(HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    BlitEnds ends;
    if (!IsCopy(rop) || !ReadEnds(hdcDest, hdcSrc, &ends)) {
        return FALSE;
    }
    CopyUnscaled(*ends.target.surface, *ends.source.surface, x, y, cx, cy, x1, y1);
    return TRUE;
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop) {
    BlitEnds ends;
    if (!IsCopy(rop) || !ReadEnds(hdcDest, hdcSrc, &ends)) {
        return FALSE;
    }
    if (wDest == wSrc && hDest == hSrc && wDest > 0 && hDest > 0) {
        CopyUnscaled(*ends.target.surface, *ends.source.surface, xDest, yDest, wDest, hDest, xSrc,
                     ySrc);
        return TRUE;
    }
    const PixelView& target = ends.target.surface->View();
    const SourceView source(*ends.source.surface, *ends.target.surface);
    const PixelCopier copier(target, source.View());
    ForEachMappedPixel(target, source.View(), MakeAxis(xDest, wDest, xSrc, wSrc),
                       MakeAxis(yDest, hDest, ySrc, hSrc),
                       [&](int tx, int ty, int sx, int sy) { copier.Copy(tx, ty, sx, sy); });
    return TRUE;
}

BOOL AlphaBlend(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, BLENDFUNCTION blend) {
    const bool perPixelAlpha = blend.AlphaFormat == AC_SRC_ALPHA;
    if (blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0 ||
        (blend.AlphaFormat != 0 && !perPixelAlpha) || wDest < 0 || hDest < 0 || wSrc < 0 ||
        hSrc < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BlitEnds ends;
    if (!ReadEnds(hdcDest, hdcSrc, &ends)) {
        return FALSE;
    }
    if (perPixelAlpha && ends.source.surface->BitsPerPixel() != 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int k = blend.SourceConstantAlpha;
    const PixelView& target = ends.target.surface->View();
    const SourceView source(*ends.source.surface, *ends.target.surface);
    ForEachMappedPixel(target, source.View(), MakeAxis(xDest, wDest, xSrc, wSrc),
                       MakeAxis(yDest, hDest, ySrc, hSrc), [&](int tx, int ty, int sx, int sy) {
                           const RGBQUAD s = ReadPixel(source.View(), sx, sy);
                           const RGBQUAD d = ReadPixel(target, tx, ty);
                           RGBQUAD out;
                           if (perPixelAlpha) {
                               const int a = s.rgbReserved;
                               out = RGBQUAD{BlendPremultiplied(s.rgbBlue, d.rgbBlue, a, k),
                                             BlendPremultiplied(s.rgbGreen, d.rgbGreen, a, k),
                                             BlendPremultiplied(s.rgbRed, d.rgbRed, a, k),
                                             BlendPremultiplied(a, d.rgbReserved, a, k)};
                           } else {
                               out = RGBQUAD{BlendConstant(s.rgbBlue, d.rgbBlue, k),
                                             BlendConstant(s.rgbGreen, d.rgbGreen, k),
                                             BlendConstant(s.rgbRed, d.rgbRed, k),
                                             BlendConstant(s.rgbReserved, d.rgbReserved, k)};
                           }
                           WritePixel(target, tx, ty, out);
                       });
    return TRUE;
}
