// Presentations, the scene list and scene presets: new, load and save a presentation, delete,
// swap and move scenes, redo view 0's scene change, rebuild the sources, and copy, swap and move
// the presets of a scene.
#include <iterator>
#include <string_view>

#include "app/main_dialog.h"
#include "control/commands/command_families.h"
#include "control/commands/presentation_file_access.h"
#include "dialogs/props_dlg.h"
#include "items/item_creation.h"
#include "platform/base/guid_text.h"
#include "platform/text/number_parse.h"
#include "scenes/haldor_view.h"
#include "scenes/scene_preset.h"

namespace presentation_commands {

// The two values of "a,b": split at the first ','; without one, a is the whole text and b empty.
struct ValuePair {
    CString a;
    CString b;
    bool hasComma = false;
};

ValuePair SplitPair(const CString& text) {
    const std::u16string& whole = text.str();
    const std::size_t comma = whole.find(u',');
    if (comma == std::u16string::npos) {
        return {text, CString(), false};
    }
    return {CString(whole.substr(0, comma)), CString(whole.substr(comma + 1)), true};
}

// The presentation's text cache and the settings follow a change of the scene list or presets.
void KeepSceneChange(CHaldorDlg& dialog) {
    dialog.SerializeSceneConfig();
    dialog.SaveSettings();
}

HRESULT LoadPresets(CommandCall& call) {
    return LoadPresentationAtLevel(call.dialog, call.argument, call.level);
}

HRESULT SavePresets(CommandCall& call) {
    if (!MayAccessPresentationFile(call.argument, call.level)) {
        return E_ACCESSDENIED;
    }
    call.dialog.SaveAllViewSourceStates();
    return call.dialog.SavePresentation(call.argument.GetString());
}

// Takes the scene `deleted` out of the list or the internal scenes, announcing it first; a
// scene that is not there is no error.
void RemoveScene(CVideoPlacementXML& presentation, const SceneRef& deleted) {
    if (deleted.number >= 0) {
        if (static_cast<std::size_t>(deleted.number) >= presentation.placements.size()) {
            return;
        }
        auto entry = std::next(presentation.placements.begin(), deleted.number);
        const ComPtr<CVideoPlaceConfig> scene = *entry;
        presentation.FireSceneAddOrDelete(deleted, scene.Get(), false);
        ClearSceneItems(scene.Get());
        presentation.placements.erase(entry);
        return;
    }
    const auto entry = presentation.internalScenes.find(deleted.id);
    if (entry == presentation.internalScenes.end()) {
        return;
    }
    const ComPtr<CVideoPlaceConfig> scene = entry->second;
    presentation.FireSceneAddOrDelete(deleted, scene.Get(), false);
    ClearSceneItems(scene.Get());
    presentation.internalScenes.erase(deleted.id);
}

HRESULT DeletePreset(CommandCall& call) {
    CHaldorDlg& dialog = call.dialog;
    SceneRef deleted;
    HRESULT hr = dialog.presentation.ParseSceneRef(deleted, call.argument.GetString());
    if (FAILED(hr)) {
        return hr;
    }
    if (deleted.number == SceneRef::kNone) {
        return E_INVALIDARG;
    }
    const std::size_t viewCount = dialog.m_views.size();
    std::vector<bool> showedDeleted(viewCount, false);
    std::vector<SceneRef> renumbered(viewCount);
    for (std::size_t i = 0; i < viewCount; ++i) {
        dialog.SaveViewSourceStates(static_cast<UINT>(i), 0);
        CHaldorView& view = *dialog.m_views[i];
        showedDeleted[i] = view.m_currentSceneRef == deleted;
        for (SceneRef* ref : {&view.m_currentSceneRef, &view.m_splitSceneRef}) {
            if (deleted.number >= 0 && ref->number > deleted.number) {
                *ref = SceneRef(ref->number - 1);
            } else if (*ref == deleted && ref == &view.m_splitSceneRef) {
                *ref = SceneRef();
            }
        }
        renumbered[i] = view.m_currentSceneRef;
    }
    RemoveScene(dialog.presentation, deleted);
    dialog.presentation.UpdateSceneReferences();
    hr = dialog.presentation.EnsureSceneCount(1);
    if (FAILED(hr)) {
        return hr;
    }
    dialog.UpdateSourceGraphs(0);
    dialog.ClampViewSceneIndices();
    for (std::size_t i = 0; i < viewCount; ++i) {
        // A view whose scene only moved up keeps showing it; the views that showed the deleted
        // scene, or lost theirs to the clamp, load what they name now.
        if (showedDeleted[i] || !(dialog.m_views[i]->m_currentSceneRef == renumbered[i])) {
            dialog.LoadSceneInView(static_cast<UINT>(i), 0, nullptr, 1);
        }
    }
    KeepSceneChange(dialog);
    return S_OK;
}

HRESULT SwapScenes(CHaldorDlg& dialog, const SceneRef& a, const SceneRef& b) {
    ComPtr<CVideoPlaceConfig>* slotA = nullptr;
    ComPtr<CVideoPlaceConfig>* slotB = nullptr;
    if (FAILED(dialog.presentation.GetSceneSlot(&slotA, a)) ||
        FAILED(dialog.presentation.GetSceneSlot(&slotB, b)) || slotA == nullptr ||
        slotB == nullptr) {
        return E_INVALIDARG;
    }
    slotA->Swap(*slotB);
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        for (SceneRef* ref : {&view->m_currentSceneRef, &view->m_splitSceneRef}) {
            if (*ref == a) {
                *ref = b;
            } else if (*ref == b) {
                *ref = a;
            }
        }
    }
    return S_OK;
}

