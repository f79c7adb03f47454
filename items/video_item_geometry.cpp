// Where and how an item shows while a preset move plays, and the geometry of group items: the
// nested scene's content placed inside the item's position, turned and mirrored.
#include <string>
#include <utility>
#include <vector>

#include "common/util/easing.h"
#include "items/item_geometry.h"
#include "items/video_item.h"
#include "platform/text/convert.h"

namespace {

// `start` moved to within half a turn of `target`, so that a move toward `target` takes the
// short way.
INT NearestTurn(INT start, INT target) {
    return WrapDegrees(start - target + 180) - 180 + target;
}

}  // namespace

// ---- Animated values ----

INT CVideoItem::AnimateValue(INT linkFlag, INT transitionBit, INT start, INT target) const {
    if (linkFlag == 0 || (transition.flags & transitionBit) == 0) {
        return target;
    }
    if (transition.mode == kTransitionModeStep) {
        return transition.currentTime < transition.switchTime ? start : target;
    }
    const float value =
        static_cast<float>(start) + static_cast<float>(target - start) * transition.factor;
    return static_cast<INT>(value);
}

INT CVideoItem::GetAnimatedVisible() {
    return AnimateValue(visible_an, kTransitionAnimatesVisible, transition.startValues.visible,
                        GetVisible());
}

RectF CVideoItem::GetAnimatedCrop() {
    const RectF target = GetCrop().Get();
    if (crop_an == 0 || (transition.flags & kTransitionAnimatesPlacement) == 0) {
        return target;
    }
    return LerpRect(transition.startValues.crop, target);
}

INT CVideoItem::GetAnimatedBrightness() {
    return AnimateValue(cc_brightness_an, kTransitionAnimatesPlacement,
                        transition.startValues.cc_brightness, GetBrightness());
}

INT CVideoItem::GetAnimatedContrast() {
    return AnimateValue(cc_contrast_an, kTransitionAnimatesPlacement,
                        transition.startValues.cc_contrast, GetContrast());
}

INT CVideoItem::GetAnimatedHue() {
    return AnimateValue(cc_hue_an, kTransitionAnimatesPlacement, transition.startValues.cc_hue,
                        GetHue());
}

INT CVideoItem::GetAnimatedSaturation() {
    return AnimateValue(cc_saturation_an, kTransitionAnimatesPlacement,
                        transition.startValues.cc_saturation, GetSaturation());
}

INT CVideoItem::GetAnimatedRotateX() {
    return AnimateValue(rotate_x_an, kTransitionAnimatesPlacement, transition.startValues.rotate_x,
                        GetRotateX());
}

INT CVideoItem::GetAnimatedRotateY() {
    return AnimateValue(rotate_y_an, kTransitionAnimatesPlacement, transition.startValues.rotate_y,
                        GetRotateY());
}

INT CVideoItem::GetAnimatedRotateZ() {
    return AnimateValue(rotate_z_an, kTransitionAnimatesPlacement, transition.startValues.rotate_z,
                        GetRotateZ());
}

RectF CVideoItem::LerpRect(const RectF& start, const RectF& target) const {
    if (transition.mode == kTransitionModeStep) {
        return transition.currentTime < transition.switchTime ? start : target;
    }
    const float factor = transition.factor;
    return RectF{start.left + (target.left - start.left) * factor,
                 start.top + (target.top - start.top) * factor,
                 start.right + (target.right - start.right) * factor,
                 start.bottom + (target.bottom - start.bottom) * factor};
}

float CVideoItem::GetEasedProgress(float progress) const {
    if (transition.mode == kTransitionModeStep) {
        return progress;
    }
    const std::string name = Utf16ToUtf8(
        std::u16string_view(transition.easingName.GetString(),
                            static_cast<std::size_t>(transition.easingName.GetLength())));
    const EasingCurve curve = GetEasingFunctionTable().Find(name);
    return curve != nullptr ? static_cast<float>(curve(progress)) : progress;
}

