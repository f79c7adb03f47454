// An item's settings, opened from the preview, the scene panel, a page or the item's own
// "OpenPropertiesDialog": whoever shows settings for this studio gets the item.
#include "app/enable_modeless_guard.h"
#include "app/main_dialog.h"
#include "common/util/text_escape.h"
#include "control/automation/haldor_proxy.h"
#include "devices/control_dlg.h"
#include "htmlui/control_html_dlg.h"
#include "items/video_item.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "scenes/fit_window_to_monitor.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "special/swf_header_reader.h"

namespace video_dlg_source_settings {

// "vpshowsrcprop": the page shows the settings itself.
constexpr DWORD kPageShowsSettings = 2;

// The file a file source plays: its source text before any extra data; empty for sources of
// other kinds.
CString SourceFilePath(const CVideoItem& item) {
    if (!item.source || item.source->type != SOURCE_KIND_MEDIA_FILE) {
        return CString();
    }
    CString path = item.source->item;
    const INT star = path.Find(u'*');
    if (star > 0) {
        path = path.Left(star);
    }
    return path;
}

// The movie's frame size for the settings page ("&width=%d&height=%d"); empty when the file is
// no movie whose header reads.
CString MovieSizeText(const CString& path) {
    RECT frame{};
    CString text;
    if (SUCCEEDED(ReadSwfFrameSize(path, &frame))) {
        text.Format(u"&width=%d&height=%d", SwfTwipsToPixels(frame.right - frame.left),
                    SwfTwipsToPixels(frame.bottom - frame.top));
    }
    return text;
}

// Moves `window` to the place FitWindowToMonitor gives it at (x, y), keeping its size, its
// activation and its place in the stacking order.
void PlaceSettingsWindow(CWnd& window, UINT flags, INT x, INT y) {
    RECT rect{};
    GetWindowRect(window.GetSafeHwnd(), &rect);
    const POINT corner = FitWindowToMonitor(rect, flags, x, y);
    SetWindowPos(window.GetSafeHwnd(), nullptr, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

}  // namespace video_dlg_source_settings

void CVideoDlg::ShowSourceSettings(CVideoItem* item, UINT flags, INT x, INT y, UINT callerLevel) {
    namespace local = video_dlg_source_settings;
    if (item == nullptr) {
        return;
    }
    if (m_owner->m_settings.m_viewport.showSourceProperties == local::kPageShowsSettings) {
        PostShowSourceSettings(*item);
        return;
    }
    if (CHaldorProxy* clients = m_owner->m_automationProxy) {
        clients->SetCurrentVideoItem(item);
        const HRESULT answer = clients->Fire_OnShowSourceSettings();
        clients->SetCurrentVideoItem(nullptr);
        if (FAILED(answer)) {
            return;
        }
    }

    const CString path = local::SourceFilePath(*item);
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (shift && !path.IsEmpty() && m_owner->m_settings.m_experimental.srcpropnewdlg != 0) {
        ShowSourceSettingsPage(*item, path, callerLevel);
        return;
    }

    CWnd* window = nullptr;
    if (m_propertyPage && m_propertyPage->GetSafeHwnd() != nullptr) {
        // A page that holds back a reset of its items is busy with them.
        if (m_propertyPage->m_resetPending) {
            return;
        }
        local::PlaceSettingsWindow(*m_propertyPage, flags, x, y);
        m_propertyPage->m_attachedItems[0].Attach(item);
        m_propertyPage->RunUpdateControls();
        window = m_propertyPage.get();
    } else if (m_controlDlg && m_controlDlg->GetSafeHwnd() != nullptr) {
        local::PlaceSettingsWindow(*m_controlDlg, flags, x, y);
        m_controlDlg->SetCurrentItem(item);
        window = m_controlDlg.get();
    }
    if (window != nullptr) {
        window->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(window->GetSafeHwnd());
    }
}

void CVideoDlg::ShowSourceSettingsPage(CVideoItem& item, const CString& path, UINT callerLevel) {
    namespace local = video_dlg_source_settings;
    const CHaldorDlg::HtmlPageAddress page =
        m_owner->ResolveHtmlPageUrl(u"videoitemshow", u"zorvicpropsshow.html");
    CString slashed = path;
    slashed.Replace(u"\\", u"/");
    CString fileAddress;
    fileAddress.Format(u"file:///%s", slashed.GetString());
    CString config;
    EscapeUrlText(fileAddress.GetString(), config);
    const CString size = local::MovieSizeText(path);
    CString address;
    CString base;
    if (page.address.Left(1) != u"<") {
        address.Format(u"%s?config=%s%s", page.address.GetString(), config.GetString(),
                       size.GetString());
        base = page.baseAddress;
    } else {
        address = page.address;
        base.Format(u"%s?config=%s%s", page.baseAddress.GetString(), config.GetString(),
                    size.GetString());
    }
    CHaldorView* const showing = item.FindShowingView();
    const INT viewNumber = showing != nullptr ? static_cast<INT>(showing->m_number) : -1;
    CControlHtmlDlg dialog(m_owner->GetViewUiTarget(viewNumber, nullptr));
    dialog.m_viewIndex = viewNumber;
    // The page shows the item's settings for whoever asked, with no more trust than theirs.
    dialog.m_trustCeiling = callerLevel;
    dialog.SetExtraConfiguration(page.extraConfiguration);
    dialog.m_attachedItems[0].Attach(&item);
    dialog.SetPage(address, base);
    {
        CEnableModelessGuard modelessDisabled(*m_owner);
        dialog.DoModal();
    }
    dialog.m_attachedItems[0].Detach();
}

void CVideoDlg::ShowSourceSettingsById(const WCHAR* id, UINT flags, INT x, INT y,
                                       UINT callerLevel) {
    CVideoPlaceConfig* scene = m_shownScene.Get();
    ComPtr<CVideoItem> item;
    if (scene != nullptr && id != nullptr) {
        scene->FindItemById(item, id, true);
    }
    ShowSourceSettings(item.Get(), flags, x, y, callerLevel);
}