HRESULT ShiftScenes(CHaldorDlg& dialog, const SceneRef& a, const SceneRef& b) {
    const INT count = static_cast<INT>(dialog.presentation.placements.size());
    if (a.number < 0 || a.number >= count || b.number < 0 || b.number >= count) {
        return E_INVALIDARG;
    }
    auto& list = dialog.presentation.placements;
    const auto from = std::next(list.begin(), a.number);
    const auto to = std::next(list.begin(), b.number);
    // Moving one entry keeps the others in order: each scene between the two moves one place
    // toward a's old position.
    list.splice(b.number > a.number ? std::next(to) : to, list, from);
    const INT step = b.number > a.number ? 1 : -1;
    const INT low = std::min(a.number, b.number);
    const INT high = std::max(a.number, b.number);
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        for (SceneRef* ref : {&view->m_currentSceneRef, &view->m_splitSceneRef}) {
            if (ref->number < 0) {
                continue;
            }
            if (*ref == a) {
                *ref = b;
            } else if (ref->number >= low && ref->number <= high) {
                *ref = SceneRef(ref->number - step);
            }
        }
    }
    return S_OK;
}

HRESULT SwapOrShiftScenes(CommandCall& call) {
    CHaldorDlg& dialog = call.dialog;
    const ValuePair pair = SplitPair(call.argument);
    if (!pair.hasComma) {
        return E_INVALIDARG;
    }
    SceneRef a;
    SceneRef b;
    HRESULT hr = dialog.presentation.ParseSceneRef(a, pair.a.GetString());
    if (SUCCEEDED(hr)) {
        hr = dialog.presentation.ParseSceneRef(b, pair.b.GetString());
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (a.number == SceneRef::kNone || b.number == SceneRef::kNone) {
        return E_INVALIDARG;
    }
    dialog.SaveAllViewSourceStates();
    if (a == b) {
        return S_OK;
    }
    hr = call.name == u"swappresets" ? SwapScenes(dialog, a, b) : ShiftScenes(dialog, a, b);
    if (FAILED(hr)) {
        return hr;
    }
    dialog.presentation.NotifySceneOrderChange();
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        if (view->m_scenePanel) {
            view->m_scenePanel->RefreshSceneButtons(1);
        }
    }
    KeepSceneChange(dialog);
    return S_OK;
}

