// Pictures the compositor works on, and the blends that build them. Pixels are 32-bit BGRA
// (blue in the low byte, alpha in the high byte), premultiplied by alpha, rows top-down.
#pragma once

#include <cstdint>
#include <vector>

namespace haldor::render {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0; }
    // Contents undefined afterwards; the memory stays while the size does.
    void Resize(int newWidth, int newHeight);
    std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* Row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * width;
    }
};

// Pixel rectangle, right and bottom exclusive.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return left >= right || top >= bottom; }
    bool operator==(const PixelRect&) const = default;
};

// The pixels both rectangles hold (an empty rectangle when none).
PixelRect Intersection(const PixelRect& a, const PixelRect& b);
// The smallest rectangle holding both; an empty one adds nothing.
PixelRect BoundingUnion(const PixelRect& a, const PixelRect& b);

// An ARGB colour (straight alpha) as a premultiplied pixel.
std::uint32_t PremultiplyArgb(std::uint32_t argb);
// Straight-alpha BGRA to premultiplied, in place.
void PremultiplyRow(std::uint32_t* row, int count);
// Premultiplied input that claims more colour than alpha would overflow the blend; clamp it.
void ClampPremultipliedRow(std::uint32_t* row, int count);

// x / 255 rounded, for x in 0..255*255.
inline std::uint32_t DivideBy255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Premultiplied "over": target = source + target × (1 − source alpha), whole rows.
void BlendRowOver(std::uint32_t* target, const std::uint32_t* source, int count);
// Every channel of a premultiplied row scaled by `factor` / 255.
void ScaleRow(std::uint32_t* row, int count, std::uint32_t factor);
// Each channel scaled by the matching channel of `argb` / 255 (a tint with opacity).
void TintRow(std::uint32_t* row, int count, std::uint32_t argb);

void FillPicture(Picture& picture, std::uint32_t premultiplied);
// Sets the rectangle's pixels (clipped to the picture) to a premultiplied colour.
void FillRect(Picture& picture, PixelRect rect, std::uint32_t premultiplied);
// Blends a solid premultiplied colour over the rectangle, clipped to the picture.
void FillRectOver(Picture& picture, PixelRect rect, std::uint32_t premultiplied);
// One-pixel outline of the rectangle.
void OutlineRectOver(Picture& picture, PixelRect rect, std::uint32_t premultiplied);
// One-pixel line between two pixel positions (both ends drawn), clipped to the picture.
void LineOver(Picture& picture, int x1, int y1, int x2, int y2, std::uint32_t premultiplied);

}  // namespace haldor::render
