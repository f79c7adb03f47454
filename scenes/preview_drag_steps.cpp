// One step of a drag gesture in the preview. Each step starts again from the values the press
// captured and the whole mouse displacement, so steps never add up rounding errors.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/main_dialog.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "platform/ui/keyboard_input.h"
#include "scenes/preview_geometry.h"
#include "scenes/video_dlg.h"

namespace preview_drag_steps {

bool OnLeftSide(INT h) {
    return h == 2 || h == 3 || h == 4;
}
bool OnRightSide(INT h) {
    return h == 6 || h == 7 || h == 0;
}
bool OnTopSide(INT h) {
    return h == 0 || h == 1 || h == 2;
}
bool OnBottomSide(INT h) {
    return h == 4 || h == 5 || h == 6;
}
// Handles whose resize grows the item towards the right or the bottom of the canvas.
bool GrowsRight(INT h) {
    return h == 0 || h == 1 || h == 5 || h == 6 || h == 7;
}
bool GrowsDown(INT h) {
    return h == 3 || h == 4 || h == 5 || h == 6 || h == 7;
}

// The item's aspect in unit coordinates, k = (Pw / Ph) / (OutW / OutH); none unless all four
// are positive.
struct Aspect {
    float k = 0;
    bool usable = false;

    Aspect(float pw, float ph, float outW, float outH) {
        usable = pw > 0 && ph > 0 && outW > 0 && outH > 0;
        if (usable) {
            k = (pw / ph) / (outW / outH);
        }
    }
    void Shrink(float& w, float& h) const {
        if (!usable) {
            return;
        }
        if (k * h > w) {
            h = w / k;
        } else {
            w = k * h;
        }
    }
    void Grow(float& w, float& h) const {
        if (!usable) {
            return;
        }
        if (k * h > w) {
            w = k * h;
        } else {
            h = w / k;
        }
    }
    void WidthFromHeight(float& w, float h) const {
        if (usable) {
            w = k * h;
        }
    }
    void HeightFromWidth(float w, float& h) const {
        if (usable) {
            h = w / k;
        }
    }
};

// The offsets a moved item allows on one axis: its region's edges minus its own.
struct Allowed {
    float min = -FLT_MAX;
    float max = FLT_MAX;
};

}  // namespace preview_drag_steps

void CVideoDlg::DragStep(UINT keyFlags, POINT point) {
    const bool hadSnap = ClearSnapResults();
    CVideoItem* item = GestureItem();
    const SIZE client = ClientSize();
    // A window without width or height gives no step: there is no pixel to measure by.
    if (item == nullptr || client.cx <= 0 || client.cy <= 0) {
        if (hadSnap && m_shownScene) {
            m_shownScene->NotifyChanged();
        }
        return;
    }
    const ComPtr<CVideoItem> held(item);
    const float dx =
        static_cast<float>(point.x - m_gesture.press.x) / static_cast<float>(client.cx);
    const float dy =
        static_cast<float>(point.y - m_gesture.press.y) / static_cast<float>(client.cy);
    const bool snap = ((keyFlags & MK_CONTROL) != 0) != (m_owner->m_settings.m_snapping != 0);
    const bool keepAspect =
        m_gesture.resizeHandle != 0 && ((item->keep_ar != 0) != ((keyFlags & MK_SHIFT) != 0));
    if (m_gesture.rotateMode != kRotateOff) {
        RotateStep(*item, point);
    } else if (m_gesture.crop != 0) {
        CropStep(*item, dx, dy, snap, client);
    } else if (m_gesture.handle != 0) {
        ResizeStep(*item, dx, dy, snap, keepAspect, client);
    } else {
        MoveStep(dx, dy, snap);
        return;
    }
    ShowSnapGuides();
    item->UpdateRender();
    if (item->scene != nullptr && item->scene != m_shownScene.Get()) {
        item->scene->NotifyChanged();
    }
    if (m_shownScene) {
        m_shownScene->NotifyChanged();
    }
}

void CVideoDlg::SetItemViewRect(CVideoItem& item, RectF rect) {
    CVideoPlaceConfig* shown = m_shownScene.Get();
    if (shown != nullptr && item.scene != nullptr && item.scene != shown) {
        if (const CVideoItem* group = shown->FindSceneSourceItemFor(*item.scene)) {
            const_cast<CVideoItem*>(group)->MapRectToNestedScene(rect);
        }
    }
    item.SetEffectiveRect(rect);
}

