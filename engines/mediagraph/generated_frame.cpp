#include "engines/mediagraph/generated_frame.h"

#include <algorithm>

namespace haldor::mediagraph {

PatternBox TestPatternBoxAt(LONG width, LONG height, REFERENCE_TIME time) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const LONG side = std::min(width, std::max<LONG>(1, height / 4));
    const LONGLONG travel = width - side;
    constexpr REFERENCE_TIME half = kTestPatternSweep / 2;
    REFERENCE_TIME phase = time % kTestPatternSweep;
    if (phase < 0) {
        phase += kTestPatternSweep;
    }
    // Out during the first half of the sweep, back during the second: it never jumps.
    const REFERENCE_TIME along = phase < half ? phase : kTestPatternSweep - phase;
    const LONG left = static_cast<LONG>(along * travel / half);
    return {left, height - side, left + side, height};
}

COLORREF TestPatternBoxColour(COLORREF background) {
    // COLORREF holds red in its low byte.
    const unsigned red = background & 0xFF;
    const unsigned green = (background >> 8) & 0xFF;
    const unsigned blue = (background >> 16) & 0xFF;
    const unsigned luma = (299 * red + 587 * green + 114 * blue) / 1000;
    return luma >= 128 ? 0x000000 : 0xFFFFFF;
}

void GeneratedFrame::Fill(const PatternBox& box, COLORREF colour) {
    const BYTE pixel[4] = {static_cast<BYTE>(colour >> 16), static_cast<BYTE>(colour >> 8),
                           static_cast<BYTE>(colour), 0xFF};
    const std::size_t stride = static_cast<std::size_t>(m_width) * 4;
    for (LONG y = box.top; y < box.bottom; ++y) {
        BYTE* at = m_pixels.data() + static_cast<std::size_t>(y) * stride +
                   static_cast<std::size_t>(box.left) * 4;
        for (LONG x = box.left; x < box.right; ++x, at += 4) {
            std::copy(pixel, pixel + 4, at);
        }
    }
}

const std::vector<BYTE>& GeneratedFrame::Paint(LONG width, LONG height, COLORREF colour,
                                               bool moving, REFERENCE_TIME time) {
    if (width != m_width || height != m_height || colour != m_colour || moving != m_moving ||
        m_pixels.empty()) {
        m_width = width;
        m_height = height;
        m_colour = colour;
        m_moving = moving;
        m_pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        m_box = {};
        Fill({0, 0, width, height}, colour);
    }
    if (!moving) {
        return m_pixels;
    }
    const PatternBox box = TestPatternBoxAt(width, height, time);
    if (box != m_box) {
        Fill(m_box, m_colour);
        Fill(box, TestPatternBoxColour(m_colour));
        m_box = box;
    }
    return m_pixels;
}

}  // namespace haldor::mediagraph