// ---- Group items: the nested scene's content inside the position ----

namespace {

// Where the part `nested` of a group's nested scene shows on the canvas: the group's position
// holds the nested scene's whole unit square, which is then turned and mirrored on the canvas.
RectF PlaceNestedRect(const RectF& nested, const RectF& position, INT rotateX, INT rotateY,
                      INT rotateZ, INT rotateCanvas) {
    RectF shown = position;
    MapRectFromUnit(shown, nested, position);
    RotateRectInPlace(shown, rotateCanvas);
    bool horizontal = false;
    bool vertical = false;
    ComputeRotationFlip(horizontal, vertical, rotateX, rotateY, rotateZ);
    FlipRect(shown, horizontal, vertical);
    return shown;
}

// A canvas rectangle with a group's mirror and turn undone: the inverse of PlaceNestedRect's
// last two steps.
RectF UnturnCanvasRect(const RectF& rect, INT rotateX, INT rotateY, INT rotateZ, INT rotateCanvas) {
    RectF shown = rect;
    bool horizontal = false;
    bool vertical = false;
    ComputeRotationFlip(horizontal, vertical, rotateX, rotateY, rotateZ);
    FlipRect(shown, horizontal, vertical);
    RotateRectInPlace(shown, 360 - rotateCanvas);
    return shown;
}

}  // namespace

CVideoPlaceConfig* CVideoItem::GetGroupScene() const {
    return source && source->type == SOURCE_KIND_GROUP ? source->nestedScene.Get() : nullptr;
}

bool CVideoItem::GetNestedItemsBounds(RectF& bounds) const {
    const CVideoPlaceConfig* nested = GetGroupScene();
    if (nested == nullptr) {
        return false;
    }
    nested->GetItemsBounds(bounds);  // (0, 0, 1, 1) for an empty scene
    return true;
}

RectF CVideoItem::MapRectThroughSceneSource(const RectF& position, INT rotateX, INT rotateY,
                                            INT rotateZ, INT rotateCanvas) const {
    RectF bounds;
    if (!GetNestedItemsBounds(bounds)) {
        return position;
    }
    return PlaceNestedRect(bounds, position, rotateX, rotateY, rotateZ, rotateCanvas);
}

void CVideoItem::UnmapRectThroughSceneSource(RectF& destination, const RectF& rect, INT rotateX,
                                             INT rotateY, INT rotateZ, INT rotateCanvas) const {
    RectF bounds;
    if (!GetNestedItemsBounds(bounds)) {
        destination = rect;
        return;
    }
    MapRectToOuter(destination, UnturnCanvasRect(rect, rotateX, rotateY, rotateZ, rotateCanvas),
                   bounds);
}

void CVideoItem::GetSceneSourceBounds(RectF& rect) {
    if (GetGroupScene() == nullptr) {
        return;
    }
    rect = PlaceNestedRect(rect, GetPosRect().Get(), GetRotateX(), GetRotateY(), GetRotateZ(),
                           GetRotateCanvas());
}

void CVideoItem::UpdateSceneSourceGeometry(RectF& rect) {
    if (GetGroupScene() == nullptr) {
        return;
    }
    const RectF unturned =
        UnturnCanvasRect(rect, GetRotateX(), GetRotateY(), GetRotateZ(), GetRotateCanvas());
    MapRectToUnit(rect, unturned, GetPosRect().Get());
}

void CVideoItem::MapRectFromNestedScene(RectF& rect) {
    RectF bounds;
    if (!GetNestedItemsBounds(bounds)) {
        return;
    }
    MapRectToUnit(rect, rect, bounds);
    RotateRectInPlace(rect, GetRotateCanvas());
    bool horizontal = false;
    bool vertical = false;
    ComputeRotationFlip(horizontal, vertical, GetRotateX(), GetRotateY(), GetRotateZ());
    FlipRect(rect, horizontal, vertical);
    MapRectFromUnit(rect, rect, contentRect);
}

