#include "platform/gdi/freetype_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>

namespace gdi_impl {
namespace {

// Fonts come only from the font package's own folder, never from a search path.
constexpr const char* kRegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The em height used when a font asks for height 0.
constexpr double kDefaultEmPixels = 12.0;
// The slant of synthesised italics (about 12 degrees), in 16.16.
constexpr FT_Fixed kItalicShear = 0x0366A;
// Distinct characters kept per font before its cache starts again.
constexpr std::size_t kMaxCachedGlyphs = 4096;

// The FreeType library and the two faces, opened once and kept for the process: never
// closed, so realised fonts can release their sizes at any time, even during exit.
class FaceStore {
public:
    FT_Face Face(bool bold) {
        FT_Face& face = faces_[bold ? 1 : 0];
        if (face == nullptr && Library() != nullptr) {
            if (FT_New_Face(library_, bold ? kBoldFontPath : kRegularFontPath, 0, &face) != 0) {
                face = nullptr;
            }
        }
        return face;
    }

private:
    FT_Library Library() {
        if (library_ == nullptr && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
        }
        return library_;
    }

    FT_Library library_ = nullptr;
    FT_Face faces_[2] = {nullptr, nullptr};
};

FaceStore& Faces() {
    static FaceStore& store = *new FaceStore();
    return store;
}

struct DesignMetrics {
    double cellAscent;   // above the baseline, font units
    double cellDescent;  // below the baseline, font units
    double lineGap;
    double averageWidth;
};

// The cell the platform measures TrueType fonts by: the Windows ascent and descent of the
// OS/2 table, the horizontal header where that table is missing.
DesignMetrics ReadDesignMetrics(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    DesignMetrics m{};
    if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        m.cellAscent = os2->usWinAscent;
        m.cellDescent = os2->usWinDescent;
        m.averageWidth = os2->xAvgCharWidth;
    } else {
        m.cellAscent = face->ascender;
        m.cellDescent = -face->descender;
        m.averageWidth = face->max_advance_width / 2.0;
    }
    if (hhea != nullptr) {
        const double hheaHeight = hhea->Ascender - hhea->Descender;
        m.lineGap = hhea->Line_Gap - ((m.cellAscent + m.cellDescent) - hheaHeight);
    }
    return m;
}

double EmPixels(const FontFaceRequest& request, const DesignMetrics& design, double unitsPerEm) {
    if (request.height < 0) {
        return -static_cast<double>(request.height);
    }
    if (request.height > 0) {
        return request.height * unitsPerEm / (design.cellAscent + design.cellDescent);
    }
    return kDefaultEmPixels;
}

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

struct FreeTypeFont::Impl {
    FT_Face face = nullptr;
    FT_Size size = nullptr;
    bool italic = false;

    ~Impl() {
        if (size != nullptr) {
            FT_Done_Size(size);
        }
    }
};

FreeTypeFont::FreeTypeFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FreeTypeFont::~FreeTypeFont() = default;

std::unique_ptr<FreeTypeFont> FreeTypeFont::Create(const FontFaceRequest& request) {
    FT_Face face = Faces().Face(request.bold);
    if (face == nullptr || face->units_per_EM == 0) {
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->face = face;
    impl->italic = request.italic;
    if (FT_New_Size(face, &impl->size) != 0) {
        impl->size = nullptr;
        return nullptr;
    }
    const DesignMetrics design = ReadDesignMetrics(face);
    const double unitsPerEm = face->units_per_EM;
    const double em = EmPixels(request, design, unitsPerEm);
    FT_Activate_Size(impl->size);
    const auto em26 = static_cast<FT_F26Dot6>(std::max(1.0, std::round(em * 64)));
    if (FT_Set_Char_Size(face, 0, em26, 72, 72) != 0) {
        return nullptr;
    }

    std::unique_ptr<FreeTypeFont> font(new FreeTypeFont(std::move(impl)));
    const double scale = em / unitsPerEm;
    FontMetrics& m = font->metrics_;
    m.ascent = Round(design.cellAscent * scale);
    m.descent = Round((design.cellAscent + design.cellDescent) * scale) - m.ascent;
    m.internalLeading = std::max(0, m.Height() - Round(em));
    m.externalLeading = std::max(0, Round(design.lineGap * scale));
    m.averageWidth = std::max(1, Round(design.averageWidth * scale));
    m.maxWidth = std::max(1, Round((face->bbox.xMax - face->bbox.xMin) * scale));
    m.weight = request.bold ? FW_BOLD : FW_NORMAL;
    m.underlineOffset = std::max(1, Round(-face->underline_position * scale));
    m.underlineThickness = std::max(1, Round(face->underline_thickness * scale));
    return font;
}

const GlyphImage& FreeTypeFont::Glyph(char32_t ch) {
    auto found = glyphs_.find(ch);
    if (found != glyphs_.end()) {
        return found->second;
    }
    if (glyphs_.size() >= kMaxCachedGlyphs) {
        glyphs_.clear();
    }
    GlyphImage& glyph = glyphs_[ch];
    FT_Face face = impl_->face;
    FT_Activate_Size(impl_->size);
    FT_Matrix shear{0x10000, impl_->italic ? kItalicShear : 0, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
    // A character the font lacks draws as its missing-glyph box (index 0).
    const FT_UInt index = FT_Get_Char_Index(face, ch);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
        return glyph;
    }
    const FT_GlyphSlot slot = face->glyph;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        return glyph;
    }
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
    for (int y = 0; y < glyph.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(bitmap.pitch) * y;
        for (int x = 0; x < glyph.width; ++x) {
            glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x] =
                (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
    }
    return glyph;
}

}  // namespace gdi_impl
