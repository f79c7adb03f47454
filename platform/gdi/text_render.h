// What the text calls share: a DC's state with its realised font, and drawing a laid-out line.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi_handle_table.h"
#include "platform/gdi/text_layout.h"

namespace gdi_impl {

struct TextTarget {
    DcState state;
    TextLock lock;
    TextFont* font = nullptr;
};

// Reads the DC and realises its font, holding the text lock; false (with the last error set)
// for a bad DC, a DC without pixels when `needPixels`, or an unreadable font file.
bool OpenTextTarget(HDC hdc, bool needPixels, TextTarget* target);

// A rectangle of a view that drawing stays inside.
struct TextClip {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

// The view's bounds, narrowed to the rectangle when one is given.
TextClip MakeTextClip(const PixelView& view, const RECT* rect);

// Draws the line with its cell's top-left corner at (x, y), in the text colour; with a
// background colour the line's box is filled first.
void DrawTextLine(const PixelView& view, TextFont& font, const LaidOutLine& line, std::int64_t x,
                  std::int64_t y, const TextClip& clip, COLORREF textColor,
                  std::optional<COLORREF> background);

// The background colour of text drawn in the DC's mode, if any.
std::optional<COLORREF> TextBackground(const DcState& state);

}  // namespace gdi_impl
