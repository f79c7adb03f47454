// The page's control texts applied to every view's native controls, and the text tables that
// come with them.
#include "app/control_texts.h"
#include "app/main_dialog.h"
#include "devices/control_dlg.h"
#include "dialogs/props_dlg.h"
#include "scenes/video_dlg.h"

void CHaldorDlg::ApplyControlTexts() {
    if (m_hWnd == nullptr) {
        return;
    }
    std::map<CString, CString> menuAddTexts;
    std::map<CString, CString> settingsTexts;
    ControlTextTargets targets;
    targets.menuAdd.push_back({nullptr, nullptr, &menuAddTexts});
    targets.settings.push_back({nullptr, nullptr, &settingsTexts});
    for (const std::unique_ptr<CHaldorView>& view : m_views) {
        if (CPropsDlg* panel = view->m_scenePanel.get()) {
            targets.props.push_back({&panel->m_toolTipControls, &panel->m_toolTip, nullptr});
        }
        if (view->m_videoDlg) {
            if (CControlDlg* controls = view->m_videoDlg->m_controlDlg.get()) {
                targets.controls.push_back(
                    {&controls->m_toolTipControls, &controls->m_toolTip, nullptr});
            }
        }
    }
    if (!ApplyControlTextDocument(m_tooltipsText, targets)) {
        return;
    }
    for (const std::unique_ptr<CHaldorView>& view : m_views) {
        view->m_addSourceMenuTexts = menuAddTexts;
    }
    m_resourcePaths = std::move(settingsTexts);
    // Pages and pictures are found through "respath", which must always be there.
    m_resourcePaths.try_emplace(u"respath");
}