// A preset text as a 1-based preset number: a GUID is looked up (the null GUID names no
// preset), any other text read as a decimal number (0 when it has none).
HRESULT ResolvePresetNumber(const CVideoPlaceConfig& scene, const CString& text, INT& number) {
    GUID id;
    if (SUCCEEDED(IIDFromString(text.GetString(), &id))) {
        if (IsEqualGUID(id, GUID_NULL)) {
            return E_INVALIDARG;
        }
        return scene.GetPresetIndex(number, id);
    }
    number = ParseLong(text.GetString(), 10);
    return S_OK;
}

HRESULT SwapOrShiftPresets(CommandCall& call) {
    if (!call.targetScene) {
        return E_INVALIDARG;
    }
    CVideoPlaceConfig& scene = *call.targetScene;
    const ValuePair pair = SplitPair(call.argument);
    INT a = 0;
    INT b = 0;
    HRESULT hr = ResolvePresetNumber(scene, pair.a, a);
    if (SUCCEEDED(hr)) {
        hr = ResolvePresetNumber(scene, pair.b, b);
    }
    if (FAILED(hr)) {
        return hr;
    }
    const INT count = static_cast<INT>(scene.presets.size());
    if (a < 1 || a > count || b < 1 || b > count) {
        return E_INVALIDARG;
    }
    if (a == b) {
        return S_OK;
    }
    auto& presets = scene.presets;
    const auto from = std::next(presets.begin(), a - 1);
    if (call.name == u"scenepresetswap") {
        from->Swap(*std::next(presets.begin(), b - 1));
    } else {
        // Out of the list, then in before the entry now at b, so that it ends at b.
        const ComPtr<CScenePreset> moved = *from;
        presets.erase(from);
        presets.insert(std::next(presets.begin(), b - 1), moved);
    }
    KeepSceneChange(call.dialog);
    return S_OK;
}

HRESULT CopyPresets(CommandCall& call) {
    if (!call.targetScene) {
        return E_INVALIDARG;
    }
    const ValuePair pair = SplitPair(call.argument);
    HRESULT hr;
    if (call.name == u"scenepresetcopybyidx") {
        hr = call.targetScene->CopyPresetByIndex(ParseLong(pair.b.GetString(), 10),
                                                 ParseLong(pair.a.GetString(), 10));
    } else {
        // A text that is no GUID stands for the scene's own layout.
        GUID source = GUID_NULL;
        GUID target = GUID_NULL;
        if (FAILED(IIDFromString(pair.a.GetString(), &source))) {
            source = GUID_NULL;
        }
        if (FAILED(IIDFromString(pair.b.GetString(), &target))) {
            target = GUID_NULL;
        }
        hr = call.targetScene->CopyPreset(target, source);
    }
    // The copy must survive the next start, which reads the cached presentation text.
    if (SUCCEEDED(hr)) {
        KeepSceneChange(call.dialog);
    }
    return hr;
}

}  // namespace presentation_commands

HRESULT RunPresentationCommand(CommandCall& call) {
    namespace pc = presentation_commands;
    CHaldorDlg& dialog = call.dialog;
    const std::u16string_view name = call.name;
    if (name == u"newpresets") {
        return dialog.NewPresentation();
    }
    if (name == u"loadpresets") {
        return pc::LoadPresets(call);
    }
    if (name == u"savepresets") {
        return pc::SavePresets(call);
    }
    if (name == u"deletepreset") {
        return pc::DeletePreset(call);
    }
    if (name == u"swappresets" || name == u"shiftpresets") {
        return pc::SwapOrShiftScenes(call);
    }
    if (name == u"redosceneprepare") {
        return dialog.PrepareRedoScene();
    }
    if (name == u"redoscenefinish") {
        return dialog.FinishRedoScene(call.transition.GetString());
    }
    if (name == u"redoscene") {
        return dialog.RedoScene(call.transition.GetString());
    }
    if (name == u"reinitsources") {
        return dialog.ReinitSources();
    }
    if (name == u"scenepresetcopy" || name == u"scenepresetcopybyidx") {
        return pc::CopyPresets(call);
    }
    if (name == u"scenepresetswap" || name == u"scenepresetshift") {
        return pc::SwapOrShiftPresets(call);
    }
    return E_NOTIMPL;
}
