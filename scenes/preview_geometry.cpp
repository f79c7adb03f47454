#include "scenes/preview_geometry.h"

#include <cmath>
#include <limits>

#include "items/video_item.h"

namespace haldor::scenes {

std::optional<PointF> ItemHitPoint(POINT point, SIZE client) {
    if (client.cx < 2 || client.cy < 2) {
        return std::nullopt;
    }
    return PointF{static_cast<float>(point.x) / static_cast<float>(client.cx - 1),
                  static_cast<float>(point.y) / static_cast<float>(client.cy - 1)};
}

std::optional<PointF> GesturePoint(POINT point, SIZE client) {
    if (client.cx < 1 || client.cy < 1) {
        return std::nullopt;
    }
    return PointF{static_cast<float>(point.x) / static_cast<float>(client.cx),
                  static_cast<float>(point.y) / static_cast<float>(client.cy)};
}

bool RectContains(const RectF& rect, float u, float v) {
    return rect.right > rect.left && rect.bottom > rect.top && u >= rect.left && u <= rect.right &&
           v >= rect.top && v <= rect.bottom;
}

INT HitTestHandleRect(const RectF& rect, float u, float v, float mx, float my) {
    if (u < rect.left || v < rect.top || u > rect.right || v > rect.bottom) {
        return -1;
    }
    const bool nearLeft = u <= rect.left + mx;
    const bool nearRight = u >= rect.right - mx;
    const bool nearTop = v <= rect.top + my;
    const bool nearBottom = v >= rect.bottom - my;
    // Corners first, so that on a small item whose margins overlap the bottom-right corner wins.
    if (nearRight && nearBottom) {
        return 6;
    }
    if (nearLeft && nearTop) {
        return 2;
    }
    if (nearLeft && nearBottom) {
        return 4;
    }
    if (nearRight && nearTop) {
        return 0;
    }
    if (nearLeft) {
        return 3;
    }
    if (nearRight) {
        return 7;
    }
    if (nearTop) {
        return 1;
    }
    if (nearBottom) {
        return 5;
    }
    return -1;
}

INT SaturatingTrunc(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<INT>::max())) {
        return std::numeric_limits<INT>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<INT>::min())) {
        return std::numeric_limits<INT>::min();
    }
    return static_cast<INT>(value);
}

}  // namespace haldor::scenes

bool CompareItemZOrder(const CVideoItem* a, const CVideoItem* b) {
    return a->zorder < b->zorder;
}

double RoundToDecimals(double value, INT decimals) {
    // Beyond 2^52 a double has no fraction left to round.
    constexpr double kWhole = 4503599627370496.0;
    if (!std::isfinite(value) || std::fabs(value) >= kWhole) {
        return value;
    }
    const double scale = decimals == 2 ? 100.0 : std::pow(10.0, decimals);
    if (!(scale > 0) || !std::isfinite(scale)) {
        return value;
    }
    const auto whole = static_cast<INT64>(value);
    const double fraction = value - static_cast<double>(whole);
    const double scaled = fraction * scale + (value >= 0 ? 0.5 : -0.5);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= kWhole) {
        return value;
    }
    return static_cast<double>(static_cast<INT64>(scaled)) / scale + static_cast<double>(whole);
}

RectF RoundRectToDecimals(const RectF& rect, INT decimals) {
    return RectF{static_cast<float>(RoundToDecimals(rect.left, decimals)),
                 static_cast<float>(RoundToDecimals(rect.top, decimals)),
                 static_cast<float>(RoundToDecimals(rect.right, decimals)),
                 static_cast<float>(RoundToDecimals(rect.bottom, decimals))};
}
