// The item's render description: where and how the item is drawn, as the placement text the
// scene embeds and, when the item needs more than one shader pass, an engine object of its own
// that draws the source through its first pass and post-processes it.
#include <utility>

#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"
#include "items/render_description.h"
#include "items/video_item.h"
#include "platform/text/bstr.h"
#include "sources/source_xml_values.h"

namespace {

constexpr WCHAR kItemTemplate[] =
    u"<object pos=\"9\" color=\"4294967295\">\r\n\t<pos />\r\n\t<crop />\r\n"
    u"\t<pixshader text=\"{ccshader_nokeynocc}\" />\r\n</object>";
constexpr WCHAR kWrapperTemplate[] =
    u"<object type=\"scene\">\r\n\t<bitmapinfoheader />\r\n"
    u"\t<object name=\"firstpass\" pos=\"9\" color=\"4294967295\" minfilter=\"1\" "
    u"magfilter=\"1\">\r\n\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n"
    u"\t\t<pixshader text=\"{ccshader_nokeynocc}\" />\r\n\t</object>\r\n"
    u"\t<params postproc=\"alphasmoothing5\" composition=\"0\" />\r\n</object>";
constexpr WCHAR kFillTemplate[] =
    u"<object type=\"fillrect\" pos=\"9\" color=\"4294967295\">\r\n\t<pos />\r\n</object>";
constexpr WCHAR kOverlayTemplate[] =
    u"<object pos=\"9\" color=\"4294967295\">\r\n\t<pos />\r\n</object>";
constexpr WCHAR kNoKeyNoCorrection[] = u"{ccshader_nokeynocc}";

// Stops at the first failing document operation, keeping its result.
class DocumentSteps {
public:
    explicit DocumentSteps(CJXXMLParser2& document) : m_document(document) {}

    DocumentSteps& Load(const WCHAR* xml) {
        return Step([&] { return m_document.LoadXml(xml); });
    }
    DocumentSteps& Set(const WCHAR* path, const CString& value) {
        return Step([&] { return m_document.SetValue(path, value.GetString()); });
    }
    DocumentSteps& SetInt(const WCHAR* path, INT value) {
        return Step([&] { return m_document.SetValueInt(path, value); });
    }
    DocumentSteps& SetUInt(const WCHAR* path, UINT value) {
        return Step([&] { return SetXmlUInt(m_document, path, value); });
    }
    DocumentSteps& SetFloat(const WCHAR* path, float value) {
        return Step([&] { return SetXmlFloat(m_document, path, value); });
    }
    // pos\x, pos\y, pos\cx and pos\cy of the rectangle.
    DocumentSteps& SetPosition(const RectF& rect) {
        return SetFloat(u"pos\\x", rect.left)
            .SetFloat(u"pos\\y", rect.top)
            .SetFloat(u"pos\\cx", rect.right - rect.left)
            .SetFloat(u"pos\\cy", rect.bottom - rect.top);
    }
    // pos\xyz and pos\xyz_c of rectangle `index` of the corner list, when it holds them.
    DocumentSteps& SetCorners(const std::vector<float>& corners, size_t index,
                              const float (&centre)[2]) {
        if ((index + 1) * 12 > corners.size()) {
            return *this;
        }
        const float* c = corners.data() + index * 12;
        CString points;
        points.Format(u"%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e", double(c[0]),
                      double(c[1]), double(c[2]), double(c[3]), double(c[4]), double(c[5]),
                      double(c[6]), double(c[7]), double(c[8]), double(c[9]), double(c[10]),
                      double(c[11]));
        CString pivot;
        pivot.Format(u"%.9e,%.9e", double(centre[0]), double(centre[1]));
        return Set(u"pos\\xyz", points).Set(u"pos\\xyz_c", pivot);
    }
    // The pass as the placement object's (or the wrapper's first object's) shader.
    DocumentSteps& SetPass(const WCHAR* prefix, const CString& shader, const CString& itemRegs,
                           const CString& passRegs, const CString& addonobj) {
        const CString root(prefix);
        return Set((root + u"pixshader\\text").GetString(), shader)
            .Set((root + u"pixshader\\regs").GetString(), itemRegs)
            .Set((root + u"pixshader\\regs2").GetString(), passRegs)
            .Set((root + u"addonobj").GetString(), addonobj);
    }
    HRESULT AppendXmlTo(CString& text) {
        CString xml;
        Step([&] { return m_document.GetXml(xml); });
        if (SUCCEEDED(m_result)) {
            text += xml;
        }
        return m_result;
    }
    HRESULT Result() const { return m_result; }

private:
    template <class Operation>
    DocumentSteps& Step(Operation operation) {
        if (SUCCEEDED(m_result)) {
            const HRESULT hr = operation();
            if (FAILED(hr)) {
                m_result = hr;
            }
        }
        return *this;
    }

