// How a volume slider looks: a wedge of bars rising from left to right, filled up to the
// position, over one meter row per audio channel.
#include <algorithm>
#include <cstdint>

#include "dialogs/slider_vol.h"
#include "platform/gdi/gdi.h"

namespace {

// A solid brush for one paint, deleted after it.
class PaintBrush {
public:
    explicit PaintBrush(COLORREF colour) : m_brush(CreateSolidBrush(colour)) {}
    ~PaintBrush() { DeleteObject(m_brush); }
    PaintBrush(const PaintBrush&) = delete;
    PaintBrush& operator=(const PaintBrush&) = delete;
    operator HBRUSH() const { return m_brush; }

private:
    HBRUSH m_brush;
};

// Where `value` lies between `left` and `left + width` for the range `low` to `high`, taking
// an empty range as lying at its start. Wide arithmetic, as levels are stored as given.
LONG Along(LONG left, LONG width, std::int64_t value, std::int64_t low, std::int64_t high) {
    if (high == low) {
        return left;
    }
    const std::int64_t offset = static_cast<std::int64_t>(width) * (value - low) / (high - low);
    return static_cast<LONG>(std::clamp<std::int64_t>(left + offset, INT32_MIN, INT32_MAX));
}

void Fill(HDC dc, LONG left, LONG top, LONG right, LONG bottom, HBRUSH brush) {
    if (right > left && bottom > top) {
        const RECT rect{left, top, right, bottom};
        FillRect(dc, &rect, brush);
    }
}

}  // namespace

void CSliderVol::DrawItem(DRAWITEMSTRUCT* drawItem) {
    const HDC dc = drawItem->hDC;
    const RECT& item = drawItem->rcItem;
    const LONG channels = static_cast<LONG>(m_levels.size());
    const LONG wedgeBottom = item.bottom - channels;
    const LONG width = item.right - item.left;
    const LONG pitch = BarPitch();
    const LONG bars = width / pitch;
    if (bars <= 0) {
        return;
    }
    const LONG step = (wedgeBottom - item.top) / bars;
    const LONG wedgeWidth = pitch * bars - 1;
    const LONG left = item.left + (width - wedgeWidth) / 2;
    const LONG right = left + wedgeWidth;

    const LONG thumbX = Along(left, wedgeWidth, GetPos(), m_min, m_max);
    const LONG markX = Along(left, wedgeWidth, m_markPos, m_min, m_max);
    const bool split = m_markEnabled != 0 && markX < thumbX;
    const PaintBrush fill(m_fillColour);
    const PaintBrush markFill(m_markFillColour);
    const PaintBrush rest(m_restColour);
    for (LONG i = 0; i < bars; ++i) {
        const LONG barLeft = left + i * pitch;
        const LONG barRight = barLeft + pitch - 1;
        const LONG barTop = item.top + (bars - 1 - i) * step;
        const LONG filledFrom = split ? std::clamp(markX, barLeft, barRight) : barLeft;
        const LONG filledTo = std::clamp(thumbX, barLeft, barRight);
        Fill(dc, barLeft, barTop, filledFrom, wedgeBottom, fill);
        Fill(dc, filledFrom, barTop, filledTo, wedgeBottom, split ? markFill : fill);
        Fill(dc, filledTo, barTop, barRight, wedgeBottom, rest);
    }

    const PaintBrush meterBack(m_meterBackColour);
    const PaintBrush meterLine(m_meterLineColour);
    Fill(dc, left, wedgeBottom, right, wedgeBottom + channels, meterBack);
    for (LONG j = 0; j < channels; ++j) {
        const LONG end = Along(left, right - left, m_levels[static_cast<std::size_t>(j)],
                               m_levelMin, m_levelMax);
        Fill(dc, left, wedgeBottom + j, end, wedgeBottom + j + 1, meterLine);
    }
}
