#include "scenes/haldor_view.h"

#include "app/main_dialog.h"
#include "common/util/text_escape.h"
#include "scenes/video_dlg.h"
#include "scenes/view_transition.h"

CHaldorView::CHaldorView() = default;

// The transition holds a use of the old scene and the window one of the shown scene; both go
// before the view's own reference.
CHaldorView::~CHaldorView() {
    m_transition.reset();
    m_videoDlg.reset();
}

bool CHaldorView::ShowsScene(const CVideoPlaceConfig& scene) const {
    const CVideoPlaceConfig* shown = ShownScene();
    return shown != nullptr && (shown == &scene || shown->FindSceneSourceItemFor(scene) != nullptr);
}

HRESULT CHaldorView::OnItemChanged(const WCHAR* event, const WCHAR* argument) {
    if (m_eventHandlers.HasHandlers(u"")) {
        CString eventText;
        CString argumentText;
        EscapeScriptString(eventText, event);
        EscapeScriptString(argumentText, argument);
        CString script;
        script.Format(u"OnEvent('%s', '%s', '');", eventText.GetString(), argumentText.GetString());
        m_eventHandlers.RunScript(script, u"");
    }
    if (m_videoDlg) {
        m_videoDlg->RefreshSourceList();
    }
    return S_OK;
}

CVideoPlaceConfig* CHaldorView::ShownScene() const {
    return m_videoDlg != nullptr ? m_videoDlg->m_shownScene.Get() : nullptr;
}

HRESULT CHaldorView::GetScene(ComPtr<CVideoPlaceConfig>& scene, bool create) {
    if (m_owner == nullptr) {
        scene.Reset();
        return E_UNEXPECTED;
    }
    return m_owner->presentation.GetScene(scene, m_currentSceneRef, create);
}

HWND CHaldorView::GetHostWindow() const {
    return m_number != 0 ? m_previewDialogWindow : m_hostWindow;
}
