#include "control/properties/scene_key_pending_calls.h"

#include <string_view>

#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "platform/text/number_parse.h"
#include "scenes/haldor_view.h"

namespace {

// The view the key's text after its ':' names (view 0 for "scene"), switched with the call's
// transition unless `withTransition` is false.
template <bool withTransition>
HRESULT SceneOfViewKey(CHaldorDlg& dialog, PropertyCall& call) {
    const int colon = call.key.Find(u':');
    const LONG index =
        colon < 0 ? 0 : ParseLong(call.key.str().substr(static_cast<std::size_t>(colon) + 1), 10);
    if (index < 0 || static_cast<std::size_t>(index) >= dialog.m_views.size()) {
        return E_INVALIDARG;
    }
    CHaldorView& view = *dialog.m_views[static_cast<std::size_t>(index)];
    if (call.read) {
        call.value = FormatSceneRefText(view.m_currentSceneRef);
        return S_OK;
    }
    SceneRef ref;
    ComPtr<CVideoPlaceConfig> scene;
    HRESULT hr = dialog.presentation.ParseSceneRef(ref, call.value.GetString());
    if (SUCCEEDED(hr)) {
        hr = dialog.presentation.GetScene(scene, ref);
    }
    if (FAILED(hr)) {
        return E_INVALIDARG;
    }
    if (view.m_scenePanel == nullptr) {
        return E_UNEXPECTED;
    }
    view.m_scenePanel->SwitchScene(
        ref, -1, call.transition.IsEmpty() ? nullptr : call.transition.GetString(),
        withTransition ? 1 : 0);
    return S_OK;
}

constexpr KeyRow kSceneRows[] = {
    {u"scene", KeyMatch::kWholeOrArgument, kTrustScenes, kTrustScenes, SceneOfViewKey<true>,
     u"scene[:N]: view N's current scene; a write switches to it with the transition"},
    {u"scenen:", KeyMatch::kPrefix, kTrustScenes, kTrustScenes, SceneOfViewKey<false>,
     u"scenen:N: view N's current scene; a write cuts to it"},
};

}  // namespace

std::span<const KeyRow> SceneKeyRows() {
    return kSceneRows;
}

HRESULT DispatchPendingSceneKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kSceneRows, dialog, call);
}