void CVideoDlg::RotateStep(CVideoItem& item, POINT point) {
    ItemPropChangeGuard rotateYNotice(&item, u"prop:rotate_y");
    ItemPropChangeGuard rotateXNotice(&item, u"prop:rotate_x");
    ItemPropChangeGuard positionNotice(&item, u"prop:pos");
    const bool group = item.GetGroupScene() != nullptr;
    if (group) {
        item.UpdateSceneSourceRects();
    }
    const INT moveX = point.x - m_gesture.press.x;
    const INT moveY = point.y - m_gesture.press.y;
    INT rotateX = m_gesture.startRotateX + moveY;
    INT rotateY = m_gesture.startRotateY - moveX;
    if (m_gesture.rotateMode == kRotateAxisLocked) {
        // The axis of the first dominant movement stays until the other one outgrows it.
        const INT most = std::max(std::abs(moveX), std::abs(moveY));
        if (std::abs(m_gesture.axisLock) < most) {
            m_gesture.axisLock = std::abs(moveX) < std::abs(moveY) ? -most : most;
        }
        if (m_gesture.axisLock >= 0) {
            rotateX = m_gesture.startRotateX;
        } else {
            rotateY = m_gesture.startRotateY;
        }
    }
    item.GetRotateX() = rotateX;
    item.GetRotateY() = rotateY;
    if (group) {
        item.UnmapSceneSourceRects();
    }
}

void CVideoDlg::ResizeStep(CVideoItem& item, float dx, float dy, bool snap, bool keepAspect,
                           SIZE client) {
    namespace local = preview_drag_steps;
    const float minW = 2 * (10.0f / static_cast<float>(client.cx));
    const float minH = 2 * (10.0f / static_cast<float>(client.cy));
    const INT h = m_gesture.handleCode;
    RectF r = m_gesture.startRect;
    // An item partly off the canvas is first pulled onto it.
    if (r.right - r.left < minW) {
        r.right = r.left + minW;
    }
    if (r.bottom - r.top < minH) {
        r.bottom = r.top + minH;
    }
    if (r.right - r.left > 1) {
        r.right = r.left + 1;
    }
    if (r.bottom - r.top > 1) {
        r.bottom = r.top + 1;
    }
    if (r.right > 1) {
        r.left += 1 - r.right;
        r.right = 1;
    }
    if (r.bottom > 1) {
        r.top += 1 - r.bottom;
        r.bottom = 1;
    }
    r.left = std::max(r.left, 0.0f);
    r.top = std::max(r.top, 0.0f);
    r.right = std::min(r.right, 1.0f);
    r.bottom = std::min(r.bottom, 1.0f);

    float maxW = local::GrowsRight(h) ? 1 - r.left : r.right;
    float maxH = local::GrowsDown(h) ? 1 - r.top : r.bottom;
    if (item.size_bounds.x > 0 && item.size_bounds.x < maxW) {
        maxW = item.size_bounds.x;
    }
    if (item.size_bounds.y > 0 && item.size_bounds.y < maxH) {
        maxH = item.size_bounds.y;
    }
    float pixelWidth = m_gesture.startPixelWidth;
    float pixelHeight = m_gesture.startPixelHeight;
    INT nativeWidth = 0;
    INT nativeHeight = 0;
    if (keepAspect && item.GetNativeSize(0, nativeWidth, nativeHeight) != 0 && nativeWidth > 0 &&
        nativeHeight > 0) {
        pixelWidth = static_cast<float>(nativeWidth);
        pixelHeight = static_cast<float>(nativeHeight);
    }
    const local::Aspect aspect(pixelWidth, pixelHeight,
                               static_cast<float>(m_owner->m_settings.m_outputWidth),
                               static_cast<float>(m_owner->m_settings.m_outputHeight));
    if (keepAspect) {
        aspect.Shrink(maxW, maxH);
    }
    maxW = std::max(maxW, minW);
    maxH = std::max(maxH, minH);

    // One axis: the sides the handle holds move, snap and keep the size within its limits.
    const auto resizeAxis = [&](float& low, float& high, bool moveLow, bool moveHigh, float move,
                                float maxSize, float minSize, INT axis, SnapGuide& guide) {
        if (moveLow) {
            low += move;
            if (snap) {
                SnapLeadingEdge(low, high, axis, guide, &item);
            }
            low = std::min(std::max(low, high - maxSize), high - minSize);
        }
        if (moveHigh) {
            high += move;
            if (snap) {
                SnapTrailingEdge(low, high, axis, guide, &item);
            }
            high = std::max(std::min(high, low + maxSize), low + minSize);
        }
    };
    resizeAxis(r.top, r.bottom, local::OnTopSide(h), local::OnBottomSide(h), dy, maxH, minH, 1,
               m_guideY);
    resizeAxis(r.left, r.right, local::OnLeftSide(h), local::OnRightSide(h), dx, maxW, minW, 0,
               m_guideX);
    if (keepAspect) {
        float w = std::min(r.right - r.left, maxW);
        float hh = std::min(r.bottom - r.top, maxH);
        if (h == 0 || h == 2 || h == 4 || h == 6) {
            aspect.Grow(w, hh);
        } else if (h == 1 || h == 5) {
            aspect.WidthFromHeight(w, hh);
        } else {
            aspect.HeightFromWidth(w, hh);
        }
        w = std::max(std::min(w, maxW), minW);
        hh = std::max(std::min(hh, maxH), minH);
        if (local::GrowsRight(h)) {
            r.right = r.left + w;
        } else {
            r.left = r.right - w;
        }
        if (local::GrowsDown(h)) {
            r.bottom = r.top + hh;
        } else {
            r.top = r.bottom - hh;
        }
    }
    r.left = std::max(r.left, 0.0f);
    r.top = std::max(r.top, 0.0f);
    r.right = std::min(r.right, 1.0f);
    r.bottom = std::min(r.bottom, 1.0f);
    ItemPropChangeGuard position(&item, u"prop:pos");
    SetItemViewRect(item, RoundRectToDecimals(r, 6));
}

