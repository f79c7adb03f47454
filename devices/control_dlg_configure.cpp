// The control dialog's Configure button: the configuration of the item's source.
#include "app/main_dialog.h"
#include "app/source_device_graph.h"
#include "devices/control_dlg.h"
#include "devices/source_configuration_pages.h"
#include "items/item_properties.h"
#include "items/reconnect_source_graph.h"
#include "items/video_item.h"
#include "platform/mfc/menu.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/menus.h"
#include "scenes/video_dlg.h"
#include "sources/video_source.h"

namespace control_dlg_configure {

constexpr SourceKind kScreenKind = 5;
constexpr SourceKind kFlashKind = 6;

// Capture device, screen, ActiveX or Flash, output viewer.
bool HasConfiguration(SourceKind kind) {
    return kind == 2 || kind == kScreenKind || kind == kFlashKind || kind == 13;
}

}  // namespace control_dlg_configure

void CControlDlg::ShowConfigureButton(const CVideoSource& source) {
    using control_dlg_configure::kFlashKind;
    if (source.type == kFlashKind) {
        // A movie names its own configuration; no source here carries a movie control, so the
        // button stays off for this kind.
        m_configure.SetWindowText(u"Configure Flash");
        m_configure.EnableWindow(FALSE);
        return;
    }
    m_configure.SetWindowText(u"Configure\nDS Device");
    m_configure.EnableWindow(control_dlg_configure::HasConfiguration(source.type) ? TRUE : FALSE);
}

void CControlDlg::OnConfigure() {
    CVideoSource* source = m_item->source.Get();
    CHaldorDlg* mainDialog = m_owner != nullptr ? m_owner->m_owner : nullptr;
    if (source == nullptr || source->type == control_dlg_configure::kFlashKind) {
        return;
    }
    const HWND mainWindow = mainDialog != nullptr ? mainDialog->GetSafeHwnd() : nullptr;
    if (source->type == control_dlg_configure::kScreenKind) {
        if (source->graphObject) {
            source->graphObject->ShowPropertyPage(u"Live:VideoSource", mainWindow, 0);
        }
        return;
    }
    const ComPtr<IJXMediaGraph> graph = SourceDeviceGraph(mainDialog, *source);
    if (!graph) {
        return;
    }
    const bool shiftDown = GetKeyState(VK_SHIFT) < 0;
    const std::vector<ConfigurationPage> pages = ListConfigurationPages(*graph, shiftDown);
    if (pages.empty()) {
        return;
    }
    CMenu menu;
    menu.CreatePopupMenu();
    for (const ConfigurationPage& page : pages) {
        menu.AppendMenu(MF_STRING, page.id, page.caption);
    }
    RECT button{};
    m_configure.GetWindowRect(&button);
    m_pinned = 1;
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(
        TPM_RETURNCMD, button.left, button.bottom, CWnd::FromHandle(mainWindow)));
    m_pinned = 0;
    const ConfigurationPage* page = FindConfigurationPage(chosen);
    if (page == nullptr) {
        return;
    }
    // The page runs its own message loop: the item must outlive it even if the dialog lets go.
    const ComPtr<CVideoItem> item = m_item;
    const HRESULT shown = ReconnectSourceGraph(graph.Get(), page->key, mainWindow, 0);
    if (shown == VFW_E_CANNOT_CONNECT) {
        UpdatePositionSlider();
    }
    SetItemProperty(item.Get(), shown == VFW_E_CANNOT_CONNECT ? u"reconnect" : u"noreconnect", u"",
                    kControlDlgOrigin);
    if (mainDialog != nullptr) {
        mainDialog->UpdateSceneConfig();
    }
}
