// Dropped files for a view's windows. Where the program runs with more trust than the file
// manager, the system keeps the file manager's drop messages from its windows unless each
// window lets them through; a system without that filter delivers them anyway.
#include <vector>

#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "engines/browser/browser_component.h"
#include "htmlui/control_html_dlg.h"
#include "platform/module/modules.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

// The message that carries the dropped files' data across processes, and MSGFLT_ALLOW.
constexpr UINT kCopyGlobalDataMessage = 0x0049;
constexpr DWORD kAllowMessage = 1;
using ChangeWindowMessageFilterExFunction = BOOL (*)(HWND window, UINT message, DWORD action,
                                                     void* status);

// The preview window, the scene panel's source list and the bottom panel's browser window.
std::vector<HWND> DropTargets(const CHaldorView& view) {
    std::vector<HWND> windows{view.m_videoDlg->m_hWnd,
                              ::GetDlgItem(view.m_scenePanel->m_hWnd, props_dlg_ids::kSourceList)};
    CControlHtmlDlg* panel = view.m_htmlPanel.get();
    HWND browserWindow = nullptr;
    if (panel != nullptr && panel->m_hWnd != nullptr && panel->Browser() != nullptr &&
        SUCCEEDED(panel->Browser()->GetWindowHandle(&browserWindow)) && browserWindow != nullptr) {
        windows.push_back(browserWindow);
    }
    return windows;
}

}  // namespace

void CHaldorDlg::AllowDroppedFiles(CHaldorView& view) {
    const HMODULE user32 = LoadLibraryW(u"User32.dll");
    if (user32 == nullptr) {
        return;
    }
    const auto allow = reinterpret_cast<ChangeWindowMessageFilterExFunction>(
        GetProcAddress(user32, "ChangeWindowMessageFilterEx"));
    if (allow != nullptr) {
        for (const HWND window : DropTargets(view)) {
            allow(window, WM_DROPFILES, kAllowMessage, nullptr);
            allow(window, kCopyGlobalDataMessage, kAllowMessage, nullptr);
        }
    }
    FreeLibrary(user32);
}
