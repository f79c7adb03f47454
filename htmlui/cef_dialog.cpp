#include "htmlui/cef_dialog.h"

#include <cmath>
#include <new>

#include "app/system_command_codes.h"
#include "common/util/text_escape.h"
#include "htmlui/cef_dialog_callback.h"
#include "htmlui/cef_dialog_configuration.h"
#include "platform/com/class_table.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/mfc/message_map.h"
#include "platform/module/modules.h"
#include "platform/text/bstr.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

// The style bits an adopted window keeps: everything but WS_POPUP, the caption and border, the
// system menu, the sizing frame and the minimize and maximize boxes.
constexpr LONG kAdoptedStyleKept = 0x2F30FFFF;
constexpr UINT kMoveOnly = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE;

// The screen's horizontal DPI; 0 when there is no screen device context.
int ScreenLogPixelsX() {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return 0;
    }
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// A drive path ("C:\...") or a share ("\\server\...").
bool IsLocalPath(const CString& url) {
    return url.Find(u":\\") == 1 || url.Left(2) == u"\\\\";
}

BOOL MoveToParentOrigin(HWND window, LPARAM) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0, kMoveOnly);
    return TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CCefDialog, CDialog)
ON_WM_SIZE()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CCefDialog::CCefDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CCefDialog::~CCefDialog() {
    // First, so that no call of the component reaches a dialog being torn down.
    if (m_callback) {
        m_callback->Detach();
    }
    if (m_hWnd != nullptr) {
        CCefDialog::DestroyWindow();
    }
    ReleaseBrowser();
    m_manager.Reset();
    m_accelerated.Drop();
    m_vertexShaderCode.Reset();
    m_pixelShaderCode.Reset();
    m_factory.Reset();
    if (m_graphicsLibrary != nullptr) {
        FreeLibrary(m_graphicsLibrary);
    }
}

BOOL CCefDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_manager) {
        CoCreateInstance(CLSID_CefBrowserManager, nullptr, CLSCTX_ALL, uuidof<ICefBrowserManager>(),
                         reinterpret_cast<void**>(m_manager.GetAddressOf()));
        if (m_manager && m_manager->NeedsInitialize() != S_OK) {
            CString configuration;
            GetManagerConfiguration(configuration);
            m_manager->Initialize(BstrCopy(configuration).Get());
        }
    }
    if (m_manager && !HeldBrowser()) {
        ComPtr<ICefBrowser> browser;
        if (SUCCEEDED(m_manager->CreateBrowser(browser.GetAddressOf())) && browser) {
            AttachBrowser(browser.Get());
        }
    }
    if (ComPtr<ICefBrowser> browser = HeldBrowser(); m_layered && browser) {
        ModifyStyleEx(0, WS_EX_LAYERED);
        browser->SetRenderCallback(m_callback.Get());
    }
    AdoptBrowserWindow();
    ReadDpi();
    ApplyDisplayZoom();
    if (ComPtr<ICefBrowser> browser = HeldBrowser()) {
        RECT client{};
        GetClientRect(&client);
        browser->Resize(client.right - client.left, client.bottom - client.top);
    }
    return TRUE;
}