void CVideoItem::MapRectToNestedScene(RectF& rect) {
    RectF bounds;
    if (!GetNestedItemsBounds(bounds)) {
        return;
    }
    MapRectToUnit(rect, rect, contentRect);
    bool horizontal = false;
    bool vertical = false;
    ComputeRotationFlip(horizontal, vertical, GetRotateX(), GetRotateY(), GetRotateZ());
    FlipRect(rect, horizontal, vertical);
    RotateRectInPlace(rect, 360 - GetRotateCanvas());
    MapRectFromUnit(rect, rect, bounds);
}

RectF CVideoItem::GetEffectiveRect(const RectF& position) {
    return MapRectThroughSceneSource(position, GetRotateX(), GetRotateY(), GetRotateZ(),
                                     GetRotateCanvas());
}

RectF CVideoItem::GetEffectiveRectEx() {
    return GetEffectiveRect(GetPosRect().Get());
}

void CVideoItem::SetEffectiveRect(const RectF& rect) {
    RectF position;
    UnmapRectThroughSceneSource(position, rect, GetRotateX(), GetRotateY(), GetRotateZ(),
                                GetRotateCanvas());
    GetPosRect() = position;
}

template <class Change>
void CVideoItem::ChangeStoredPositions(Change change) {
    if (GetGroupScene() == nullptr) {
        return;  // the positions are the effective rectangles already
    }
    // The render thread reads the positions while it composes a frame.
    CAutoLock render(GetRenderLock());
    RectF own{pos_left, pos_top, pos_right, pos_bottom};
    change(own, rotate_x, rotate_y, rotate_z, rotate_canvas);
    RectFRef{pos_left, pos_top, pos_right, pos_bottom} = own;
    // The mapping reads the nested scene, which must not happen under the preset lock.
    std::vector<ComPtr<CVideoItemPreset>> stored;
    {
        CAutoLock hold(&m_presetLock);
        stored.assign(presets.begin(), presets.end());
    }
    for (const ComPtr<CVideoItemPreset>& preset : stored) {
        change(preset->pos, preset->rotate_x, preset->rotate_y, preset->rotate_z,
               preset->rotate_canvas);
    }
}

void CVideoItem::UpdateSceneSourceRects() {
    ChangeStoredPositions(
        [this](RectF& position, INT rotateX, INT rotateY, INT rotateZ, INT rotateCanvas) {
            position = MapRectThroughSceneSource(position, rotateX, rotateY, rotateZ, rotateCanvas);
        });
}

void CVideoItem::UnmapSceneSourceRects() {
    ChangeStoredPositions(
        [this](RectF& position, INT rotateX, INT rotateY, INT rotateZ, INT rotateCanvas) {
            UnmapRectThroughSceneSource(position, RectF(position), rotateX, rotateY, rotateZ,
                                        rotateCanvas);
        });
}

// ---- Crop handles in the preview ----

void CVideoItem::MapCropToView(RectF& view, const RectF& crop) {
    switch (GetRotateCanvas() % 360) {
        case 90:
            view = RectF{crop.bottom, crop.left, crop.top, crop.right};
            break;
        case 180:
            view = RectF{crop.right, crop.bottom, crop.left, crop.top};
            break;
        case 270:
            view = RectF{crop.top, crop.right, crop.bottom, crop.left};
            break;
        default:
            view = crop;
            break;
    }
    bool horizontal = false;
    bool vertical = false;
    ComputeRotationFlip(horizontal, vertical, GetRotateX(), GetRotateY(), GetRotateZ());
    if (horizontal) {
        std::swap(view.left, view.right);
    }
    if (vertical) {
        std::swap(view.top, view.bottom);
    }
}