    CJXXMLParser2& m_document;
    HRESULT m_result = S_OK;
};

bool KeepsDrawingWhenHidden(SourceKind kind) {
    return kind == SOURCE_KIND_ACTIVEX || kind == SOURCE_KIND_WEB_PAGE ||
           kind == SOURCE_KIND_3D_FILE;
}

// A page or 3D scene that has not told its size yet fills the wrapper whatever its size.
bool FitsWrapperScene(const CVideoSource& source) {
    return KeepsDrawingWhenHidden(source.type) &&
           (source.nativeSize.cx < 1 || source.nativeSize.cy < 1);
}

CString JoinMiddlePasses(const std::vector<ShaderPass>& passes, CString ShaderPass::*field,
                         const WCHAR* separator) {
    CString joined;
    for (size_t index = 1; index + 1 < passes.size(); ++index) {
        if (index > 1) {
            joined += separator;
        }
        joined += passes[index].*field;
    }
    return joined;
}

const WCHAR* MaskShader(INT mode, bool hidden) {
    if (hidden && (mode == 3 || mode == 4)) {
        mode -= 2;  // the mask is not shown over an item nobody sees
    }
    switch (mode) {
        case 4:
            return u"{shader_maskedgescenebitmap_showmask}";
        case 3:
            return u"{shader_maskedgebitmap_showmask}";
        case 2:
            return u"{shader_maskedgescenebitmap}";
        default:
            return u"{shader_maskedgebitmap}";
    }
}

}  // namespace

// ---- Geometry ----

HRESULT CVideoItem::UpdateRender() {
    CAutoLock hold(GetRenderLock());
    RefreshChildItems();
    for (const ComPtr<CVideoItem>& child : childItems) {
        const HRESULT hr = child->UpdateRender();
        if (hr < 0) {
            return hr;
        }
    }

    const RectF target = GetEffectiveRect(GetPosRect().Get());
    const bool moving = pos_an != 0 && (transition.flags & kTransitionAnimatesPlacement) != 0;
    const RectF animatedPlace =
        moving ? LerpRect(GetEffectiveRect(transition.startValues.pos), target) : target;

    INT outputWidth = 0;
    INT outputHeight = 0;
    GetOutputSize(outputWidth, outputHeight);
    RectF animated = animatedPlace;
    RectF fittedTarget = target;
    bool animatedFitted = false;
    if (source &&
        (haldor::items::DrawnObject(*source) != nullptr || source->type == SOURCE_KIND_WORKSPACE)) {
        float width = 0;
        float height = 0;
        if (GetCroppedSourceSize(2, width, height) && width > 0 && height > 0) {
            haldor::items::FitRectToPicture(animated, width, height, outputWidth, outputHeight);
            animatedFitted = true;
        }
        if (GetCroppedSourceSize(1, width, height) && width > 0 && height > 0) {
            haldor::items::FitRectToPicture(fittedTarget, width, height, outputWidth, outputHeight);
        }
    }
    if (fitOnce != 0 && animatedFitted) {
        fitOnce = 0;
        SetEffectiveRect(animated);
    }

    placedRect = target;
    contentRect = keep_ar != 0 ? animated : animatedPlace;
    targetContentRect = keep_ar != 0 ? fittedTarget : target;

    fillRects.clear();
    if (static_cast<UINT>(border) >= 0x80000000u) {
        fillRects = haldor::items::LetterboxBars(animatedPlace, contentRect);
    }

    const float dx = (animatedPlace.right - animatedPlace.left) * offset_x;
    const float dy = (animatedPlace.bottom - animatedPlace.top) * offset_y;
    const auto shift = [dx, dy](RectF& rect) {
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
    };
    shift(contentRect);
    for (RectF& bar : fillRects) {
        shift(bar);
    }

    for (INT* tilt : {&GetRotateX(), &GetRotateY()}) {
        *tilt = ((*tilt + 180) % 360) - 180;
    }

    const INT rotateX = GetAnimatedRotateX();
    const INT rotateY = GetAnimatedRotateY();
    const INT rotateZ = GetAnimatedRotateZ();
    if (rotateX != 0 || rotateY != 0 || rotateZ != 0) {
        cornerCentre[0] = (contentRect.left + contentRect.right) * 0.5f;
        cornerCentre[1] = (contentRect.top + contentRect.bottom) * 0.5f;
        std::vector<RectF> rects{contentRect};
        rects.insert(rects.end(), fillRects.begin(), fillRects.end());
        cornerPoints =
            haldor::items::RotatedCorners(rects, cornerCentre[0], cornerCentre[1], rotateX, rotateY,
                                          rotateZ, outputWidth, outputHeight);
    } else {
        cornerPoints.clear();
    }

    if (source) {
        source->ApplySceneRegion();
    }
    return PushRenderObject();
}

