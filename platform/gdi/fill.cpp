// Filling rectangles with brushes and pens.
#include <algorithm>
#include <cmath>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi_drawing.h"
#include "platform/gdi/gdi_handle_table.h"
#include "platform/gdi/pixel_access.h"

using gdi_impl::BrushObject;
using gdi_impl::DcState;
using gdi_impl::FindBrush;
using gdi_impl::GdiLock;
using gdi_impl::LockGdi;
using gdi_impl::PixelView;
using gdi_impl::ReadDrawableDcState;
using gdi_impl::SolidPainter;

namespace {

using Coordinate = std::int64_t;

// The four bands of a frame `thickness` pixels wide just inside [left, right) x [top, bottom).
void PaintFrame(const SolidPainter& painter, Coordinate left, Coordinate top, Coordinate right,
                Coordinate bottom, Coordinate thickness) {
    if (right <= left || bottom <= top) {
        return;
    }
    const Coordinate innerTop = std::min(bottom, top + thickness);
    const Coordinate innerBottom = std::max(innerTop, bottom - thickness);
    painter.FillRect(left, top, right, innerTop);
    painter.FillRect(left, innerBottom, right, bottom);
    painter.FillRect(left, innerTop, std::min(right, left + thickness), innerBottom);
    painter.FillRect(std::max(left, right - thickness), innerTop, right, innerBottom);
}

// The brush and the surface of a DC for a brush-filling call; false when either is missing.
bool ReadBrushTarget(HDC hdc, const RECT* rect, HBRUSH brushHandle, DcState* state,
                     std::shared_ptr<BrushObject>* brush) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!ReadDrawableDcState(hdc, state)) {
        return false;
    }
    GdiLock lock = LockGdi();
    *brush = FindBrush(lock, brushHandle);
    return *brush != nullptr;
}

}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DcState state;
    std::shared_ptr<BrushObject> brushObject;
    if (!ReadBrushTarget(hdc, rect, brush, &state, &brushObject)) {
        return 0;
    }
    if (!brushObject->hollow) {
        SolidPainter(state.surface->View(), brushObject->color)
            .FillRect(rect->left, rect->top, rect->right, rect->bottom);
    }
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DcState state;
    std::shared_ptr<BrushObject> brushObject;
    if (!ReadBrushTarget(hdc, rect, brush, &state, &brushObject)) {
        return 0;
    }
    if (!brushObject->hollow) {
        PaintFrame(SolidPainter(state.surface->View(), brushObject->color), rect->left, rect->top,
                   rect->right, rect->bottom, 1);
    }
    return 1;
}

namespace {

// How far row `row` of a shape `height` rows high is cut in at each side by corner ellipses of
// `ellipseWidth` x `ellipseHeight`: the ellipse's width at the middle of the row.
Coordinate CornerInset(Coordinate row, Coordinate height, int ellipseWidth, int ellipseHeight) {
    const double radiusX = std::min<double>(ellipseWidth, static_cast<double>(height)) / 2.0;
    const double radiusY = std::min<double>(ellipseHeight, static_cast<double>(height)) / 2.0;
    if (radiusX <= 0 || radiusY <= 0) {
        return 0;
    }
    const Coordinate fromEdge = std::min(row, height - 1 - row);
    if (fromEdge >= radiusY) {
        return 0;
    }
    const double dy = (radiusY - (static_cast<double>(fromEdge) + 0.5)) / radiusY;
    return static_cast<Coordinate>(std::lround(radiusX - radiusX * std::sqrt(1.0 - dy * dy)));
}

// A rectangle whose corners are cut by ellipses (none for 0 x 0), outlined with the DC's pen and
// filled with its brush, as Rectangle and RoundRect draw.
BOOL DrawRoundedShape(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth,
                      int ellipseHeight) {
    DcState state;
    if (!ReadDrawableDcState(hdc, &state)) {
        return FALSE;
    }
    const Coordinate l = std::min(left, right);
    const Coordinate t = std::min(top, bottom);
    Coordinate r = std::max(left, right);
    Coordinate b = std::max(top, bottom);
    const bool outlined = state.pen->style != PS_NULL;
    if (!outlined) {
        --r;
        --b;
    }
    const Coordinate height = b - t;
    if (r <= l || height <= 0) {
        return TRUE;
    }
    const PixelView& view = state.surface->View();
    const SolidPainter fill(view, state.brush->color);
    const SolidPainter outline(view, state.pen->color);
    const Coordinate w = outlined ? state.pen->width : 0;
    // Only the rows inside the picture are walked, however large the shape.
    const Coordinate firstRow = std::max<Coordinate>(t, 0);
    const Coordinate endRow = std::min<Coordinate>(b, view.height);
    for (Coordinate y = firstRow; y < endRow; ++y) {
        const Coordinate inset = CornerInset(y - t, height, ellipseWidth, ellipseHeight);
        const Coordinate x0 = l + inset;
        const Coordinate x1 = r - inset;
        if (x1 <= x0) {
            continue;
        }
        const bool edgeRow = y < t + w || y >= b - w;
        if (edgeRow) {
            outline.FillRect(x0, y, x1, y + 1);
            continue;
        }
        if (!state.brush->hollow) {
            fill.FillRect(x0 + w, y, x1 - w, y + 1);
        }
        if (w > 0) {
            outline.FillRect(x0, y, std::min(x1, x0 + w), y + 1);
            outline.FillRect(std::max(x0, x1 - w), y, x1, y + 1);
        }
    }
    return TRUE;
}

}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    return DrawRoundedShape(hdc, left, top, right, bottom, 0, 0);
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth,
               int ellipseHeight) {
    return DrawRoundedShape(hdc, left, top, right, bottom, std::max(ellipseWidth, 0),
                            std::max(ellipseHeight, 0));
}
