// Sizes and orientation of a source: its native size, the size a group shows, and the quarter
// turn of an orientation-corrected source.
#include <algorithm>
#include <cmath>

#include "items/video_item.h"
#include "sources/video_source.h"

namespace {

// A size or aspect read from an engine object; it counts only when both numbers are positive.
template <class Object>
bool ReadPositivePair(Object* object, const WCHAR* path, SIZE& size) {
    LONG first = 0;
    LONG second = 0;
    if (FAILED(object->GetPair(path, &first, &second)) || first <= 0 || second <= 0) {
        return false;
    }
    size = SIZE{first, second};
    return true;
}

// An object answers with its aspect when asked for it and known, else with its size.
template <class Object>
bool AskObject(Object* object, const WCHAR* sizePath, const WCHAR* aspectPath, bool wantAspect,
               SIZE& size) {
    if (object == nullptr) {
        return false;
    }
    return (wantAspect && ReadPositivePair(object, aspectPath, size)) ||
           ReadPositivePair(object, sizePath, size);
}

bool IsPositive(const SIZE& size) {
    return size.cx > 0 && size.cy > 0;
}

}  // namespace

bool CVideoSource::GetNativeSize(SIZE& size, bool wantAspect) const {
    if (type == SOURCE_KIND_GROUP) {
        return GetSceneSourceSize(size);
    }
    if (!graphObject && type != SOURCE_KIND_WORKSPACE) {
        size = nativeSize;
        return IsPositive(nativeSize);
    }
    IJXMediaGraph* graph = effectContainer ? effectContainer.Get() : graphObject.Get();
    if (AskObject(rotationWrapper.Get(), u"NativeSize", u"AspectRatio", wantAspect, size) ||
        AskObject(graph, u"target\\video\\native", u"target\\video\\aspect", wantAspect, size)) {
        return true;
    }
    if (IsPositive(nativeSize)) {
        size = nativeSize;
        return true;
    }
    return false;
}

bool CVideoSource::GetSceneSourceSize(SIZE& size) const {
    if (!nestedScene) {
        return false;
    }
    RectF bounds;
    const bool found = nestedScene->GetItemsBounds(bounds) != 0;
    const SIZE output = GetOwnerResolution();
    const float width = static_cast<float>(output.cx);
    const float height = static_cast<float>(output.cy);
    float scale = 0;
    for (CVideoItem* item : items) {
        // The values in use under the item's scene preset.
        const RectF position = item->GetPosRect().Get();
        float w = position.right - position.left;
        float h = position.bottom - position.top;
        // An item turned a quarter on the canvas spans the other side of the output.
        if (item->GetRotateCanvas() % 180 == 90) {
            w = w * height / width;
            h = h * width / height;
        }
        const float itemScale = item->keep_ar != 0 ? std::min(w, h) : std::max(w, h);
        scale = std::max(scale, itemScale);
    }
    size.cx = static_cast<LONG>((bounds.right - bounds.left) * scale * width + 0.5f);
    size.cy = static_cast<LONG>((bounds.bottom - bounds.top) * scale * height + 0.5f);
    return found && !items.empty();
}

void CVideoSource::AdjustRectToViewAspect(RectF& rect) const {
    const SIZE output = GetOwnerResolution();
    // Without an owner, or before the output has a size, there is no aspect to turn against:
    // dividing by it would leave the item at infinite or undefined coordinates.
    if (output.cx <= 0 || output.cy <= 0) {
        return;
    }
    const float ratio = static_cast<float>(output.cy) / static_cast<float>(output.cx);
    const float centreX = (rect.left + rect.right) / 2;
    const float centreY = (rect.top + rect.bottom) / 2;
    const float width = (rect.bottom - rect.top) * ratio;
    const float height = (rect.right - rect.left) / ratio;
    rect =
        RectF{centreX - width / 2, centreY - height / 2, centreX + width / 2, centreY + height / 2};
}

void CVideoSource::AdjustItemsToViewAspect() {
    for (CVideoItem* item : items) {
        RectF position{item->pos_left, item->pos_top, item->pos_right, item->pos_bottom};
        AdjustRectToViewAspect(position);
        item->pos_left = position.left;
        item->pos_top = position.top;
        item->pos_right = position.right;
        item->pos_bottom = position.bottom;
    }
}

bool CVideoSource::IsRotatedQuarterTurn() const {
    if (or_enable == 0) {
        return false;
    }
    if (or_mode == 1) {
        return true;
    }
    const INT angle = or_angle % 360;
    return or_mode == 2 && (angle == 90 || angle == 270);
}
