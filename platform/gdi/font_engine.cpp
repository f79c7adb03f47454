#include "platform/gdi/font_engine.h"

#include <algorithm>
#include <optional>

#include "platform/base/hresult.h"
#include "platform/gdi/freetype_font.h"
#include "platform/gdi/gdi_testing.h"

namespace gdi_impl {
namespace {

// Realised fonts kept before the cache starts again; callers use few sizes.
constexpr std::size_t kMaxCachedFonts = 32;

bool IsBlank(char32_t ch) {
    return ch == U' ' || ch == U'\t' || ch == 0x00A0;
}

class FixedTextFont : public TextFont {
public:
    explicit FixedTextFont(const gdi_testing::FixedTextMetrics& fixed) {
        metrics_.ascent = fixed.ascent;
        metrics_.descent = fixed.descent;
        metrics_.averageWidth = fixed.advance;
        metrics_.maxWidth = fixed.advance;
        box_.advance = blank_.advance = fixed.advance;
        box_.top = fixed.ascent;
        box_.width = std::max(1, fixed.advance - 1);
        box_.rows = fixed.ascent;
        box_.coverage.assign(static_cast<std::size_t>(box_.width) * box_.rows, 1);
    }

    const FontMetrics& Metrics() const override { return metrics_; }
    const GlyphImage& Glyph(char32_t ch) override { return IsBlank(ch) ? blank_ : box_; }

private:
    FontMetrics metrics_;
    GlyphImage box_;
    GlyphImage blank_;
};

struct FontCache {
    std::mutex mutex;
    std::optional<FixedTextFont> fixed;
    std::vector<std::pair<FontFaceRequest, std::unique_ptr<FreeTypeFont>>> fonts;
};

FontCache& Cache() {
    static FontCache cache;
    return cache;
}

}  // namespace

TextLock LockText() {
    return TextLock(Cache().mutex);
}

TextFont* ResolveFont(const TextLock&, const LOGFONTW& logfont) {
    FontCache& cache = Cache();
    if (cache.fixed) {
        return &*cache.fixed;
    }
    const FontFaceRequest request{logfont.lfWeight >= FW_SEMIBOLD, logfont.lfItalic != 0,
                                  logfont.lfHeight};
    for (const auto& [key, font] : cache.fonts) {
        if (key == request) {
            return font.get();
        }
    }
    std::unique_ptr<FreeTypeFont> font = FreeTypeFont::Create(request);
    if (font == nullptr) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (cache.fonts.size() >= kMaxCachedFonts) {
        cache.fonts.clear();
    }
    cache.fonts.emplace_back(request, std::move(font));
    return cache.fonts.back().second.get();
}

}  // namespace gdi_impl

gdi_testing::ScopedFixedTextMetrics::ScopedFixedTextMetrics(FixedTextMetrics metrics) {
    gdi_impl::TextLock lock = gdi_impl::LockText();
    gdi_impl::Cache().fixed.emplace(metrics);
}

gdi_testing::ScopedFixedTextMetrics::~ScopedFixedTextMetrics() {
    gdi_impl::TextLock lock = gdi_impl::LockText();
    gdi_impl::Cache().fixed.reset();
}
