#include "htmlui/html_dialog_new_window.h"

#include <memory>
#include <new>
#include <utility>

#include "common/util/text_helpers.h"
#include "htmlui/apply_html_window_params.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/html_window_params.h"
#include "platform/text/bstr.h"
#include "platform/ui/shell_execute.h"

namespace {

constexpr DWORD kPopupRuleFlag = 0x20000;
constexpr DWORD kNoOwnerFlag = 0x100;
constexpr DWORD kChildWindowFlag = 0x40;

bool IsOverlayWindowName(const CString& name) {
    return name == u"overlay" || name == u"overlaym" || name.Find(u"layer_") == 0 ||
           name.Find(u"layerm_") == 0 || name.Find(u"tovrel_") == 0;
}

// Opens `url` in the desktop's browser when it is a web address; never anything else.
void OpenInDesktopBrowser(CControlHtmlDlg& dialog, const CString& url, INT showCommand) {
    if (IsWebAddress(url)) {
        ShellExecuteW(dialog.m_hWnd, u"open", url.GetString(), nullptr, nullptr, showCommand);
    }
}

}  // namespace

bool IsWebAddress(const CString& url) {
    return StartsWithNoCase(url.GetString(), u"http://") ||
           StartsWithNoCase(url.GetString(), u"https://");
}

HRESULT OpenPageWindow(CControlHtmlDlg& dialog, const CString& url, ICefBrowser* newBrowser,
                       const CString& windowName, const CString& openerFrame) {
    if (url.IsEmpty() || newBrowser == nullptr || dialog.m_mainDialog == nullptr) {
        return S_FALSE;
    }
    if (IsOverlayWindowName(windowName)) {
        return OpenOverlayWindow(dialog, url, newBrowser, windowName);
    }
    CHtmlWindowParams params;
    const bool found = dialog.m_windowOptions.FindNewWindowParams(windowName, params);
    const bool popupRule = (found && (static_cast<DWORD>(params.flags) & kPopupRuleFlag) != 0) ||
                           windowName.IsEmpty() || windowName == u"_blank";
    if (popupRule && url != u"about:blank") {
        OpenInDesktopBrowser(dialog, url, found ? params.showCommand : 1);
        return S_FALSE;
    }
    // Nothing is prepared for a window that is refused: the component lets the browser go.
    if (found && params.noPopups != 0) {
        return S_FALSE;
    }

    ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
    if (HRESULT hr = CControlHtmlDlg::CHtmlUIEvent::CreateInstance(&request); FAILED(hr)) {
        return hr;
    }
    request->Code = kNamedPopupRequestCode;
    request->SetFrame(openerFrame.IsEmpty() ? nullptr : openerFrame.GetString(), 0);
    request->Text2 = SysAllocString(windowName.GetString());
    if (request->Text2 == nullptr) {
        return E_OUTOFMEMORY;
    }
    request->ChildDialog.reset(new (std::nothrow) CControlHtmlDlg(nullptr));
    if (!request->ChildDialog) {
        return E_OUTOFMEMORY;
    }
    CControlHtmlDlg& popup = *request->ChildDialog;
    popup.m_mainDialog = dialog.m_mainDialog;
    popup.m_windowOpener = &dialog;
    popup.m_windowOpenerFrame = openerFrame;
    popup.m_groupName = dialog.m_groupName;
    popup.m_trustLevel = dialog.m_trustLevel;
    popup.m_windowName = windowName;
    if (found) {
        ApplyHtmlWindowParams(popup, params);
    }
    popup.m_offscreen = (popup.m_mode & kHtmlDialogOffscreenFlag) != 0 ? TRUE : FALSE;
    if (HRESULT hr = popup.AttachBrowser(newBrowser); FAILED(hr)) {
        return hr;
    }
    return dialog.PostUIEvent(request.Get());
}

HRESULT ShowNamedPopup(CControlHtmlDlg& opener, CControlHtmlDlg::CHtmlUIEvent& request) {
    std::unique_ptr<CControlHtmlDlg> popup = std::move(request.ChildDialog);
    if (!popup) {
        return E_UNEXPECTED;
    }
    const CString name(request.Text2 != nullptr ? request.Text2 : u"");
    opener.m_namedWindows.erase(name);
    popup->m_viewIndex = opener.m_viewIndex;
    popup->m_isAutoDialog = FALSE;
    const DWORD flags = popup->m_mode;
    const bool ownerless = (flags & kNoOwnerFlag) != 0 && (flags & kChildWindowFlag) == 0;
    if (!popup->Create(kControlHtmlDlgTemplate, ownerless ? nullptr : &opener)) {
        return S_OK;
    }
    popup->ShowWindow(SW_SHOW);
    opener.m_namedWindows[name] = std::move(popup);
    return S_OK;
}

HRESULT CControlHtmlDlg::OnNewWindow(const CString& url, ICefBrowser* newBrowser,
                                     const CString& windowName, LONG /*ignored*/,
                                     const CString& openerFrame) {
    return OpenPageWindow(*this, url, newBrowser, windowName, openerFrame);
}
