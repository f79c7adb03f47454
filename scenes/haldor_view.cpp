#include "scenes/haldor_view.h"

#include "app/main_dialog.h"
#include "app/preview_dlg.h"
#include "common/util/text_escape.h"
#include "dialogs/props_dlg.h"
#include "htmlui/control_html_dlg.h"
#include "scenes/video_dlg.h"
#include "scenes/view_transition.h"

CHaldorView::CHaldorView()
    : m_videoDlg(std::make_unique<CVideoDlg>(nullptr, this)),
      m_transition(std::make_unique<CViewTransition>(this, nullptr)),
      m_scenePanel(std::make_unique<CPropsDlg>()),
      m_htmlPanel(std::make_unique<CControlHtmlDlg>()),
      m_previewDialog(std::make_unique<CHaldorPreviewDlg>()) {
    m_scenePanel->m_view = this;
    m_videoDlg->m_scenePanel = m_scenePanel.get();
    m_videoDlg->m_viewHtmlWindow = m_htmlPanel.get();
}

// The panels are known to the preview window, so they go first. The transition holds a use of
// the old scene and the window one of the shown scene; both go before the view's own reference.
CHaldorView::~CHaldorView() {
    m_htmlPanel.reset();
    m_scenePanel.reset();
    if (m_videoDlg) {
        m_videoDlg->m_scenePanel = nullptr;
        m_videoDlg->m_viewHtmlWindow = nullptr;
    }
    m_videoDlg.reset();
    m_previewDialog.reset();
    m_transition.reset();
}

void CHaldorView::Bind(CHaldorDlg* owner, INT number) {
    m_owner = owner;
    m_number = number;
    m_secondary = number != 0 ? 1 : 0;
    if (m_htmlPanel) {
        m_htmlPanel->m_mainDialog = owner;
        m_htmlPanel->m_viewIndex = number;
    }
    if (m_videoDlg) {
        m_videoDlg->m_owner = owner;
    }
    if (m_transition) {
        m_transition->m_owner = owner;
    }
    if (m_previewDialog) {
        m_previewDialog->m_owner = owner;
    }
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
    if (!m_videoDlg) {
        return S_OK;
    }
    m_videoDlg->PostSourcesListUpdate();
    m_videoDlg->PostSourcesListHighlight();
    return m_videoDlg->PostSourcesListSelect();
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
