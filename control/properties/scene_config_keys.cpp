#include "control/properties/scene_config_keys.h"

#include <new>
#include <string>

#include "app/main_dialog.h"
#include "common/xml/serialize_node.h"
#include "control/commands/presentation_file_access.h"
#include "control/properties/key_argument.h"
#include "platform/text/convert.h"
#include "scenes/haldor_view.h"
#include "scenes/presentation_file.h"
#include "scenes/scene_config.h"
#include "scenes/scene_replacement.h"
#include "scenes/video_thread.h"

namespace scene_config_keys {

bool SameRef(const SceneRef& a, const SceneRef& b) {
    return a.number == b.number && (a.number != SceneRef::kById || a.id == b.id);
}

// The scene as a "placement" document; with `statistics` its render counters go with it.
HRESULT ReadScene(CHaldorDlg& dialog, PropertyCall& call, bool statistics) {
    SceneRef ref;
    if (const HRESULT hr =
            dialog.presentation.ParseSceneRef(ref, KeyArgument(call.key).GetString());
        FAILED(hr)) {
        return hr;
    }
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        if (SameRef(view->m_currentSceneRef, ref)) {
            dialog.SaveViewSourceStates(static_cast<UINT>(view->m_number), statistics ? 1 : 0);
        }
    }
    ComPtr<CVideoPlaceConfig> scene;
    if (FAILED(dialog.presentation.GetScene(scene, ref)) || !scene) {
        return E_INVALIDARG;
    }
    if (statistics && dialog.m_videoThread) {
        CAutoLock lock(&dialog.m_renderLock);
        scene->FramesRendered = dialog.m_videoThread->m_framesRendered;
        scene->FramesPresented = dialog.m_videoThread->m_framesPresented;
    }
    try {
        std::string utf8;
        const HRESULT hr = CXMLSerializeNode::WriteDocumentText(
            u"placement", 0,
            [&scene, statistics](CXMLSerializeNode& placement) {
                if (statistics) {
                    placement.options[u"stats"] = CString();
                }
                return scene->ExchangeXml(placement);
            },
            utf8);
        if (SUCCEEDED(hr)) {
            call.value = CString(Utf8ToUtf16(utf8));
        }
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace scene_config_keys

HRESULT WholePresentationKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (!call.read) {
        // What loading gave: a presentation that did not load is no success. A file is read only
        // where the caller's level reaches it, as for the "loadpresets" command.
        return LoadPresentationAtLevel(dialog, call.value, call.level);
    }
    dialog.SaveAllViewSourceStates();
    dialog.RouteAllDeviceCrossbars();
    if (!dialog.m_views.empty()) {
        dialog.presentation.cur = dialog.m_views[0]->m_currentSceneRef.number;
    }
    return WritePresentationText(dialog.presentation, call.value,
                                 static_cast<int>(dialog.m_settings.m_experimental.presformat));
}

HRESULT SceneConfigurationKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        return scene_config_keys::ReadScene(dialog, call, false);
    }
    SceneRef ref;
    if (const HRESULT hr =
            dialog.presentation.ParseSceneRef(ref, KeyArgument(call.key).GetString());
        FAILED(hr)) {
        return hr;
    }
    return ReplaceSceneConfiguration(dialog, ref, call.value, call.sceneChange);
}

HRESULT SceneStatisticsKey(CHaldorDlg& dialog, PropertyCall& call) {
    return scene_config_keys::ReadScene(dialog, call, true);
}

HRESULT ValidateAllScenesKey(CHaldorDlg& dialog, PropertyCall&) {
    return RenewDuplicateItemIds(dialog.presentation);
}

HRESULT ValidateSceneKey(CHaldorDlg& dialog, PropertyCall& call) {
    ComPtr<CVideoPlaceConfig> scene;
    if (const HRESULT hr =
            dialog.presentation.GetSceneByRef(scene, KeyArgument(call.key).GetString());
        FAILED(hr)) {
        return hr;
    }
    if (!scene) {
        return E_INVALIDARG;
    }
    return RenewCollidingItemIds(dialog.presentation, *scene);
}
