#include "htmlui/control_html_dlg.h"

#include <new>

#include "engines/browser/browser_creation.h"
#include "htmlui/browser_script.h"
#include "htmlui/html_dialog_browser_configuration.h"
#include "htmlui/html_dialog_page_callback.h"
#include "htmlui/html_dialog_window_flags.h"
#include "htmlui/html_page_address.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/wait_with_message_pump.h"
#include "platform/com/class_table.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/mfc/message_map.h"
#include "platform/module/executable_folder.h"
#include "platform/text/bstr.h"

namespace {

// How long a window's creation waits for its first page when the dialog names no time.
constexpr DWORD kDefaultFirstLoadTimeoutMs = 1000;

// A BSTR copy of `text` for one call; frees it afterwards.
class CallText {
public:
    explicit CallText(const CString& text) : m_text(SysAllocString(text.GetString())) {}
    ~CallText() { SysFreeString(m_text); }
    CallText(const CallText&) = delete;
    CallText& operator=(const CallText&) = delete;
    BSTR Get() const { return m_text; }

private:
    BSTR m_text;
};

}  // namespace

BEGIN_MESSAGE_MAP(CControlHtmlDlg, CDialog)
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_MESSAGE(kHtmlDialogUIEventMessage, &CControlHtmlDlg::OnUIEventMessage)
ON_MESSAGE(WM_NCPAINT, &CControlHtmlDlg::OnNcPaintMessage)
ON_MESSAGE(WM_NCACTIVATE, &CControlHtmlDlg::OnNcActivateMessage)
END_MESSAGE_MAP()

CControlHtmlDlg::CControlHtmlDlg(CWnd* parent)
    : CDialog(kControlHtmlDlgTemplate, parent),
      CUIEventHandler(m_hWnd, kHtmlDialogUIEventMessage),
      m_pageLoaded(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (m_pageLoaded == nullptr) {
        throw std::bad_alloc();
    }
}

CControlHtmlDlg::~CControlHtmlDlg() {
    m_destroyed = true;
    ReleaseBrowser();
    CloseHandle(m_pageLoaded);
}

void CControlHtmlDlg::SetPage(const CString& address, const CString& parameters) {
    const bool standsAlone =
        address.IsEmpty() || IsMarkupPage(address) || IsAbsolutePageAddress(address);
    m_page = standsAlone ? address : PageInFolder(CString(GetExecutableFolder()), address);
    m_pageParameters = parameters;
}

HRESULT CControlHtmlDlg::EnsureBrowser() {
    if (m_browser) {
        return S_OK;
    }
    ComPtr<ICefBrowser> browser;
    HRESULT hr = MakeBrowser(browser);
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<CControlHtmlDlgPageCB> callback(new CControlHtmlDlgPageCB(m_pageLoaded));
    BSTR defaults = nullptr;
    hr = browser->GetConfiguration(&defaults);
    if (SUCCEEDED(hr)) {
        RECT client{};
        if (m_hWnd != nullptr) {
            GetClientRect(&client);
        }
        const CString configuration = HtmlDialogBrowserConfiguration(
            CString(defaults), m_extraConfiguration, m_hWnd, client.right - client.left,
            client.bottom - client.top, m_mode, m_backgroundColour);
        if (m_opener != nullptr) {
            const BSTR openerFrame = m_openerRequest ? m_openerRequest->FrameName : nullptr;
            callback->SetOpener(m_opener->Browser(),
                                openerFrame != nullptr ? CString(openerFrame) : CString());
        }
        hr = browser->SetCallback(callback.Get());
        if (SUCCEEDED(hr)) {
            hr = browser->Create(CallText(configuration).Get());
        }
    }
    SysFreeString(defaults);
    if (FAILED(hr)) {
        callback->Detach();
        browser->SetCallback(nullptr);
        return hr;
    }
    m_browser = std::move(browser);
    m_pageCallback = std::move(callback);
    return S_OK;
}

void CControlHtmlDlg::ReleaseBrowser() {
    if (m_pageCallback) {
        m_pageCallback->Detach();
        m_pageCallback.Reset();
    }
    if (m_browser) {
        m_browser->SetCallback(nullptr);
        // The last reference: releasing it closes the browser.
        m_browser.Reset();
    }
}

HRESULT CControlHtmlDlg::NavigateAndWait(DWORD milliseconds) {
    if (m_page.IsEmpty()) {
        return E_UNEXPECTED;
    }
    ResetEvent(m_pageLoaded);
    HRESULT hr = EnsureBrowser();
    if (SUCCEEDED(hr)) {
        if (IsMarkupPage(m_page)) {
            const CString address =
                m_pageParameters.IsEmpty() ? CString(kLoopbackPageAddress) : m_pageParameters;
            hr = m_browser->LoadString(CallText(address).Get(), CallText(m_page).Get());
        } else {
            hr = m_browser->Navigate(CallText(m_page).Get());
        }
    }
    if (FAILED(hr)) {
        // Nobody waits for a load that never started.
        SetEvent(m_pageLoaded);
        return hr;
    }
    if (milliseconds != 0) {
        WaitWithMessagePump(m_pageLoaded, milliseconds);
    }
    return S_OK;
}

HRESULT CControlHtmlDlg::PostUIEvent(CHtmlUIEvent* event) {
    if (m_destroyed) {
        return E_FAIL;
    }
    if (event == nullptr) {
        return E_POINTER;
    }
    event->Dialog = this;
    return CUIEventHandler::PostUIEvent(event);
}

HRESULT CControlHtmlDlg::SendUIEvent(CHtmlUIEvent* event) {
    if (m_destroyed) {
        return E_FAIL;
    }
    if (event == nullptr) {
        return E_POINTER;
    }
    event->Dialog = this;
    return CUIEventHandler::SendUIEvent(event);
}

LRESULT CControlHtmlDlg::OnUIEventMessage(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    RunQueuedEvents(m_stopDraining);
    return 0;
}

HRESULT CControlHtmlDlg::ExecuteScript(const WCHAR* script) {
    return RunScriptInBrowser(m_browser.Get(), script);
}

HRESULT CControlHtmlDlg::ExecuteScriptInFrame(const WCHAR* script, const WCHAR* frame) {
    return RunScriptInBrowser(m_browser.Get(), script, frame);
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
    if (m_mode != 0) {
        const HtmlDialogStyleChange change = HtmlDialogStyleChangeForFlags(m_mode);
        ModifyStyle(change.removeStyle, change.addStyle);
        ModifyStyleEx(change.removeExStyle, change.addExStyle);
    }
    CDialog::PreSubclassWindow();
}

BOOL CControlHtmlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_page.IsEmpty()) {
        NavigateAndWait(m_firstLoadTimeout != 0 ? m_firstLoadTimeout : kDefaultFirstLoadTimeoutMs);
    }
    return TRUE;
}

void CControlHtmlDlg::OnClose() {
    if (m_closeEndsProgram) {
        PostQuitMessage(0);
        return;
    }
    StopDraining();
    CDialog::OnClose();
}

void CControlHtmlDlg::OnDestroy() {
    ReleaseBrowser();
    CDialog::OnDestroy();
}
