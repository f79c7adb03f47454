// The item's colour matrix and the register texts its shaders read, and how changed registers
// reach the render engine: as two texts on the item's own engine object while only what that
// object carries changed, or by recomposing the item when its placement text must change.
#include <algorithm>
#include <vector>

#include "items/color_matrix.h"
#include "items/render_description.h"
#include "items/unit_random.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"

namespace {

// "%s;%s" of the item registers and the pass's registers; the item registers alone without pass.
CString RegistersWithPass(const CString& itemRegisters, const ShaderPass* pass) {
    if (pass == nullptr) {
        return itemRegisters;
    }
    CString text;
    text.Format(u"%s;%s", itemRegisters.GetString(), pass->regs.GetString());
    return text;
}

}  // namespace

HRESULT ReadEngineFxValue(float values[4], IRenderObject* object) {
    static constexpr const WCHAR* kPaths[4] = {u"fx", u"fy", u"fu", u"fv"};
    for (int index = 0; index < 4; ++index) {
        BSTR text = nullptr;
        const HRESULT hr = object->GetText(kPaths[index], &text);
        if (hr == S_OK) {
            values[index] = static_cast<float>(
                ParseDouble(std::u16string_view(text != nullptr ? text : u"", SysStringLen(text))));
        }
        SysFreeString(text);
        if (hr != S_OK) {
            return hr;
        }
    }
    return S_OK;
}

HRESULT CVideoItem::ApplyColorMatrix() {
    // The render thread steps the transition the animated values follow, and reads the matrix.
    CAutoLock hold(GetRenderLock());
    colorMatrix = haldor::items::ComputeColorMatrix(haldor::items::ColorCorrection{
        GetAnimatedBrightness(), GetAnimatedContrast(), GetAnimatedHue(), GetAnimatedSaturation(),
        cc_dynamicrange != 0});
    return 0;
}

void CVideoItem::StartTransitionRegisters() {
    transitionRegisters.rows[0][0] = haldor::items::UnitRandom();
    AdvanceTransitionRegisters(0);
}

void CVideoItem::AdvanceTransitionRegisters(float progress) {
    float(&first)[4] = transitionRegisters.rows[0];
    first[1] = haldor::items::UnitRandom();
    first[2] = 0;
    first[3] = 1 - progress;
}

const CString& CVideoItem::FormatPanoramaRegs(CString& text) const {
    haldor::items::FormatPanoramaRegisters(text, R, la, fi);
    return text;
}

void CVideoItem::FormatMaskRegs(CString& text) {
    text.Empty();
    if (!maskItem || !maskItem->source) {
        return;
    }
    IRenderObject* const object = haldor::items::DrawnObject(*maskItem->source);
    float textureRect[4] = {0, 0, 0, 0};
    if (object == nullptr || ReadEngineFxValue(textureRect, object) != S_OK) {
        return;
    }
    INT width = 0;
    INT height = 0;
    GetOutputSize(width, height);
    haldor::items::FormatMaskRegisters(text, textureRect, width, height);
}

void CVideoItem::FormatShaderRegs(CString& postProcessRegs) {
    const float shownAlpha = GetVisible() != 0 ? static_cast<float>(GetAlpha()) / 255 : 0.0f;
    haldor::items::FormatItemRegisters(itemRegisters, transitionRegisters, shownAlpha,
                                       GetCrop().Get());

    const auto passAt = [this](INT index) -> ShaderPass* {
        return index >= 0 && static_cast<size_t>(index) < passes.size() ? &passes[index] : nullptr;
    };
    if (effectPassIndex >= 0) {
        auto pass = passes.begin() + std::min<size_t>(effectPassIndex, passes.size());
        for (auto effect = effects.effects.begin();
             effect != effects.effects.end() && pass != passes.end(); ++effect, ++pass) {
            pass->regs = effect->cfg;
        }
    }
    if (ShaderPass* panorama = passAt(panoramaPassIndex)) {
        FormatPanoramaRegs(panorama->regs);
    }
    if (ShaderPass* edge = passAt(edgePassIndex)) {
        edge->regs = edgeeffectcfg;
    }

    enabledPasses.clear();
    for (const ShaderPass& pass : passes) {
        if (pass.enabled != 0) {
            enabledPasses.push_back(pass);
        }
    }

    postProcessRegs = itemRegisters;
    postProcessRegs += u";";
    for (size_t index = 1; index + 1 < enabledPasses.size(); ++index) {
        postProcessRegs += enabledPasses[index].regs;
        postProcessRegs += u";";
    }
}

