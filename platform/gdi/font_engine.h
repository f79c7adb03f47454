// Fonts realised for measuring and drawing: DejaVu Sans through FreeType, or the fixed-advance
// boxes of gdi_testing.h. Glyphs are monochrome.
#pragma once

#include <mutex>
#include <vector>

#include "platform/gdi/gdi_text.h"

namespace gdi_impl {

// The largest |lfHeight| a font may ask for; larger sizes would only make huge glyphs.
constexpr LONG kMaxFontHeight = 4096;

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageWidth = 0;
    int maxWidth = 0;
    int weight = FW_NORMAL;
    int underlineOffset = 1;  // rows below the baseline
    int underlineThickness = 1;

    int Height() const { return ascent + descent; }
};

// A glyph's pixels: `rows` rows of `width` bytes, 1 where the glyph covers the pixel. Its top
// row lies `top` rows above the baseline and its first column `left` columns right of the pen.
struct GlyphImage {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<BYTE> coverage;
};

class TextFont {
public:
    virtual ~TextFont() = default;
    virtual const FontMetrics& Metrics() const = 0;
    // The glyph of a code point; the reference holds until the next Glyph call on any font.
    virtual const GlyphImage& Glyph(char32_t ch) = 0;
    int Advance(char32_t ch) { return Glyph(ch).advance; }
};

// FreeType is not thread-safe: every call below, and every use of a TextFont, holds this lock.
using TextLock = std::unique_lock<std::mutex>;
TextLock LockText();

// The realised font for a logical font; null (ERROR_FILE_NOT_FOUND) when the font file of the
// package cannot be read. The pointer holds until the next ResolveFont call.
TextFont* ResolveFont(const TextLock& lock, const LOGFONTW& logfont);

}  // namespace gdi_impl
