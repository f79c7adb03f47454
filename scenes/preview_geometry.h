// The unit geometry the preview's editing code shares: window points as fractions of the client
// area, the handles of a rectangle, stacking order and rounding. A point or a rectangle that
// gives no finite fraction (a window of one pixel, an item without width) hits nothing, so no
// infinity or NaN is ever turned into an integer.
#pragma once

#include <optional>

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "records/item_packed_texts.h"

class CVideoItem;

namespace haldor::scenes {

// The window point as item hit tests see it: the last pixel of the client area is 1. None for a
// client area less than two pixels wide or high.
std::optional<PointF> ItemHitPoint(POINT point, SIZE client);
// The window point as handles and gestures see it: the client area's size is 1. None for an
// empty client area.
std::optional<PointF> GesturePoint(POINT point, SIZE client);
// Whether (u, v) lies in the rectangle, edges included; never for a rectangle without width or
// height.
bool RectContains(const RectF& rect, float u, float v);
// The handle of `rect` under (u, v) within the margins (mx, my): 6 bottom-right, 2 top-left,
// 4 bottom-left, 0 top-right, then the edges 3 left, 7 right, 1 top, 5 bottom, the first that
// matches, edges included; -1 outside the rectangle or inside away from the handles.
INT HitTestHandleRect(const RectF& rect, float u, float v, float mx, float my);
// The value truncated toward zero, saturated at the limits of INT; 0 for NaN.
INT SaturatingTrunc(double value);

}  // namespace haldor::scenes

// Whether a stacks below b (smaller zorder); the selection is sorted with it.
bool CompareItemZOrder(const CVideoItem* a, const CVideoItem* b);
// The value rounded half away from zero to `decimals` decimals. Infinities, NaN and values too
// large to have a fraction come back unchanged.
double RoundToDecimals(double value, INT decimals);
// Each edge of the rectangle rounded that way.
RectF RoundRectToDecimals(const RectF& rect, INT decimals);