void CVideoDlg::CropStep(CVideoItem& item, float dx, float dy, bool snap, SIZE client) {
    namespace local = preview_drag_steps;
    const INT h = m_gesture.handleCode;
    const RectF s = m_gesture.startRect;
    CVideoPlaceConfig* shown = m_shownScene.Get();
    CVideoItem* group = nullptr;
    if (shown != nullptr && item.scene != nullptr && item.scene != shown) {
        group = const_cast<CVideoItem*>(shown->FindSceneSourceItemFor(*item.scene));
    }
    RectF c{};
    item.MapCropToView(c, m_gesture.startCrop);
    if (group != nullptr) {
        const RectF inner = c;
        group->MapCropToView(c, inner);
    }
    RectF r = s;
    const float minW = 2 * (10.0f / static_cast<float>(client.cx));
    const float minH = 2 * (10.0f / static_cast<float>(client.cy));
    // One side of one axis: the visible edge moves over the uncropped picture, never past it
    // and never closer to the opposite edge than the minimum.
    const auto leading = [&](float& edge, float start, float opposite, float cutHere,
                             float cutThere, float minimum, float move, INT axis,
                             SnapGuide& guide) {
        const float visible = 1 - cutThere - cutHere;
        if (visible <= 0) {
            return;
        }
        const float full = (opposite - start) * (1 - cutThere) / visible;
        const float least = std::min(minimum, full);
        const float lo = std::min(std::max(0.0f, opposite - full), 1 - least);
        const float hi = std::min(std::max(0.0f, opposite - least), 1 - least);
        float placed = std::min(std::max(lo, start + move), hi);
        if (snap) {
            SnapEdgeInRange(placed, lo, hi, axis, guide, &item);
        }
        edge = std::max(placed, 0.0f);
    };
    const auto trailing = [&](float& edge, float start, float opposite, float startOpposite,
                              float cutHere, float cutThere, float minimum, float move, INT axis,
                              SnapGuide& guide) {
        const float visible = 1 - cutHere - cutThere;
        if (visible <= 0) {
            return;
        }
        const float full = (start - startOpposite) * (1 - cutThere) / visible;
        const float least = std::min(minimum, full);
        const float lo = std::min(std::max(least, opposite + least), 1.0f);
        const float hi = std::min(std::max(least, opposite + full), 1.0f);
        float placed = std::min(std::max(lo, start + move), hi);
        if (snap) {
            SnapEdgeInRange(placed, lo, hi, axis, guide, &item);
        }
        edge = std::min(placed, 1.0f);
    };
    if (local::OnLeftSide(h)) {
        leading(r.left, s.left, r.right, c.left, c.right, minW, dx, 0, m_guideX);
    }
    if (local::OnRightSide(h)) {
        trailing(r.right, s.right, r.left, s.left, c.right, c.left, minW, dx, 0, m_guideX);
    }
    if (local::OnTopSide(h)) {
        leading(r.top, s.top, r.bottom, c.top, c.bottom, minH, dy, 1, m_guideY);
    }
    if (local::OnBottomSide(h)) {
        trailing(r.bottom, s.bottom, r.top, s.top, c.bottom, c.top, minH, dy, 1, m_guideY);
    }
    r = RoundRectToDecimals(r, 6);
    const float sx = s.right - s.left > 0 ? (1 - c.left - c.right) / (s.right - s.left) : 0;
    const float sy = s.bottom - s.top > 0 ? (1 - c.top - c.bottom) / (s.bottom - s.top) : 0;
    const RectF viewCrop{c.left + (r.left - s.left) * sx, c.top + (r.top - s.top) * sy,
                         c.right - (r.right - s.right) * sx, c.bottom - (r.bottom - s.bottom) * sy};
    {
        ItemPropChangeGuard position(&item, u"prop:pos");
        SetItemViewRect(item, r);
    }
    RectF crop = viewCrop;
    if (group != nullptr) {
        group->MapCropFromView(crop, viewCrop);
    }
    RectF own{};
    item.MapCropFromView(own, crop);
    ItemPropChangeGuard cropNotice(&item, u"prop:crop");
    item.GetCrop() = own;
}