// ---- Pushing ----

void CVideoItem::ReleaseOwnObject() {
    ownObject.Reset();
    lastTextSent.Empty();
}

void CVideoItem::HoldChildrenHidden() {
    for (const ComPtr<CVideoItem>& child : childItems) {
        if (child->holdHidden != 1 && child->activeChildIndex >= 1 &&
            static_cast<size_t>(child->activeChildIndex) <= child->childItems.size()) {
            child->childItems[child->activeChildIndex - 1]->SetHiddenHold(1);
        }
        child->holdHidden = 1;
        child->UpdateHiddenState();
        child->ReleaseOwnObject();
    }
}

HRESULT CVideoItem::PushRenderObject() {
    CAutoLock hold(GetRenderLock());
    HRESULT result = S_OK;
    const bool showsChild =
        activeChildIndex >= 1 && static_cast<size_t>(activeChildIndex) <= childItems.size();
    if (active != 0 && showsChild) {
        CVideoItem& child = *childItems[activeChildIndex - 1];
        child.SetHiddenHold(holdHidden);
        SyncChildPlacement(*this, child);
        result = child.PushRenderObject();
        placementText = child.placementText;
        outlineText = child.outlineText;
        for (const ComPtr<CVideoItem>& other : childItems) {
            if (other.Get() != &child) {
                other->SetHiddenHold(1);
                other->ReleaseOwnObject();
            }
        }
        ReleaseOwnObject();
    } else if (active != 0) {
        result = ComposeRenderObject();
        HoldChildrenHidden();
    } else {
        placementText.Empty();
        outlineText.Empty();
        HoldChildrenHidden();
        ReleaseOwnObject();
    }
    DispatchFrameCallbacks();
    return result;
}

// ---- Composition ----

INT CVideoItem::GetAnimatedAlpha() {
    return AnimateValue(alpha_an, kTransitionAnimatesPlacement, transition.startValues.alpha,
                        GetAlpha());
}

