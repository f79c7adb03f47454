// Measuring and drawing text: extents, DrawText, TextOut and ExtTextOut.
#include <algorithm>
#include <climits>
#include <string>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi_text.h"
#include "platform/gdi/pixel_access.h"
#include "platform/gdi/text_render.h"

using gdi_impl::AdvanceFunction;
using gdi_impl::DrawTextLine;
using gdi_impl::FontMetrics;
using gdi_impl::LaidOutChar;
using gdi_impl::LaidOutLine;
using gdi_impl::LayOutText;
using gdi_impl::MakeTextClip;
using gdi_impl::OpenTextTarget;
using gdi_impl::PixelView;
using gdi_impl::SolidPainter;
using gdi_impl::TextBackground;
using gdi_impl::TextClip;
using gdi_impl::TextFont;
using gdi_impl::TextLayoutOptions;
using gdi_impl::TextTarget;

namespace {

AdvanceFunction AdvancesOf(TextFont& font) {
    return [&font](char32_t ch) { return font.Advance(ch); };
}

// The text as one line of glyphs: no prefixes, no line breaks, tabs as characters.
LaidOutLine LayOutRawLine(std::u16string_view text, TextFont& font) {
    TextLayoutOptions options;
    options.format = DT_SINGLELINE | DT_NOPREFIX;
    return std::move(LayOutText(text, options, AdvancesOf(font)).front());
}

int UnitsOf(char32_t ch) {
    return ch > 0xFFFF ? 2 : 1;
}

bool IsValidText(LPCWSTR text, std::int64_t count) {
    if (count < 0 || (text == nullptr && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

std::int64_t LineStart(std::int64_t left, std::int64_t right, int width, UINT format) {
    if ((format & DT_CENTER) != 0) {
        return left + (right - left - width) / 2;
    }
    if ((format & DT_RIGHT) != 0) {
        return right - width;
    }
    return left;
}

}  // namespace

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx,
                           SIZE* size) {
    if (!IsValidText(text, count) || size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TextTarget target;
    if (!OpenTextTarget(hdc, false, &target)) {
        return FALSE;
    }
    const LaidOutLine line =
        LayOutRawLine(std::u16string_view(text == nullptr ? u"" : text, count), *target.font);
    std::vector<int> extents(static_cast<std::size_t>(count));
    for (const LaidOutChar& c : line.chars) {
        for (int k = 0; k < UnitsOf(c.ch); ++k) {
            extents[c.source + k] = ClampToInt(std::int64_t{c.x} + c.advance);
        }
    }
    if (dx != nullptr) {
        std::copy(extents.begin(), extents.end(), dx);
    }
    if (fit != nullptr) {
        *fit = static_cast<int>(
            std::find_if(extents.begin(), extents.end(), [&](int e) { return e > maxExtent; }) -
            extents.begin());
    }
    *size = SIZE{line.width, target.font->Metrics().Height()};
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
    return GetTextExtentExPointW(hdc, text, count, 0, nullptr, nullptr, size);
}

int DrawTextExW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
    if (rect == nullptr || (text == nullptr && count != 0) || count < -1 ||
        (params != nullptr && params->cbSize != sizeof(DRAWTEXTPARAMS))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view content =
        text == nullptr
            ? std::u16string_view()
            : (count == -1 ? std::u16string_view(text)
                           : std::u16string_view(text, static_cast<std::size_t>(count)));
    const bool measureOnly = (format & DT_CALCRECT) != 0;
    TextTarget target;
    if (!OpenTextTarget(hdc, !measureOnly, &target)) {
        return 0;
    }
    TextFont& font = *target.font;
    const FontMetrics& metrics = font.Metrics();
    const int leftMargin = params != nullptr ? params->iLeftMargin : 0;
    const int rightMargin = params != nullptr ? params->iRightMargin : 0;
    const std::int64_t left = static_cast<std::int64_t>(rect->left) + leftMargin;
    const std::int64_t right = static_cast<std::int64_t>(rect->right) - rightMargin;
    const int tabLength = params != nullptr && params->iTabLength > 0 ? params->iTabLength : 8;

    TextLayoutOptions options;
    options.format = format;
    options.wrapWidth = ClampToInt(std::max<std::int64_t>(right - left, 0));
    options.tabWidth = ClampToInt(static_cast<std::int64_t>(tabLength) * metrics.averageWidth);
    options.ellipsis = !measureOnly && (format & DT_END_ELLIPSIS) != 0;
    const std::vector<LaidOutLine> lines = LayOutText(content, options, AdvancesOf(font));
    if (params != nullptr) {
        params->uiLengthDrawn = static_cast<UINT>(content.size());
    }

    const int lineHeight =
        metrics.Height() + ((format & DT_EXTERNALLEADING) != 0 ? metrics.externalLeading : 0);
    const std::int64_t textHeight = static_cast<std::int64_t>(lines.size()) * lineHeight;
    if (measureOnly) {
        int width = 0;
        for (const LaidOutLine& line : lines) {
            width = std::max(width, line.width);
        }
        rect->right = ClampToInt(left + width + rightMargin);
        rect->bottom = ClampToInt(rect->top + textHeight);
        return ClampToInt(textHeight);
    }

    std::int64_t top = rect->top;
    const bool placedVertically =
        (format & DT_SINGLELINE) != 0 && (format & (DT_VCENTER | DT_BOTTOM)) != 0;
    if (placedVertically) {
        top =
            (format & DT_VCENTER) != 0
                ? rect->top + (static_cast<std::int64_t>(rect->bottom) - rect->top - lineHeight) / 2
                : static_cast<std::int64_t>(rect->bottom) - lineHeight;
    }
    const PixelView& view = target.state.surface->View();
    const TextClip clip = MakeTextClip(view, (format & DT_NOCLIP) != 0 ? nullptr : rect);
    const std::optional<COLORREF> background = TextBackground(target.state);
    std::int64_t y = top;
    for (const LaidOutLine& line : lines) {
        if (y >= clip.bottom) {
            break;
        }
        if (y + lineHeight > clip.top) {
            DrawTextLine(view, font, line, LineStart(left, right, line.width, format), y, clip,
                         target.state.textColor, background);
        }
        y += lineHeight;
    }
    return ClampToInt(placedVertically ? top + textHeight - rect->top : textHeight);
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format) {
    return DrawTextExW(hdc, text, count, rect, format, nullptr);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* dx) {
    if (!IsValidText(text, count)) {
        return FALSE;
    }
    TextTarget target;
    if (!OpenTextTarget(hdc, true, &target)) {
        return FALSE;
    }
    const PixelView& view = target.state.surface->View();
    if ((options & ETO_OPAQUE) != 0 && rect != nullptr) {
        const TextClip box = MakeTextClip(view, rect);
        SolidPainter(view, target.state.backgroundColor)
            .FillRect(box.left, box.top, box.right, box.bottom);
    }
    LaidOutLine line =
        LayOutRawLine(std::u16string_view(text == nullptr ? u"" : text, count), *target.font);
    if (dx != nullptr) {
        // The caller's advances, one per UTF-16 unit, replace the font's.
        std::int64_t pen = 0;
        for (LaidOutChar& c : line.chars) {
            std::int64_t advance = 0;
            for (int k = 0; k < UnitsOf(c.ch); ++k) {
                advance += dx[c.source + k];
            }
            c.x = ClampToInt(pen);
            c.advance = ClampToInt(advance);
            pen += advance;
        }
        line.width = ClampToInt(pen);
    }
    const TextClip clip = MakeTextClip(view, (options & ETO_CLIPPED) != 0 ? rect : nullptr);
    DrawTextLine(view, *target.font, line, x, y, clip, target.state.textColor,
                 TextBackground(target.state));
    return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
    if (!IsValidText(text, count)) {
        return FALSE;
    }
    return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}
