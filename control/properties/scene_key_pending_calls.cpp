#include "control/properties/scene_key_pending_calls.h"

#include <string_view>

#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "platform/text/number_parse.h"
#include "scenes/haldor_view.h"

namespace {

struct SceneKey {
    bool matched = false;
    bool withTransition = true;
    std::u16string_view view;  // the text after the ':', empty for "scene"
};

SceneKey ReadSceneKey(std::u16string_view key) {
    if (key == u"scene") {
        return {true, true, {}};
    }
    for (const auto& [prefix, withTransition] :
         {std::pair{std::u16string_view(u"scene:"), true},
          std::pair{std::u16string_view(u"scenen:"), false}}) {
        if (key.starts_with(prefix)) {
            return {true, withTransition, key.substr(prefix.size())};
        }
    }
    return {};
}

}  // namespace

HRESULT DispatchPendingSceneKeys(CHaldorDlg& dialog, PropertyCall& call) {
    const SceneKey key = ReadSceneKey(call.key.str());
    if (!key.matched) {
        return E_NOTIMPL;
    }
    if (call.level < kTrustScenes) {
        return E_ACCESSDENIED;
    }
    const LONG index = key.view.empty() ? 0 : ParseLong(key.view, 10);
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
        key.withTransition ? 1 : 0);
    return S_OK;
}
