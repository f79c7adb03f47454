// Help and the views' scene panels.
#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "platform/module/executable_folder.h"
#include "platform/ui/shell_execute.h"
#include "platform/ui/window_position.h"
#include "scenes/haldor_view.h"

void CHaldorDlg::ShowHelp() {
    // Quoted, so that a program folder with blanks stays one path.
    CString path;
    path.Format(u"\"%s\\Haldor\\Haldor.pdf\"", GetExecutableFolder());
    // Without a reader for the guide there is nothing more to do, so the answer is not looked at.
    ShellExecuteW(m_hWnd, u"open", path.GetString(), nullptr, nullptr, SW_SHOWNORMAL);
}

INT CHaldorDlg::RefreshAllPropsPanels() {
    for (const std::unique_ptr<CHaldorView>& view : m_views) {
        if (view->m_scenePanel) {
            view->m_scenePanel->RefreshSceneButtons(TRUE);
        }
    }
    return 0;
}
