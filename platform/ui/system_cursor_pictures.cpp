// The pictures of the system cursors: the arrow, the hand and a cross for the others, drawn as
// the platform draws them, in black outlines filled white.
#include <array>
#include <string_view>

#include "platform/ui/cursors.h"

namespace {

constexpr int kSide = 32;
constexpr std::uint32_t kOutline = 0xFF000000u;
constexpr std::uint32_t kFill = 0xFFFFFFFFu;

// Rows of 'B' (outline), 'W' (fill) and '.' (transparent) from the top-left corner.
constexpr std::array<std::string_view, 19> kArrow = {
    "B...........", "BB..........", "BWB.........", "BWWB........", "BWWWB.......",
    "BWWWWB......", "BWWWWWB.....", "BWWWWWWB....", "BWWWWWWWB...", "BWWWWWWWWB..",
    "BWWWWWWWWWB.", "BWWWWWWBBBBB", "BWWWBWWB....", "BWWB.BWWB...", "BWB..BWWB...",
    "BB....BWWB..", "B.....BWWB..", ".......BWWB.", ".......BB...",
};
constexpr std::array<std::string_view, 20> kHand = {
    ".....BB..........", "....BWWB.........", "....BWWB.........", "....BWWB.........",
    "....BWWB.........", "....BWWBBB.......", "....BWWBWWBBB....", "....BWWBWWBWWBB..",
    ".BB.BWWBWWBWWBWB.", "BWWBBWWWWWWWWBWWB", "BWWWBWWWWWWWWWWWB", ".BWWBWWWWWWWWWWWB",
    "..BWWWWWWWWWWWWWB", "..BWWWWWWWWWWWWB.", "...BWWWWWWWWWWWB.", "...BWWWWWWWWWWB..",
    "....BWWWWWWWWWB..", "....BWWWWWWWWWB..", ".....BWWWWWWWB...", ".....BBBBBBBBB...",
};

template <std::size_t Rows>
void Paint(const std::array<std::string_view, Rows>& rows, std::vector<std::uint32_t>& pixels) {
    for (std::size_t y = 0; y < Rows; ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const char cell = rows[y][x];
            if (cell != '.') {
                pixels[y * kSide + x] = cell == 'B' ? kOutline : kFill;
            }
        }
    }
}

// A cross through the hot spot: white bars with black edges.
void PaintCross(POINT centre, std::vector<std::uint32_t>& pixels) {
    for (int along = 4; along < kSide - 4; ++along) {
        for (int across = -1; across <= 1; ++across) {
            const std::uint32_t colour = across == 0 ? kFill : kOutline;
            pixels[static_cast<std::size_t>(centre.y + across) * kSide + along] = colour;
            pixels[static_cast<std::size_t>(along) * kSide + centre.x + across] = colour;
        }
    }
}

}  // namespace

namespace haldor::ui {

bool SystemCursorPicture(HCURSOR cursor, std::vector<std::uint32_t>* pixels) {
    const std::optional<POINT> hotSpot = SystemCursorHotSpot(cursor);
    if (!hotSpot || pixels == nullptr) {
        return false;
    }
    pixels->assign(static_cast<std::size_t>(kSide) * kSide, 0);
    if (cursor == LoadCursorW(nullptr, IDC_HAND)) {
        Paint(kHand, *pixels);
    } else if (hotSpot->x == 0 && hotSpot->y == 0) {
        Paint(kArrow, *pixels);
    } else {
        PaintCross(*hotSpot, *pixels);
    }
    return true;
}

}  // namespace haldor::ui