HRESULT CVideoItem::ResolveResourceItems(std::map<CString, ComPtr<CVideoItem>>& previous,
                                         std::map<CString, ComPtr<CVideoItem>>& found,
                                         std::vector<INT>& enabled) {
    enabled.assign(effects.effects.size(), 1);
    size_t index = 0;
    for (const CVideoItemEffectPlace& effect : effects.effects) {
        for (const CVideoItemEffectPlaceResource& resource : effect.resources) {
            if (found.count(resource.file) != 0) {
                continue;
            }
            const auto kept = previous.find(resource.file);
            if (kept != previous.end()) {
                found.emplace(resource.file, std::move(kept->second));
                previous.erase(kept);
                continue;
            }
            ComPtr<CVideoItem> shown;
            const HRESULT made = CreateVideoItem(shown);
            if (FAILED(made)) {
                return made;
            }
            shown->SetSceneConfig(scene);
            if (FAILED(
                    shown->SetSourceAndReload(resource.file.GetString(), SOURCE_KIND_MEDIA_FILE))) {
                enabled[index] = 0;
                continue;
            }
            found.emplace(resource.file, std::move(shown));
        }
        for (const CVideoItemEffectPlaceResource& resource : effect.resources) {
            if (found.count(resource.file) == 0) {
                enabled[index] = 0;
            }
        }
        ++index;
    }
    return S_OK;
}

void CVideoItem::AppendPostPasses(const CString& keyShader,
                                  const std::map<CString, ComPtr<CVideoItem>>& resources,
                                  const std::vector<INT>& effectEnabled) {
    effectPassIndex = -1;
    panoramaPassIndex = -1;
    edgePassIndex = -1;
    if (key_antialiasing != 0 && haldor::items::IsKeyShader(keyShader)) {
        passes.push_back(
            {key_antialiasing == 1 ? u"internal:alphasmoothing3" : u"internal:alphasmoothing5",
             CString(), CString(), 1});
    }
    if (!effects.effects.empty()) {
        effectPassIndex = static_cast<INT>(passes.size());
        size_t index = 0;
        for (const CVideoItemEffectPlace& effect : effects.effects) {
            ShaderPass pass{CString(), effect.cfg, CString(), effectEnabled[index++]};
            if (effect.id.Find(u"internal:") == 0) {
                pass.text = effect.id;
            } else {
                pass.text.Format(u"{pixshader-effect-%s}", effect.id.GetString());
            }
            if (pass.enabled != 0) {
                for (const CVideoItemEffectPlaceResource& resource : effect.resources) {
                    if (!pass.addonobj.IsEmpty()) {
                        pass.addonobj += u",";
                    }
                    pass.addonobj += resources.at(resource.file)->source->objectId;
                }
            }
            passes.push_back(std::move(pass));
        }
    }
    if (pan != 0) {
        panoramaPassIndex = static_cast<INT>(passes.size());
        ShaderPass pass{u"{shader_panorama}", CString(), CString(), 1};
        FormatPanoramaRegs(pass.regs);
        passes.push_back(std::move(pass));
    }
    if (!edgeeffectid.IsEmpty()) {
        edgePassIndex = static_cast<INT>(passes.size());
        ShaderPass pass{CString(), edgeeffectcfg, CString(), 1};
        pass.text.Format(u"{pixshader-edgeeffect-%s}", edgeeffectid.GetString());
        passes.push_back(std::move(pass));
    }
    if (itemTransitionRunning != 0) {
        ShaderPass pass{CString(), CString(), CString(), 1};
        pass.text.Format(u"{pixshader-transition-%s}", transitionid.GetString());
        passes.push_back(std::move(pass));
    }
    if (edgeeffectmaskmode != 0 && maskItem && maskItem->source) {
        const bool hidden = GetAnimatedVisible() == 0 && itemTransitionRunning == 0;
        ShaderPass pass{MaskShader(edgeeffectmaskmode, hidden), CString(),
                        maskItem->source->objectId, 1};
        FormatMaskRegs(pass.regs);
        passes.push_back(std::move(pass));
    }
}