void CVideoDlg::MoveStep(float dx, float dy, bool snap) {
    namespace local = preview_drag_steps;
    std::vector<GestureStartRecord*> records;
    std::vector<const CVideoItem*> excluded;
    for (const ComPtr<CVideoItem>& entry : MovedSet()) {
        excluded.push_back(entry.Get());
        const auto found = m_gesture.starts.find(entry.Get());
        if (found != m_gesture.starts.end()) {
            records.push_back(&found->second);
        }
    }
    // Each item stays in its own region: its bounds when it has valid ones, else where its
    // centre stays on the canvas. The most constrained item limits the whole set.
    local::Allowed x;
    local::Allowed y;
    for (const GestureStartRecord* record : records) {
        const RectF& e = record->effective;
        const RectF& bounds = record->item->pos_bounds;
        RectF region = bounds;
        if (!(bounds.left < bounds.right && bounds.top < bounds.bottom)) {
            const float w = e.right - e.left;
            const float h = e.bottom - e.top;
            region = RectF{-w / 2, -h / 2, 1 + w / 2, 1 + h / 2};
        }
        x.min = std::max(x.min, region.left - e.left);
        y.min = std::max(y.min, region.top - e.top);
        x.max = std::min(x.max, region.right - e.right);
        y.max = std::min(y.max, region.bottom - e.bottom);
    }
    x.min = std::min(x.min, 0.0f);
    y.min = std::min(y.min, 0.0f);
    x.max = std::max(x.max, 0.0f);
    y.max = std::max(y.max, 0.0f);
    float ox = std::clamp(dx, x.min, x.max);
    float oy = std::clamp(dy, y.min, y.max);
    const bool snapX = snap && ox == dx;
    const bool snapY = snap && oy == dy;

    float bx = 0;
    float by = 0;
    bool snappedX = false;
    bool snappedY = false;
    for (const GestureStartRecord* record : records) {
        const RectF& e = record->effective;
        const RectF m{e.left + ox, e.top + oy, e.right + ox, e.bottom + oy};
        if (snapX) {
            float a = m.left;
            float b = m.right;
            SnapGuide guide;
            if (SnapMove(a, b, 0, guide, excluded, e.left + x.min, e.right + x.max) != 0 &&
                (!snappedX || std::fabs(a - m.left) < std::fabs(bx))) {
                bx = a - m.left;
                m_guideX = guide;
                snappedX = true;
            }
        }
        if (snapY) {
            float a = m.top;
            float b = m.bottom;
            SnapGuide guide;
            if (SnapMove(a, b, 1, guide, excluded, e.top + y.min, e.bottom + y.max) != 0 &&
                (!snappedY || std::fabs(a - m.top) < std::fabs(by))) {
                by = a - m.top;
                m_guideY = guide;
                snappedY = true;
            }
        }
    }
    ox += bx;
    oy += by;
    ShowSnapGuides();

    std::vector<CVideoPlaceConfig*> touched;
    for (const GestureStartRecord* record : records) {
        const RectF& p = record->position;
        const RectF& e = record->effective;
        const RectF moved =
            RoundRectToDecimals(RectF{e.left + ox, e.top + oy, e.right + ox, e.bottom + oy}, 6);
        // The offset between the position and what shows on screen stays the same.
        const RectF position{p.left - e.left + moved.left, p.top - e.top + moved.top,
                             p.right - e.right + moved.right, p.bottom - e.bottom + moved.bottom};
        CVideoItem& item = *record->item;
        {
            ItemPropChangeGuard notice(&item, u"prop:pos");
            SetItemViewRect(item, position);
        }
        if (item.scene != nullptr &&
            std::find(touched.begin(), touched.end(), item.scene) == touched.end()) {
            touched.push_back(item.scene);
        }
    }
    for (const GestureStartRecord* record : records) {
        record->item->UpdateRender();
    }
    if (m_shownScene &&
        std::find(touched.begin(), touched.end(), m_shownScene.Get()) == touched.end()) {
        touched.push_back(m_shownScene.Get());
    }
    for (CVideoPlaceConfig* scene : touched) {
        scene->NotifyChanged();
    }
}
