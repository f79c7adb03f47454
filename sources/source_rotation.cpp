// A source's orientation correction, post-processing and colour conversion: all act on its
// render object, so that every item of the source sees them.
#include <vector>

#include "common/util/text_helpers.h"
#include "common/xml/xml_parser2.h"
#include "items/item_geometry.h"
#include "items/video_item.h"
#include "sources/rotation_wrapper.h"
#include "sources/video_source.h"

namespace {

constexpr INT kDeinterlaceInPostProcess = 3;

// Makes the wrapper object for `text`, every child drawing `drawnId`; null when it cannot be
// made.
ComPtr<IRenderObject> CreateRotationWrapper(IRenderEngine& engine, const CString& text,
                                            const CString& wrapperId, const CString& drawnId) {
    CJXXMLParser2 description;
    if (FAILED(description.LoadXml(text.GetString())) ||
        FAILED(description.SetValue(u"id", wrapperId.GetString()))) {
        return nullptr;
    }
    const int children = static_cast<int>(description.CountElements(u"object"));
    for (int child = 0; child < children; ++child) {
        CString path;
        path.Format(u"object %d\\id", child);
        if (FAILED(description.SetValue(path.GetString(), drawnId.GetString()))) {
            return nullptr;
        }
    }
    CString xml;
    ComPtr<IRenderObject> wrapper;
    if (FAILED(description.GetXml(xml)) ||
        FAILED(engine.CreateObject(xml.GetString(), nullptr, wrapper.GetAddressOf()))) {
        return nullptr;
    }
    return wrapper;
}

}  // namespace

INT CVideoSource::SetRotation(INT angle) {
    const INT normal = ((angle % 360) + 360) % 360;
    const bool turnedBefore = IsRotatedQuarterTurn();
    const INT before = or_angle;
    or_angle = normal;
    if (turnedBefore != IsRotatedQuarterTurn()) {
        for (CVideoItem* shown : items) {
            RectF position{shown->pos_left, shown->pos_top, shown->pos_right, shown->pos_bottom};
            AdjustRectToViewAspect(position);
            shown->pos_left = position.left;
            shown->pos_top = position.top;
            shown->pos_right = position.right;
            shown->pos_bottom = position.bottom;
            for (const ComPtr<CVideoItemPreset>& preset : shown->presets) {
                AdjustRectToViewAspect(preset->pos);
            }
        }
    }
    return before != normal ? 1 : 0;
}

void CVideoSource::ApplyRotation() {
    // The list is changed under the render lock (outputs register under it from their threads),
    // so it is copied and pruned under it too.
    std::vector<ComPtr<IVideoSourceDuplicationCB>> callbacks;
    CString id;
    {
        CAutoLock lock(GetRenderLock());
        BuildRotationWrapper();
        callbacks.assign(duplicationCallbacks.begin(), duplicationCallbacks.end());
        id = objectId;
    }
    // Told outside the render lock, from the copy: a callback rebuilds its output's composition,
    // which takes that lock and the output's own, and may register or drop callbacks itself.
    std::vector<ComPtr<IVideoSourceDuplicationCB>> disconnected;
    for (const ComPtr<IVideoSourceDuplicationCB>& callback : callbacks) {
        if (callback->OnSourceDuplicated(id, this) == RPC_E_DISCONNECTED) {
            disconnected.push_back(callback);
        }
    }
    if (disconnected.empty()) {
        return;
    }
    CAutoLock lock(GetRenderLock());
    for (const ComPtr<IVideoSourceDuplicationCB>& callback : disconnected) {
        duplicationCallbacks.remove(callback);
    }
}

void CVideoSource::BuildRotationWrapper() {
    // While a wrapper is drawn the object id is the wrapper's; the render object's own id is
    // kept beside it.
    if (!rotationWrapper || rotationWrapper == renderObject) {
        renderObjectId = objectId;
    }
    objectId = renderObjectId;
    {
        CAutoLock lock(GetRenderLock());
        rotationWrapper = renderObject;
    }
    if (or_enable == 0 || !rotationWrapper || !renderEngine) {
        return;
    }
    RotationGeometry geometry;
    if (rotationWrapper->GetPair(u"NativeSize", &geometry.width, &geometry.height) != S_OK) {
        return;
    }
    geometry.aspectKnown =
        rotationWrapper->GetPair(u"AspectRatio", &geometry.aspectX, &geometry.aspectY) == S_OK;
    geometry.mode = or_mode;
    geometry.angle = or_angle;
    const std::optional<CString> text = BuildRotationWrapperText(geometry);
    if (!text) {
        return;
    }
    // Sources of one shared device draw one render object under one id: each wrapper gets an id
    // of its own, or the engine would hold several objects of one name.
    CString wrapperId;
    wrapperId.Format(u"%s-rotate-%I64u", objectId.GetString(), NextUniqueCounter());
    ComPtr<IRenderObject> wrapper =
        CreateRotationWrapper(*renderEngine, *text, wrapperId, objectId);
    if (wrapper) {
        CAutoLock lock(GetRenderLock());
        rotationWrapper = wrapper;
        objectId = wrapperId;
    }
}

HRESULT CVideoSource::ApplyPostProcessParams() {
    const HRESULT hr =
        ApplyToChildSources([](CVideoSource& child) { return child.ApplyPostProcessParams(); });
    if (FAILED(hr)) {
        return hr;
    }
    if (!renderObject) {
        return 1;
    }
    CString steps;
    if (hdr != 0) {
        steps += u"internal:hdr_to_sdr,";
    }
    if (fdeinterlace == kDeinterlaceInPostProcess) {
        steps += u"deinterlace,";
    }
    steps.TrimRight(u',');
    renderObject->SetInt(u"params\\deinterlace",
                         fdeinterlace == kDeinterlaceInPostProcess ? 0 : fdeinterlace);
    renderObject->SetText(u"params\\postproc", steps.GetString());
    return S_OK;
}

HRESULT CVideoSource::ApplyYuvToRgb() {
    const HRESULT hr =
        ApplyToChildSources([](CVideoSource& child) { return child.ApplyYuvToRgb(); });
    if (FAILED(hr)) {
        return hr;
    }
    if (!renderObject) {
        return 1;
    }
    renderObject->SetText(u"params\\yuvtorgb", yuvtorgb.GetString());
    return S_OK;
}