HRESULT CVideoItem::ApplyPostProcessRegisters() {
    CAutoLock hold(GetRenderLock());
    if (active == 0) {
        return 0;
    }

    HRESULT result = S_OK;
    const bool showsChild = activeChildIndex >= 1 &&
                            static_cast<size_t>(activeChildIndex) <= childItems.size() &&
                            childItems[activeChildIndex - 1];
    if (showsChild) {
        CVideoItem& child = *childItems[activeChildIndex - 1];
        SyncChildPlacement(*this, child);
        result = child.ApplyPostProcessRegisters();
        if (result == 1) {
            placementText = child.placementText;
            outlineText = child.outlineText;
        }
    } else {
        // The transition rows reach the own engine object through the two texts below, frame
        // after frame; only what else stands in the placement text needs a recomposition.
        // Without an own object the placement text is the rows' only way to the engine.
        const auto comparedRegisters = [this]() {
            const CString registers =
                ownObject ? haldor::items::RegistersWithoutTransitionRows(itemRegisters)
                          : itemRegisters;
            return RegistersWithPass(registers,
                                     enabledPasses.empty() ? nullptr : &enabledPasses.back());
        };
        const CString before = comparedRegisters();
        CString postProcessRegs;
        FormatShaderRegs(postProcessRegs);
        if (comparedRegisters() != before) {
            // The placement text was rebuilt whatever the composition answered, so those who
            // follow it must hear of it.
            ComposeRenderObject();
            result = 1;
        } else if (ownObject) {
            const CString firstPass = RegistersWithPass(
                itemRegisters, enabledPasses.empty() ? nullptr : &enabledPasses.front());
            const HRESULT postProcessSet =
                ownObject->SetText(u"params\\postprocregs", postProcessRegs.GetString());
            const HRESULT firstPassSet =
                ownObject->SetText(u"objectpsregs:firstpass", firstPass.GetString());
            result = FAILED(postProcessSet) ? postProcessSet
                     : FAILED(firstPassSet) ? firstPassSet
                                            : S_OK;
        }
    }

    if (result == 1) {
        DispatchFrameCallbacks();
        if (scene != nullptr) {
            scene->NotifyChanged();
        }
    }
    return result;
}

void CVideoItem::ApplyPinnedSettings(const std::function<void(CVideoItem&)>& rerender) {
    if (!source || (source->cc_pin == 0 && source->key_pin == 0 && source->edgeeffect_pin == 0 &&
                    source->effects_pin == 0)) {
        return;
    }
    // Copied first: re-rendering an item may change the source's item list.
    const std::vector<CVideoItem*> others(source->items.begin(), source->items.end());
    for (CVideoItem* other : others) {
        if (other == this) {
            continue;
        }
        if (source->cc_pin != 0) {
            other->GetBrightness() = GetBrightness();
            other->GetContrast() = GetContrast();
            other->GetHue() = GetHue();
            other->GetSaturation() = GetSaturation();
            other->cc_dynamicrange = cc_dynamicrange;
            other->ApplyColorMatrix();
        }
        if (source->key_pin != 0) {
            other->key_antialiasing = key_antialiasing;
            other->key_chromakey = key_chromakey;
            other->key_chromakeytype = key_chromakeytype;
            other->key_chromahue = key_chromahue;
            other->key_chromarang = key_chromarang;
            other->key_chromaranga = key_chromaranga;
            other->key_chromabr = key_chromabr;
            other->key_chromasat = key_chromasat;
            other->key_colorrgb = key_colorrgb;
            other->key_colorrang = key_colorrang;
            other->key_colorranga = key_colorranga;
            other->key_chromargbkeyprimary = key_chromargbkeyprimary;
            other->key_chromargbkeythresh = key_chromargbkeythresh;
            other->key_chromargbkeybalance = key_chromargbkeybalance;
        }
        if (source->edgeeffect_pin != 0) {
            other->edgeeffectid = edgeeffectid;
            other->edgeeffectcfg = edgeeffectcfg;
            other->edgeeffectmask = edgeeffectmask;
            other->edgeeffectmaskmode = edgeeffectmaskmode;
        }
        if (source->effects_pin != 0) {
            other->effects = effects;
        }
        rerender(*other);
    }
}