HRESULT CCefDialog::AttachBrowser(ICefBrowser* browser) {
    if (browser == nullptr) {
        return E_POINTER;
    }
    ReleaseBrowser();
    // Each browser gets a callback object of its own, cut from the dialog when the browser goes.
    try {
        m_callback = new CCefDialogCB(this);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    ComPtr<ICefBrowser> held(browser);
    {
        std::lock_guard<std::mutex> hold(m_browserLock);
        m_browser = held;
    }
    HRESULT hr = held->SetCallback(m_callback.Get());
    if (FAILED(hr)) {
        return hr;
    }
    // A popup's browser may come before the dialog's window: it then starts at 0, 0 and 1 x 1.
    RECT client{0, 0, 1, 1};
    if (m_hWnd != nullptr) {
        GetClientRect(&client);
    }
    BSTR defaults = nullptr;
    hr = held->GetConfiguration(&defaults);
    CString configuration = defaults == nullptr
                                ? CString()
                                : CString(defaults, static_cast<int>(SysStringLen(defaults)));
    SysFreeString(defaults);
    if (FAILED(hr)) {
        return hr;
    }
    hr = GetBrowserConfiguration(configuration);
    if (FAILED(hr)) {
        return hr;
    }
    hr = CompleteHostedBrowserConfiguration(configuration, m_hWnd, m_offscreen != FALSE, client);
    if (FAILED(hr)) {
        return hr;
    }
    return held->Create(BstrCopy(configuration).Get());
}

HRESULT CCefDialog::Navigate(const CString& url) {
    ComPtr<ICefBrowser> browser = HeldBrowser();
    if (!browser) {
        return E_NOTIMPL;
    }
    CString address = url;
    if (IsLocalPath(url)) {
        CString slashed = url;
        slashed.Replace(u"\\", u"/");
        if (!EscapeUrlText(slashed.GetString(), address)) {
            return E_OUTOFMEMORY;
        }
    }
    return browser->Navigate(BstrCopy(address).Get());
}

void CCefDialog::ScalePointByZoom(RECT& rect) const {
    float zoom = 1.0f;
    if (ComPtr<ICefBrowser> browser = HeldBrowser()) {
        browser->GetZoom(&zoom);
    }
    rect.left = static_cast<LONG>(std::trunc(rect.left * zoom));
    rect.top = static_cast<LONG>(std::trunc(rect.top * zoom));
    rect.right = static_cast<LONG>(std::trunc(rect.right * zoom));
    rect.bottom = static_cast<LONG>(std::trunc(rect.bottom * zoom));
}

void CCefDialog::ScaleSizeByZoom(SIZE& size) const {
    RECT scaled{0, 0, size.cx, size.cy};
    ScalePointByZoom(scaled);
    size.cx = scaled.right;
    size.cy = scaled.bottom;
}

BOOL CCefDialog::DestroyWindow() {
    ReleaseBrowser();
    return CDialog::DestroyWindow();
}

ComPtr<ICefBrowser> CCefDialog::HeldBrowser() const {
    std::lock_guard<std::mutex> hold(m_browserLock);
    return m_browser;
}

void CCefDialog::ReleaseBrowser() {
    ComPtr<ICefBrowser> released;
    {
        std::lock_guard<std::mutex> hold(m_browserLock);
        released = std::move(m_browser);
    }
    // Let go outside the lock: the last release ends the component's thread, which may be
    // waiting for the browser in a callback.
    if (released) {
        released->SetCallback(nullptr);
        released->SetRenderCallback(nullptr);
    }
    // A call that took the callback just before it was unset must not reach the dialog either;
    // a call under way may hold the browser too, and ours must be the last reference.
    if (m_callback) {
        m_callback->Detach();
        m_callback.Reset();
    }
}

void CCefDialog::ReadDpi() {
    m_dpi = kDesignDpi;
    if (const int screenDpi = ScreenLogPixelsX(); screenDpi > 0) {
        m_dpi = screenDpi;
    }
    // The window layer answers the effective DPI of the monitor that holds the dialog.
    if (m_hWnd != nullptr && MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST) != nullptr) {
        m_dpi = static_cast<int>(GetDpiForWindow(m_hWnd));
    }
}

void CCefDialog::ApplyDisplayZoom() {
    ComPtr<ICefBrowser> browser = HeldBrowser();
    if (!browser) {
        return;
    }
    float scale = 1.0f;
    if (m_perMonitorScale) {
        scale = static_cast<float>(m_dpi) / kDesignDpi;
    } else if (const int screenDpi = ScreenLogPixelsX(); screenDpi > 0) {
        scale = static_cast<float>(screenDpi) / kDesignDpi;
    }
    browser->SetZoom(scale);
}

