#include "htmlui/html_dialog_new_window.h"

#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "common/util/text_helpers.h"
#include "htmlui/apply_html_window_params.h"
#include "htmlui/html_dialog_window_flags.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/html_window_params.h"
#include "platform/text/bstr.h"
#include "platform/ui/shell_execute.h"

namespace {

// Whether `url` is an http or https address (scheme compared without case).
bool IsWebAddress(const CString& url) {
    return StartsWithNoCase(url.GetString(), u"http://") ||
           StartsWithNoCase(url.GetString(), u"https://");
}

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

// The request that has the opener's window thread make and show the popup.
HRESULT QueuePopup(CControlHtmlDlg& dialog, ICefBrowser* newBrowser, const CString& windowName,
                   const CString& openerFrame, std::optional<CHtmlWindowParams> params) {
    ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
    if (HRESULT hr = CControlHtmlDlg::CHtmlUIEvent::CreateInstance(&request); FAILED(hr)) {
        return hr;
    }
    try {
        request->Code = kNamedPopupRequestCode;
        request->SetFrame(openerFrame.IsEmpty() ? nullptr : openerFrame.GetString(), 0);
        request->Text2 =
            SysAllocStringLen(windowName.GetString(), static_cast<UINT>(windowName.GetLength()));
        if (request->Text2 == nullptr) {
            return E_OUTOFMEMORY;
        }
        request->NewBrowser = newBrowser;
        request->WindowParams = std::move(params);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return dialog.PostUIEvent(request.Get());
}

}  // namespace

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
    const bool popupRule =
        (found && (static_cast<DWORD>(params.flags) & kHtmlDialogPopupRuleFlag) != 0) ||
        windowName.IsEmpty() || windowName == u"_blank";
    if (popupRule && url != u"about:blank") {
        OpenInDesktopBrowser(dialog, url, found ? params.showCommand : 1);
        return S_FALSE;
    }
    // Nothing is prepared for a window that is refused: the component lets the browser go.
    if (found && params.noPopups != 0) {
        return S_FALSE;
    }
    // Held by the request, the browser counts as adopted.
    return QueuePopup(dialog, newBrowser, windowName, openerFrame,
                      found ? std::optional<CHtmlWindowParams>(params) : std::nullopt);
}

HRESULT ShowNamedPopup(CControlHtmlDlg& opener, CControlHtmlDlg::CHtmlUIEvent& request) {
    const ComPtr<ICefBrowser> browser = std::move(request.NewBrowser);
    if (!browser) {
        return E_UNEXPECTED;
    }
    const CString name(request.Text2 != nullptr ? request.Text2 : u"");
    // A window of that name that is in use stays; the new one's browser goes with the request.
    if (const HRESULT hr = opener.ReleaseNamedWindow(name); FAILED(hr)) {
        return hr;
    }

    std::unique_ptr<CControlHtmlDlg> popup(new (std::nothrow) CControlHtmlDlg(nullptr));
    if (!popup) {
        return E_OUTOFMEMORY;
    }
    popup->m_mainDialog = opener.m_mainDialog;
    popup->m_viewIndex = opener.m_viewIndex;
    popup->m_windowOpener = &opener;
    popup->m_windowOpenerFrame = request.FrameName != nullptr ? request.FrameName : u"";
    popup->TakeTrustFrom(opener, request.CallerLevel);
    popup->m_windowName = name;
    popup->m_isAutoDialog = FALSE;
    if (request.WindowParams) {
        ApplyHtmlWindowParams(*popup, *request.WindowParams);
    }
    popup->m_offscreen = (popup->m_mode & kHtmlDialogOffscreenFlag) != 0 ? TRUE : FALSE;
    if (HRESULT hr = popup->AttachBrowser(browser.Get()); FAILED(hr)) {
        return hr;
    }
    const DWORD flags = popup->m_mode;
    const bool ownerless =
        (flags & kHtmlDialogNoOwnerFlag) != 0 && (flags & kHtmlDialogChildWindowFlag) == 0;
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