void CVideoItem::MapCropFromView(RectF& crop, const RectF& view) {
    RectF unmirrored = view;
    bool horizontal = false;
    bool vertical = false;
    ComputeRotationFlip(horizontal, vertical, GetRotateX(), GetRotateY(), GetRotateZ());
    if (horizontal) {
        std::swap(unmirrored.left, unmirrored.right);
    }
    if (vertical) {
        std::swap(unmirrored.top, unmirrored.bottom);
    }
    const RectF& v = unmirrored;
    switch (GetRotateCanvas() % 360) {
        case 90:
            crop = RectF{v.top, v.right, v.bottom, v.left};
            break;
        case 180:
            crop = RectF{v.right, v.bottom, v.left, v.top};
            break;
        case 270:
            crop = RectF{v.bottom, v.left, v.top, v.right};
            break;
        default:
            crop = v;
            break;
    }
}

// ---- Rotation starts and sizes ----

void CVideoItem::NormalizeRotation() {
    CVideoItemPresetConfig& start = transition.startValues;
    start.rotate_canvas = WrapDegrees(start.rotate_canvas);
    const INT targetCanvas = WrapDegrees(GetRotateCanvas());
    // A quarter turn swaps the picture's sides on the output: the start rectangle takes the
    // shape it has once turned, so the move does not stretch it.
    const INT startSide = start.rotate_canvas % 180;
    const INT targetSide = targetCanvas % 180;
    if (((startSide == 0 && targetSide == 90) || (startSide == 90 && targetSide == 0)) && source) {
        source->AdjustRectToViewAspect(start.pos);
    }
    // The canvas turn is played as part of the spin.
    start.rotate_z += start.rotate_canvas - targetCanvas;
    start.rotate_z = NearestTurn(start.rotate_z, GetRotateZ());
    start.rotate_x = NearestTurn(start.rotate_x, GetRotateX());
    start.rotate_y = NearestTurn(start.rotate_y, GetRotateY());
}

void CVideoItem::GetFitRect(INT& width, INT& height) {
    INT outputWidth = 0;
    INT outputHeight = 0;
    GetOutputSize(outputWidth, outputHeight);
    const RectF shown = GetEffectiveRectEx();
    float fitWidth = (shown.right - shown.left) * static_cast<float>(outputWidth);
    float fitHeight = (shown.bottom - shown.top) * static_cast<float>(outputHeight);
    const INT canvas = GetRotateCanvas();
    if (canvas == 90 || canvas == 270) {
        std::swap(fitWidth, fitHeight);
    }
    // The shown part is what the crop leaves; the whole picture is that much larger.
    const RectF crop = GetCrop().Get();
    const float keptWidth = 1 - crop.left - crop.right;
    const float keptHeight = 1 - crop.top - crop.bottom;
    if (keptWidth > 0) {
        fitWidth /= keptWidth;
    }
    if (keptHeight > 0) {
        fitHeight /= keptHeight;
    }
    width = static_cast<INT>(fitWidth + 0.5f);
    height = static_cast<INT>(fitHeight + 0.5f);
}

BOOL CVideoItem::GetCroppedSourceSize(INT mode, float& width, float& height) {
    SIZE size{0, 0};
    const BOOL usable = source && source->GetNativeSize(size, false) ? TRUE : FALSE;
    width = static_cast<float>(size.cx);
    height = static_cast<float>(size.cy);
    RectF crop;
    const RectF* cut = nullptr;
    if (mode == 1 || mode == 2) {
        crop = mode == 2 ? GetAnimatedCrop() : GetCrop().Get();
        cut = &crop;
    }
    return CropSourceSize(usable, cut, GetRotateCanvas(), width, height);
}

BOOL CVideoItem::GetNativeSize(INT mode, INT& width, INT& height) {
    float exactWidth = 0;
    float exactHeight = 0;
    const BOOL usable = GetCroppedSourceSize(mode, exactWidth, exactHeight);
    width = static_cast<INT>(exactWidth);
    height = static_cast<INT>(exactHeight);
    return usable;
}