void CCefDialog::AdoptBrowserWindow() {
    ComPtr<ICefBrowser> browser = HeldBrowser();
    if (!browser || m_hWnd == nullptr) {
        return;
    }
    HWND browserWindow = nullptr;
    if (FAILED(browser->GetWindowHandle(&browserWindow)) || browserWindow == nullptr) {
        return;
    }
    const LONG style = GetWindowLongW(browserWindow, GWL_STYLE);
    if ((style & WS_CHILD) == 0) {
        // A window becomes a child before it takes a parent.
        SetWindowLongW(browserWindow, GWL_STYLE,
                       (style & kAdoptedStyleKept) | static_cast<LONG>(WS_CHILD | WS_VISIBLE));
        ::SetParent(browserWindow, m_hWnd);
    }
    ::SetWindowPos(browserWindow, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(browserWindow, nullptr, 0, 0, 0, 0, kMoveOnly);
    ::SetWindowPos(browserWindow, nullptr, 0, 0, 0, 0, kMoveOnly);
    EnumChildWindows(browserWindow, MoveToParentOrigin, 0);
}

void CCefDialog::OnSize(UINT type, int cx, int cy) {
    ApplyDisplayZoom();
    if (ComPtr<ICefBrowser> browser = HeldBrowser()) {
        browser->Resize(cx, cy);
    }
    CDialog::OnSize(type, cx, cy);
}

BOOL CCefDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (m_offscreen && m_cursor != nullptr) {
        ::SetCursor(m_cursor);
        return TRUE;
    }
    return CDialog::OnSetCursor(wnd, hitTest, message);
}

LRESULT CCefDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND) {
        // The window menu opened from the keyboard and the backwards window switch would both
        // take the keyboard away from the page.
        const WPARAM command = wParam & kSystemCommandMask;
        if (command == kKeyMenuCommand || command == kPreviousWindowCommand) {
            return 0;
        }
    } else if (message == WM_DPICHANGED) {
        const int dpi = HIWORD(wParam);
        if (dpi != m_dpi) {
            m_dpi = dpi;
            ApplyDisplayZoom();
        }
        if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
            ::SetWindowPos(m_hWnd, nullptr, suggested->left, suggested->top,
                           suggested->right - suggested->left, suggested->bottom - suggested->top,
                           SWP_NOACTIVATE | SWP_NOZORDER);
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

HRESULT CCefDialog::OnBrowserSetCursor(LONG, HCURSOR cursor) {
    if (m_offscreen) {
        m_cursor = cursor;
        ::SetCursor(cursor);
    }
    return S_OK;
}

HRESULT CCefDialog::GetManagerConfiguration(CString& configuration) {
    configuration.Empty();
    return S_OK;
}

HRESULT CCefDialog::GetBrowserConfiguration(CString&) {
    return S_OK;
}

HRESULT CCefDialog::GetFunctionNames(CString&) {
    return S_FALSE;
}

HRESULT CCefDialog::OnPageCall(const CString&, VARIANT*, LONG, const CString&, UINT64,
                               const PageCaller&, VARIANT*) {
    return S_FALSE;
}

HRESULT CCefDialog::OnNewWindow(const CString&, ICefBrowser*, const CString&, LONG,
                                const CString&) {
    return S_FALSE;
}

HRESULT CCefDialog::OnLoadStart(const CString&) {
    AdoptBrowserWindow();
    ApplyDisplayZoom();
    return S_OK;
}

HRESULT CCefDialog::OnLoadEnd(const CString&, LONG) {
    return S_OK;
}

HRESULT CCefDialog::OnLoadError(const CString&, LONG, const CString&, const CString&) {
    return S_OK;
}

HRESULT CCefDialog::OnTitleChange(const CString&) {
    return S_OK;
}

HRESULT CCefDialog::OnResourceRequest(const CString&, CString&, CString&) {
    return E_FAIL;
}

HRESULT CCefDialog::OnBeforeNavigation(const CString&) {
    return S_OK;
}

HRESULT CCefDialog::OnDownloadBegin(ICefDownloadItem*, CString&, LONG*) {
    return S_FALSE;
}

HRESULT CCefDialog::OnDownloadUpdate(ICefDownloadItem*, LONG, LONG*) {
    return S_FALSE;
}
