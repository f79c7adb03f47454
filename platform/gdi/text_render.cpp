#include "platform/gdi/text_render.h"

#include <algorithm>

#include "platform/gdi/pixel_access.h"

namespace gdi_impl {

bool OpenTextTarget(HDC hdc, bool needPixels, TextTarget* target) {
    if (!(needPixels ? ReadDrawableDcState(hdc, &target->state)
                     : ReadDcState(hdc, &target->state))) {
        return false;
    }
    target->lock = LockText();
    target->font = ResolveFont(target->lock, target->state.font->logfont);
    return target->font != nullptr;
}

TextClip MakeTextClip(const PixelView& view, const RECT* rect) {
    TextClip clip{0, 0, view.width, view.height};
    if (rect != nullptr) {
        clip.left = std::max<std::int64_t>(clip.left, rect->left);
        clip.top = std::max<std::int64_t>(clip.top, rect->top);
        clip.right = std::min<std::int64_t>(clip.right, rect->right);
        clip.bottom = std::min<std::int64_t>(clip.bottom, rect->bottom);
    }
    return clip;
}

void DrawTextLine(const PixelView& view, TextFont& font, const LaidOutLine& line, std::int64_t x,
                  std::int64_t y, const TextClip& clip, COLORREF textColor,
                  std::optional<COLORREF> background) {
    const FontMetrics& metrics = font.Metrics();
    auto fill = [&](const SolidPainter& painter, std::int64_t left, std::int64_t top,
                    std::int64_t right, std::int64_t bottom) {
        painter.FillRect(std::max(left, clip.left), std::max(top, clip.top),
                         std::min(right, clip.right), std::min(bottom, clip.bottom));
    };
    if (background) {
        fill(SolidPainter(view, *background), x, y, x + line.width, y + metrics.Height());
    }
    const SolidPainter ink(view, textColor);
    const std::int64_t baseline = y + metrics.ascent;
    for (const LaidOutChar& c : line.chars) {
        const std::int64_t penX = x + c.x;
        if (c.underlined) {
            const std::int64_t top = baseline + metrics.underlineOffset;
            fill(ink, penX, top, penX + c.advance, top + metrics.underlineThickness);
        }
        const GlyphImage& glyph = font.Glyph(c.ch);
        const std::int64_t left = penX + glyph.left;
        const std::int64_t top = baseline - glyph.top;
        const int firstRow =
            static_cast<int>(std::clamp<std::int64_t>(clip.top - top, 0, glyph.rows));
        const int lastRow =
            static_cast<int>(std::clamp<std::int64_t>(clip.bottom - top, 0, glyph.rows));
        const int firstColumn =
            static_cast<int>(std::clamp<std::int64_t>(clip.left - left, 0, glyph.width));
        const int lastColumn =
            static_cast<int>(std::clamp<std::int64_t>(clip.right - left, 0, glyph.width));
        for (int gy = firstRow; gy < lastRow; ++gy) {
            const BYTE* coverage =
                glyph.coverage.data() + static_cast<std::size_t>(gy) * glyph.width;
            for (int gx = firstColumn; gx < lastColumn; ++gx) {
                if (coverage[gx] != 0) {
                    ink.Put(static_cast<int>(left + gx), static_cast<int>(top + gy));
                }
            }
        }
    }
}

std::optional<COLORREF> TextBackground(const DcState& state) {
    if (state.backgroundMode == OPAQUE) {
        return state.backgroundColor;
    }
    return std::nullopt;
}

}  // namespace gdi_impl
