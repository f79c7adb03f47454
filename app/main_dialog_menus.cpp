// The menu bar's resolution, frame-rate and transition menus follow the settings: the entry that
// matches is checked, or the custom entry, which then shows the present value. A hosted dialog
// has no menu bar; its output size is still kept even, as the encoders need.
#include <algorithm>
#include <vector>

#include "app/haldor_dialog_templates.h"
#include "app/main_dialog.h"
#include "app/transition_caption.h"
#include "dialogs/props_dlg.h"
#include "platform/ui/menus.h"
#include "scenes/video_dlg.h"

namespace {

DWORD RoundUpToEven(DWORD value) {
    return (value + 1) & ~DWORD{1};
}

// Checks `chosen` among `commands` (a command id of 0 is no entry of the menu).
void CheckOnly(HMENU menu, const std::vector<INT>& commands, UINT chosen) {
    for (const INT command : commands) {
        CheckMenuItem(menu, static_cast<UINT>(command),
                      static_cast<UINT>(command) == chosen ? MF_CHECKED : MF_UNCHECKED);
    }
}

void ShowCustomEntry(HMENU menu, UINT command, const CString& text, bool chosen) {
    ModifyMenuW(menu, command, MF_BYCOMMAND | MF_STRING, command, text.GetString());
    CheckMenuItem(menu, command, chosen ? MF_CHECKED : MF_UNCHECKED);
}

HMENU ViewSubmenu(HMENU menuBar, int position) {
    return GetSubMenu(GetSubMenu(menuBar, kViewMenuPosition), position);
}

}  // namespace

HMENU CHaldorDlg::GetResolutionMenu() const {
    return ViewSubmenu(m_menuBar, kResolutionMenuPosition);
}

HMENU CHaldorDlg::GetFrameRateMenu() const {
    return ViewSubmenu(m_menuBar, kFrameRateMenuPosition);
}

HMENU CHaldorDlg::GetTransitionMenu() const {
    return ViewSubmenu(m_menuBar, kTransitionMenuPosition);
}

void CHaldorDlg::UpdateResolutionMenu() {
    m_settings.m_outputWidth = RoundUpToEven(m_settings.m_outputWidth);
    m_settings.m_outputHeight = RoundUpToEven(m_settings.m_outputHeight);
    if (m_hostedMode) {
        return;
    }
    const HMENU menu = GetResolutionMenu();
    UINT chosen = kCustomResolutionCommand;
    std::vector<INT> commands;
    for (const CHaldorDataRes& entry : m_dataFile.resolution) {
        commands.push_back(entry.command_id);
        if (static_cast<DWORD>(entry.width) == m_settings.m_outputWidth &&
            static_cast<DWORD>(entry.height) == m_settings.m_outputHeight) {
            chosen = static_cast<UINT>(entry.command_id);
        }
    }
    CheckOnly(menu, commands, chosen);
    const bool custom = chosen == kCustomResolutionCommand;
    if (custom) {
        m_settings.m_customWidth = m_settings.m_outputWidth;
        m_settings.m_customHeight = m_settings.m_outputHeight;
    }
    CString text;
    text.Format(u"Custom (%dx%d) ...", static_cast<int>(m_settings.m_customWidth),
                static_cast<int>(m_settings.m_customHeight));
    ShowCustomEntry(menu, kCustomResolutionCommand, text, custom);
}

void CHaldorDlg::UpdateFpsMenu() {
    if (m_hostedMode) {
        return;
    }
    const HMENU menu = GetFrameRateMenu();
    UINT chosen = kCustomFrameRateCommand;
    std::vector<INT> commands;
    for (const CHaldorDataFps& entry : m_dataFile.framerate) {
        commands.push_back(entry.command_id);
        if (entry.frametime == m_settings.m_frameTime) {
            chosen = static_cast<UINT>(entry.command_id);
        }
    }
    CheckOnly(menu, commands, chosen);
    const bool custom = chosen == kCustomFrameRateCommand;
    if (custom) {
        m_settings.m_customFrameTime = m_settings.m_frameTime;
    }
    const float framesPerSecond = 10000000.0f / static_cast<float>(m_settings.m_customFrameTime);
    CString text;
    text.Format(u"Custom (%.2f fps) ...", static_cast<double>(framesPerSecond));
    ShowCustomEntry(menu, kCustomFrameRateCommand, text, custom);
}

void CHaldorDlg::UpdateTransitionMenu() {
    if (m_hWnd == nullptr) {
        return;
    }
    const CString caption = TransitionCaption(m_settings, m_transitionsList);
    for (const auto& view : m_views) {
        CPropsDlg* panel = view && view->m_videoDlg ? view->m_videoDlg->m_scenePanel : nullptr;
        if (panel == nullptr) {
            continue;
        }
        panel->m_transitionLabel = caption;
        panel->m_favouriteChecked = m_settings.m_transitionFavourite;
        panel->m_notFavourite = m_settings.m_transitionFavourite == 0;
    }
    if (m_hostedMode) {
        return;
    }
    const HMENU menu = GetTransitionMenu();
    UINT chosen = kNoTransitionCommand;
    std::vector<INT> commands{static_cast<INT>(kNoTransitionCommand)};
    for (const auto& [id, effect] : m_transitionsList.entries) {
        commands.push_back(effect.command_id);
        if (id == m_settings.m_currentTransition) {
            chosen = static_cast<UINT>(effect.command_id);
        }
    }
    CheckOnly(menu, commands, chosen);
}