bool CVideoItem::SendWrapper(const CString& postProcessRegs) {
    IRenderObject* const drawn = haldor::items::DrawnObject(*source);
    LONG width = 0;
    LONG height = 0;
    const bool known =
        SUCCEEDED(drawn->GetPair(u"NativeSize", &width, &height)) && width > 0 && height > 0;
    const bool fitScene = FitsWrapperScene(*source);
    if (!known) {
        if (!fitScene) {
            return false;
        }
        width = 1;
        height = 1;
    }

    const ShaderPass& first = enabledPasses.front();
    CJXXMLParser2 document;
    DocumentSteps steps(document);
    steps.Load(kWrapperTemplate)
        .Set(u"params\\postproc", JoinMiddlePasses(enabledPasses, &ShaderPass::text, u","))
        .Set(u"params\\postprocregs", postProcessRegs)
        .Set(u"params\\postprocaddonobj",
             JoinMiddlePasses(enabledPasses, &ShaderPass::addonobj, u"|"))
        .Set(u"id", GetItemObjectId())
        .Set(u"object\\id", source->objectId)
        .SetInt(u"params\\mipmaps",
                source->mipmaps != 0 || source->type == SOURCE_KIND_GROUP ? 1 : 0);
    if (fitScene) {
        steps.SetInt(u"params\\fitscene", 1);
    }
    steps.SetInt(u"bitmapinfoheader\\biWidth", width)
        .SetInt(u"bitmapinfoheader\\biHeight", height)
        .SetPass(u"object\\", first.text, itemRegisters, first.regs, first.addonobj);
    CString wrapperText;
    if (FAILED(steps.AppendXmlTo(wrapperText))) {
        return false;
    }

    if (ownObject) {
        if (wrapperText != lastTextSent &&
            FAILED(ownObject->Update(wrapperText.GetString(), nullptr))) {
            return false;
        }
    } else if (!source->renderEngine ||
               FAILED(source->renderEngine->CreateObject(wrapperText.GetString(), nullptr,
                                                         ownObject.ReleaseAndGetAddressOf()))) {
        return false;
    }
    lastTextSent = wrapperText;
    for (const WCHAR* extent : {u"fu", u"fv"}) {
        BSTR value = nullptr;
        const HRESULT read = ownObject->GetText(extent, &value);
        SysFreeString(value);
        if (FAILED(read)) {
            return false;
        }
    }
    return true;
}

