// DejaVu Sans realised at one size through FreeType.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/gdi/font_engine.h"

namespace gdi_impl {

struct FontFaceRequest {
    bool bold = false;
    bool italic = false;
    LONG height = 0;  // as in LOGFONTW: negative the em height, positive the cell height

    bool operator==(const FontFaceRequest&) const = default;
};

class FreeTypeFont : public TextFont {
public:
    // Null when the package's font file cannot be read or the size cannot be set.
    static std::unique_ptr<FreeTypeFont> Create(const FontFaceRequest& request);
    ~FreeTypeFont() override;

    const FontMetrics& Metrics() const override { return metrics_; }
    const GlyphImage& Glyph(char32_t ch) override;

private:
    struct Impl;
    explicit FreeTypeFont(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    FontMetrics metrics_;
    std::unordered_map<char32_t, GlyphImage> glyphs_;
};

}  // namespace gdi_impl
