#include "htmlui/control_html_dlg.h"

#include <algorithm>
#include <new>
#include <optional>

#include "app/enable_modeless_guard.h"
#include "app/main_dialog.h"
#include "app/serve_html_resource.h"
#include "common/util/debug_log.h"
#include "htmlui/design_dpi.h"
#include "htmlui/html_dialog_browser_configuration.h"
#include "htmlui/html_dialog_function_names.h"
#include "htmlui/html_dialog_opener_scripts.h"
#include "htmlui/html_dialog_window_flags.h"
#include "htmlui/html_page_address.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/wait_with_message_pump.h"
#include "platform/controls/common_notifications.h"
#include "platform/controls/icons.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/mfc/message_map.h"
#include "platform/module/executable_folder.h"
#include "platform/picture/mul_div.h"
#include "platform/text/bstr.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_position.h"
#include "special/control_html_dlg_hook.h"

namespace {

// How long a modal dialog waits for its page when it names no time.
constexpr DWORD kDefaultModalLoadTimeoutMs = 1000;
// The longest a modal dialog's creation waits for its page, whatever time the page's options
// name: a time of -1 would otherwise hang the window's creation on a page that never loads.
constexpr DWORD kLongestModalLoadTimeoutMs = 60000;

}  // namespace

BEGIN_MESSAGE_MAP(CControlHtmlDlg, CCefDialog)
ON_WM_CLOSE()
ON_WM_TIMER()
ON_WM_GETMINMAXINFO()
ON_WM_MOVE()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_CTLCOLOR()
ON_MESSAGE(kHtmlDialogUIEventMessage, &CControlHtmlDlg::OnUIEventMessage)
ON_MESSAGE(WM_NCPAINT, &CControlHtmlDlg::OnNcPaintMessage)
ON_MESSAGE(WM_NCACTIVATE, &CControlHtmlDlg::OnNcActivateMessage)
END_MESSAGE_MAP()

