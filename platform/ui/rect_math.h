// Rectangle arithmetic the window facility shares: right and bottom edges are exclusive.
#pragma once

#include <algorithm>

#include "platform/base/types.h"

namespace haldor::ui {

inline bool IsEmptyRect(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

inline bool ContainsPoint(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// The overlap of `a` and `b`; empty (IsEmptyRect) when they do not meet.
inline RECT Intersection(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

}  // namespace haldor::ui