HRESULT CVideoItem::ComposeRenderObject() {
    INT alpha = GetAnimatedAlpha();
    placementText.Empty();
    outlineText.Empty();
    UpdateHiddenState();
    if (!source) {
        ReleaseOwnObject();
        return S_OK;
    }

    bool keptInvisible = false;
    if (GetAnimatedVisible() == 0 && itemTransitionRunning == 0) {
        if (!KeepsDrawingWhenHidden(source->type)) {
            ReleaseOwnObject();
            return S_OK;
        }
        alpha = 0;  // pages and 3D scenes keep running and drawing, unseen
        keptInvisible = true;
    }
    if (source->audioOnly != 0) {
        ReleaseOwnObject();
        return S_OK;
    }

    CJXXMLParser2 document;
    DocumentSteps steps(document);
    const bool available =
        source->available != 0 && source->redrawRequested != 0 && source->outputShown != 0;
    if (!available) {
        ReleaseOwnObject();
    } else {
        const RectF crop = GetAnimatedCrop();
        steps.Load(kItemTemplate)
            .Set(u"id", source->objectId)
            .SetInt(u"invisible", source->invisible != 0 ? 1 : 0)
            .SetInt(u"minfilter", 0)
            .SetInt(u"magfilter", 0)
            .SetInt(u"pixalign", pixalign != 0 ? 1 : 0)
            .SetPosition(contentRect)
            .SetInt(u"pos\\rotate", GetRotateCanvas())
            .SetCorners(cornerPoints, 0, cornerCentre)
            .SetFloat(u"crop\\left", crop.left)
            .SetFloat(u"crop\\top", crop.top)
            .SetFloat(u"crop\\right", crop.right)
            .SetFloat(u"crop\\bottom", crop.bottom);
        if (FAILED(steps.Result())) {
            return steps.Result();
        }

        ApplyColorMatrix();
        const bool correct = GetAnimatedBrightness() != 0 || GetAnimatedContrast() != 0 ||
                             GetAnimatedHue() != 0 || GetAnimatedSaturation() != 0 ||
                             alpha != 255 || cc_dynamicrange != 0;
        const haldor::items::KeyPass key = haldor::items::BuildKeyPass(
            *this, key_chromakey != 0 && source->selfKeyed == 0, correct, colorMatrix, alpha);

        // Resource files are opened before the lock is taken again, so that a slow file does not
        // hold the render thread longer than the caller already does.
        std::map<CString, ComPtr<CVideoItem>> previous = std::move(resourceItems);
        std::map<CString, ComPtr<CVideoItem>> found;
        std::vector<INT> effectEnabled;
        const HRESULT resolved = ResolveResourceItems(previous, found, effectEnabled);
        if (FAILED(resolved)) {
            previous.merge(found);
            resourceItems = std::move(previous);
            return resolved;
        }

        CAutoLock hold(GetRenderLock());
        passes.clear();
        if (key.shader != kNoKeyNoCorrection) {
            passes.push_back({key.shader, key.registers, CString(), 1});
        }
        AppendPostPasses(key.shader, found, effectEnabled);
        CString postProcessRegs;
        FormatShaderRegs(postProcessRegs);
        if (enabledPasses.empty()) {
            const ShaderPass only{key.shader, key.registers, CString(), 1};
            passes.push_back(only);
            enabledPasses.push_back(only);
        }
        resourceItems = std::move(found);

        const ShaderPass& last = enabledPasses.back();
        const bool drawn = haldor::items::DrawnObject(*source) != nullptr;
        if (drawn && enabledPasses.size() == 1) {
            ReleaseOwnObject();
            steps.SetPass(u"", last.text, itemRegisters, last.regs, last.addonobj);
        } else if (drawn && SendWrapper(postProcessRegs)) {
            steps.SetPass(u"", last.text, itemRegisters, last.regs, last.addonobj)
                .Set(u"id", GetItemObjectId());
        } else {
            ReleaseOwnObject();
            steps.Set(u"pixshader\\text", key.shader)
                .Set(u"pixshader\\regs", itemRegisters)
                .Set(u"pixshader\\regs2", key.registers);
        }
        steps.SetInt(u"sizealign", 1);
        if (FAILED(steps.AppendXmlTo(placementText))) {
            return steps.Result();
        }

        if (static_cast<UINT>(border) >= 0x80000000u) {
            const UINT color = haldor::items::FillColor(alpha, border);
            for (size_t index = 0; index < fillRects.size(); ++index) {
                CJXXMLParser2 fill;
                DocumentSteps fillSteps(fill);
                fillSteps.Load(kFillTemplate)
                    .SetInt(u"invisible", source->invisible != 0 ? 1 : 0)
                    .SetUInt(u"color", color)
                    .SetInt(u"pixalign", pixalign != 0 ? 1 : 0)
                    .SetPosition(fillRects[index])
                    .SetCorners(cornerPoints, index + 1, cornerCentre);
                if (FAILED(fillSteps.AppendXmlTo(placementText))) {
                    return fillSteps.Result();
                }
            }
        }
    }

    if (keptInvisible || GetAnimatedVisible() == 0) {
        return steps.Result();
    }
    if (overlayObject && itemTransitionRunning == 0) {
        CJXXMLParser2 overlay;
        DocumentSteps overlaySteps(overlay);
        overlaySteps.Load(kOverlayTemplate)
            .Set(u"id", GetOverlayObjectId())
            .SetInt(u"pixalign", pixalign != 0 ? 1 : 0)
            .SetPosition(contentRect);
        if (FAILED(overlaySteps.AppendXmlTo(placementText))) {
            return overlaySteps.Result();
        }
    }
    if (activeChildIndex >= 1 && static_cast<size_t>(activeChildIndex) <= childItems.size()) {
        childItems[activeChildIndex - 1]->contentRect = contentRect;
    }
    if (highlightMarks[0] == 1 || highlightMarks[0] == 2 || highlightMarks[1] == 1) {
        INT width = 0;
        INT height = 0;
        GetOutputSize(width, height);
        // Outlines are editing aids: hidden, they reach the preview windows only.
        const CHaldorDlg* dialog = GetOwner();
        const bool hidden = dialog == nullptr || dialog->m_outlinesHidden != 0;
        outlineText = haldor::items::FormatRectObject(width, height, targetContentRect, hidden,
                                                      pixalign != 0, 0xFFFFFFFFu);
    }
    return steps.Result();
}
