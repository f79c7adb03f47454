// Filling rectangles with brushes and pens.
#include <algorithm>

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

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DcState state;
    if (!ReadDrawableDcState(hdc, &state)) {
        return FALSE;
    }
    const Coordinate l = std::min(left, right);
    const Coordinate t = std::min(top, bottom);
    const Coordinate r = std::max(left, right);
    const Coordinate b = std::max(top, bottom);
    const PixelView& view = state.surface->View();
    if (state.pen->style == PS_NULL) {
        if (!state.brush->hollow) {
            SolidPainter(view, state.brush->color).FillRect(l, t, r - 1, b - 1);
        }
        return TRUE;
    }
    const Coordinate w = state.pen->width;
    if (!state.brush->hollow) {
        SolidPainter(view, state.brush->color).FillRect(l + w, t + w, r - w, b - w);
    }
    PaintFrame(SolidPainter(view, state.pen->color), l, t, r, b, w);
    return TRUE;
}
