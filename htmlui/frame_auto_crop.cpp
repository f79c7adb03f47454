#include "htmlui/frame_auto_crop.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/bitmap_layout.h"

namespace {

// A picture's pixels addressed top-down, whichever way up its rows lie in memory.
class FramePixels {
public:
    FramePixels(const BYTE* pixels, std::size_t stride, LONG width, LONG height, bool bottomUp,
                int bytesPerPixel)
        : m_pixels(pixels),
          m_stride(stride),
          m_width(width),
          m_height(height),
          m_bottomUp(bottomUp),
          m_bytesPerPixel(bytesPerPixel) {}

    LONG width() const { return m_width; }
    LONG height() const { return m_height; }
    const BYTE* At(LONG column, LONG row) const {
        const std::size_t line = static_cast<std::size_t>(m_bottomUp ? m_height - 1 - row : row);
        return m_pixels + line * m_stride + static_cast<std::size_t>(column) * m_bytesPerPixel;
    }

private:
    const BYTE* m_pixels;
    std::size_t m_stride;
    LONG m_width;
    LONG m_height;
    bool m_bottomUp;
    int m_bytesPerPixel;
};

// The smallest and largest blue, green and red seen since the first pixel.
class ChannelSpan {
public:
    explicit ChannelSpan(const BYTE* first) {
        for (int channel = 0; channel < 3; ++channel) {
            m_low[channel] = m_high[channel] = first[channel];
        }
    }
    void Fold(const BYTE* pixel) {
        for (int channel = 0; channel < 3; ++channel) {
            m_low[channel] = std::min(m_low[channel], pixel[channel]);
            m_high[channel] = std::max(m_high[channel], pixel[channel]);
        }
    }
    bool Within(int tolerance) const {
        for (int channel = 0; channel < 3; ++channel) {
            if (m_high[channel] - m_low[channel] > tolerance) {
                return false;
            }
        }
        return true;
    }

private:
    std::array<BYTE, 3> m_low{};
    std::array<BYTE, 3> m_high{};
};

// One edge: lines are folded into one span for as long as the span stays within the tolerance.
template <class FoldLine>
LONG MoveEdge(const BYTE* firstPixel, int tolerance, LONG edge, LONG limit, LONG step,
              FoldLine foldLine) {
    ChannelSpan span(firstPixel);
    while (step > 0 ? edge < limit : edge > limit) {
        foldLine(span, step > 0 ? edge : edge - 1);
        if (!span.Within(tolerance)) {
            break;
        }
        edge += step;
    }
    return edge;
}

}  // namespace

HRESULT ComputeFrameAutoCrop(const std::vector<BYTE>& frame, int tolerance, RECT* rectangle) {
    if (rectangle == nullptr) {
        return E_POINTER;
    }
    BITMAPINFOHEADER header;
    if (frame.size() < sizeof header) {
        return E_FAIL;
    }
    std::memcpy(&header, frame.data(), sizeof header);
    const std::uint64_t width = header.biWidth > 0 ? static_cast<std::uint64_t>(header.biWidth) : 0;
    const std::uint64_t height = static_cast<std::uint64_t>(std::llabs(header.biHeight));
    const std::uint64_t stride = (width * header.biBitCount + 31) / 32 * 4;
    if ((header.biBitCount != 24 && header.biBitCount != 32) || header.biSize < sizeof header ||
        std::uint64_t{header.biSize} + header.biSizeImage > frame.size() ||
        (stride != 0 && height > (frame.size() - header.biSize) / stride)) {
        return E_FAIL;
    }
    if (width == 0 || height == 0) {
        *rectangle = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
        return S_OK;
    }
    const FramePixels pixels(frame.data() + header.biSize, static_cast<std::size_t>(stride),
                             header.biWidth, static_cast<LONG>(height), header.biHeight > 0,
                             header.biBitCount / 8);
    const auto foldColumn = [&pixels](ChannelSpan& span, LONG column) {
        for (LONG row = 0; row < pixels.height(); ++row) {
            span.Fold(pixels.At(column, row));
        }
    };
    const auto foldRow = [&pixels](ChannelSpan& span, LONG row) {
        for (LONG column = 0; column < pixels.width(); ++column) {
            span.Fold(pixels.At(column, row));
        }
    };
    RECT crop{0, 0, pixels.width(), pixels.height()};
    crop.left = MoveEdge(pixels.At(0, 0), tolerance, crop.left, crop.right, 1, foldColumn);
    crop.right = MoveEdge(pixels.At(pixels.width() - 1, 0), tolerance, crop.right, crop.left, -1,
                          foldColumn);
    crop.top = MoveEdge(pixels.At(0, 0), tolerance, crop.top, crop.bottom, 1, foldRow);
    crop.bottom =
        MoveEdge(pixels.At(0, pixels.height() - 1), tolerance, crop.bottom, crop.top, -1, foldRow);
    *rectangle = crop;
    return S_OK;
}