CControlHtmlDlg::CControlHtmlDlg(CWnd* parent)
    : CCefDialog(kControlHtmlDlgTemplate, parent),
      CUIEventHandler(kHtmlDialogUIEventMessage),
      m_pageLoaded(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_eyedropperHook(std::make_unique<CControlHtmlDlgHook>()) {
    if (m_pageLoaded == nullptr) {
        throw std::bad_alloc();
    }
    // Page sizes are given in 96-DPI units, so the border's minimum is too.
    m_border.m_scaleMinimumByDpi = TRUE;
}

CControlHtmlDlg::~CControlHtmlDlg() {
    // No download thread may answer through a dialog that is going.
    m_webContentDownloads.StopAll();
    ReturnToMainDialog();
    DetachVideoItems();
    m_destroyed = true;
    // Also lets go of a browser whose window went with its parent's.
    CControlHtmlDlg::DestroyWindow();
    CloseHandle(m_pageLoaded);
    if (m_dialogIcon != nullptr) {
        DestroyIcon(m_dialogIcon);
    }
    if (m_dialogBrush != nullptr) {
        DeleteObject(m_dialogBrush);
    }
}

HBRUSH CControlHtmlDlg::OnCtlColor(CDC* dc, CWnd* window, UINT controlType) {
    if (controlType != CTLCOLOR_DLG) {
        return CCefDialog::OnCtlColor(dc, window, controlType);
    }
    if (m_dialogBrush == nullptr) {
        m_dialogBrush = CreateSolidBrush(m_backgroundColour);
    }
    return m_dialogBrush;
}

void CControlHtmlDlg::TakeTrustFrom(const CControlHtmlDlg& opener, UINT callerLevel) {
    m_groupName = opener.m_groupName;
    m_trustLevel = opener.m_trustLevel;
    m_trustCeiling = std::min(opener.m_trustCeiling, callerLevel);
}

CWnd* CControlHtmlDlg::ViewUiTarget() {
    if (m_mainDialog == nullptr) {
        return this;
    }
    CHaldorView* view = nullptr;
    return m_mainDialog->GetViewUiTarget(
        m_mainDialog->GetViewRef(view, m_viewIndex) ? m_viewIndex : 0, this);
}

void CControlHtmlDlg::ReturnToMainDialog() {
    if (m_mainDialog == nullptr) {
        return;
    }
    if (const ComPtr<CZorvicScriptDllCtx> sink = m_eventSink.Current()) {
        m_mainDialog->m_eventHandlers.RemoveSink(sink.Get());
    }
    // Only the views this dialog borrowed go back; the main dialog checks that.
    const INT viewCount = static_cast<INT>(m_mainDialog->m_views.size());
    for (INT index = 0; index < viewCount; ++index) {
        m_mainDialog->DetachViewFromHtmlDialog(index, this);
    }
}

void CControlHtmlDlg::SetPage(const CString& address, const CString& baseUrl) {
    const bool standsAlone =
        address.IsEmpty() || IsMarkupPage(address) || IsAbsolutePageAddress(address);
    m_page = standsAlone ? address : PageInFolder(CString(GetExecutableFolder()), address);
    m_baseUrl = baseUrl;
}

HRESULT CControlHtmlDlg::NavigateAndWait(DWORD milliseconds) {
    ResetEvent(m_pageLoaded);
    HRESULT hr = E_UNEXPECTED;
    if (m_page.IsEmpty()) {
        hr = E_UNEXPECTED;
    } else if (IsMarkupPage(m_page)) {
        const ComPtr<ICefBrowser> browser(Browser());
        const CString address = m_baseUrl.IsEmpty() ? CString(kLoopbackPageAddress) : m_baseUrl;
        hr = browser ? browser->LoadString(BstrCopy(address).Get(), BstrCopy(m_page).Get())
                     : E_NOTIMPL;
    } else {
        hr = Navigate(m_page);
    }
    if (FAILED(hr)) {
        // Nobody waits for a load that never started.
        SetEvent(m_pageLoaded);
        return hr;
    }
    if (milliseconds != 0) {
        const DispatchingScope waiting(*this);
        WaitWithMessagePump(m_pageLoaded, milliseconds);
    }
    return S_OK;
}

INT_PTR CControlHtmlDlg::DoModal() {
    m_modal = TRUE;
    INT_PTR result = -1;
    {
        std::optional<CEnableModelessGuard> modeless;
        if (m_mainDialog != nullptr) {
            modeless.emplace(*m_mainDialog);
        }
        result = CCefDialog::DoModal();
    }
    m_modal = FALSE;
    return result;
}

BOOL CControlHtmlDlg::DestroyWindow() {
    if (m_trackPlacement && m_hWnd != nullptr) {
        CaptureTrackedPlacement();
    }
    // Plug-ins still holding the page's context find it cut off from the browser.
    m_eventSink.Detach();
    // The page may still call until the browser is let go: from here on it cannot start the
    // eyedropper again.
    m_eyedropperHook->DetachWindow();
    return CCefDialog::DestroyWindow();
}

HRESULT CControlHtmlDlg::GetBrowserConfiguration(CString& configuration) {
    configuration = HtmlDialogBrowserConfiguration(configuration, m_extraConfiguration, m_mode,
                                                   m_backgroundColour);
    return S_OK;
}

HRESULT CControlHtmlDlg::GetFunctionNames(CString& names) {
    names = HtmlDialogFunctionNames();
    return S_OK;
}

HRESULT CControlHtmlDlg::OnLoadStart(const CString& url) {
    // Plug-in callbacks of the previous page end with its context.
    m_eventSink.StartPage();
    TellOpener(OpenerLoadStartScript(url.GetString()));
    CCefDialog::OnLoadStart(url);
    return S_OK;
}

HRESULT CControlHtmlDlg::OnLoadEnd(const CString& url, LONG status) {
    SetEvent(m_pageLoaded);
    TellOpener(OpenerLoadEndScript(url.GetString(), status));
    if (!m_loadEndScript.IsEmpty()) {
        ExecuteScript(m_loadEndScript.GetString());
    }
    return S_OK;
}

HRESULT CControlHtmlDlg::OnLoadError(const CString& url, LONG code, const CString& failedUrl,
                                     const CString& errorText) {
    WriteDebugLogF(u"html dialog OnLoadError, Url: %s, code: %d, furl: %s, err: %s\n",
                   url.GetString(), static_cast<int>(code), failedUrl.GetString(),
                   errorText.GetString());
    SetEvent(m_pageLoaded);
    return S_OK;
}

HRESULT CControlHtmlDlg::OnTitleChange(const CString& title) {
    TellOpener(OpenerTitleChangeScript(title.GetString()));
    return S_OK;
}

HRESULT CControlHtmlDlg::OnBeforeNavigation(const CString& url) {
    TellOpener(OpenerBeforeNavigationScript(url.GetString()));
    return S_OK;
}

HRESULT CControlHtmlDlg::OnResourceRequest(const CString& url, CString& mimeType,
                                           CString& content) {
    if (m_mainDialog == nullptr) {
        return E_FAIL;
    }
    return ServeHtmlResourceText(*m_mainDialog, url, std::min(m_trustLevel, m_trustCeiling),
                                 mimeType, content);
}

void CControlHtmlDlg::TellOpener(const CString& script) {
    if (m_opener == nullptr) {
        return;
    }
    const BSTR requestFrame = m_openerRequest ? m_openerRequest->FrameName : nullptr;
    const CString frame = requestFrame != nullptr ? CString(requestFrame) : CString();
    m_opener->ExecuteScriptInFrame(script.GetString(), frame.GetString());
}

HRESULT CControlHtmlDlg::AddressUIEvent(CHtmlUIEvent* event) {
    if (m_destroyed) {
        return E_FAIL;
    }
    if (event == nullptr) {
        return E_POINTER;
    }
    event->Dialog = this;
    return S_OK;
}

HRESULT CControlHtmlDlg::PostUIEvent(CHtmlUIEvent* event) {
    const HRESULT hr = AddressUIEvent(event);
    return FAILED(hr) ? hr : CUIEventHandler::PostUIEvent(event);
}

HRESULT CControlHtmlDlg::SendUIEvent(CHtmlUIEvent* event) {
    const HRESULT hr = AddressUIEvent(event);
    if (FAILED(hr)) {
        return hr;
    }
    // On the window thread the wait runs the event itself, and any other message meanwhile.
    const DispatchingScope waiting(*this);
    return CUIEventHandler::SendUIEvent(event);
}

LRESULT CControlHtmlDlg::OnUIEventMessage(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    const DispatchingScope draining(*this);
    RunQueuedEvents(m_stopDraining);
    return 0;
}

CString CControlHtmlDlg::DialogResult() const {
    CAutoLock lock(&m_resultLock);
    return m_dialogResult;
}

void CControlHtmlDlg::SetDialogResult(const CString& result) {
    CAutoLock lock(&m_resultLock);
    m_dialogResult = result;
}

void CControlHtmlDlg::PreSubclassWindow() {
    BindWindow(m_hWnd);
    if (m_mode != 0) {
        const HtmlDialogStyleChange change = HtmlDialogStyleChangeForFlags(m_mode);
        ModifyStyle(change.removeStyle, change.addStyle);
        ModifyStyleEx(change.removeExStyle, change.addExStyle);
    }
    CCefDialog::PreSubclassWindow();
}

void CControlHtmlDlg::PostNcDestroy() {
    UnbindWindow();
    // Also for a window that went with its parent, whose page is still attached.
    m_eyedropperHook->DetachWindow();
    m_deviceChangeFrames.EndRegistration();
    CCefDialog::PostNcDestroy();
}

BOOL CControlHtmlDlg::OnInitDialog() {
    m_offscreen = (m_mode & kHtmlDialogOffscreenFlag) != 0;
    m_layered = (m_mode & kHtmlDialogLayeredFlag) != 0;
    m_perMonitorScale = (m_mode & kHtmlDialogPerMonitorScaleFlag) != 0;
    CCefDialog::OnInitDialog();

    const ComPtr<IRenderEngine> engine =
        m_mainDialog != nullptr ? m_mainDialog->GetRenderEngine() : ComPtr<IRenderEngine>();
    RECT client{};
    GetClientRect(&client);
    m_offscreenComposition.Create(m_mode, Browser(), engine.Get(), m_hWnd, client);

    ApplyInitialSize();
    if (!m_title.IsEmpty()) {
        SetWindowText(m_title.GetString());
    }
    m_eventSink.Attach(Browser());
    m_eyedropperHook->SetTargetWindow(m_hWnd);
    ResetEvent(m_pageLoaded);
    if (m_modal) {
        NavigateAndWait(m_firstLoadTimeout != 0
                            ? std::min(m_firstLoadTimeout, kLongestModalLoadTimeoutMs)
                            : kDefaultModalLoadTimeoutMs);
    } else if (m_isAutoDialog) {
        SetTimer(kAutoDialogTimer, kAutoDialogTimerPeriodMs);
    }
    return (GetStyle() & WS_CHILD) == 0;
}

void CControlHtmlDlg::ApplyInitialSize() {
    if (m_initialSize.cx <= 0 || m_initialSize.cy <= 0) {
        return;
    }
    int dpi = static_cast<int>(::GetDpiForWindow(m_hWnd));
    if (dpi <= 0) {
        dpi = kDesignDpi;
    }
    RECT frame{0, 0, MulDiv(m_initialSize.cx, dpi, kDesignDpi),
               MulDiv(m_initialSize.cy, dpi, kDesignDpi)};
    ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
}

void CControlHtmlDlg::OnClose() {
    if (m_closeEndsProgram) {
        PostQuitMessage(0);
        return;
    }
    RequestClose();
}
