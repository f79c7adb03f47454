// The page functions that reach the system and the browser component: desktop composition, the
// system browser, the clipboard, messages to the parent window, the hardware-encoder test,
// cookies and drag and drop.
#include <string_view>

#include "app/create_by_class.h"
#include "app/haldor_app.h"
#include "app/main_dialog.h"
#include "control/properties/property_call.h"
#include "engines/browser/browser_component.h"
#include "htmlui/html_page_address.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_call_request_codes.h"
#include "platform/text/number_parse.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/shell_execute.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

// The main dialog's own messages (WM_USER + 9 to WM_USER + 29): their parameters are taken as
// handles and ids, so no page may post them.
constexpr UINT kFirstPrivateMessage = WM_USER + 9;
constexpr UINT kLastPrivateMessage = WM_USER + 29;

// The browser component manager of the application, or a new one where none runs.
HRESULT BrowserManager(ComPtr<ICefBrowserManager>& manager) {
    if (const CHaldorApp* app = CHaldorApp::Running(); app != nullptr && app->m_browserManager) {
        manager = app->m_browserManager;
        return S_OK;
    }
    return CreateByClass(CLSID_CefBrowserManager, manager);
}

// A cookie change with the page's first three arguments, each a text or null; for fully trusted
// pages only, as cookies are shared by every page of the program's browser.
HRESULT ChangeCookie(PageCall& call, HRESULT (ICefBrowserManager::*change)(BSTR, BSTR, BSTR)) {
    if (call.TrustLevel() < kTrustFull) {
        return E_ACCESSDENIED;
    }
    ComPtr<ICefBrowserManager> manager;
    HRESULT hr = BrowserManager(manager);
    if (SUCCEEDED(hr)) {
        const auto text = [&call](LONG index) { return const_cast<BSTR>(call.Text(index)); };
        hr = (manager.Get()->*change)(text(0), text(1), text(2));
    }
    call.SetInteger(hr);
    return S_OK;
}

// The first child window of the dialog's browser window, which drag and drop reaches.
HWND DragDropWindow(const PageCall& call) {
    return GetWindow(call.dialog.GetBrowserHwnd(), GW_CHILD);
}

IZorvicCameraConsumers* DragDropCompanion() {
    const CHaldorApp* app = CHaldorApp::Running();
    return app != nullptr ? app->m_cameraConsumers.Get() : nullptr;
}

}  // namespace

PageMessage ParsePageMessage(std::u16string_view text) {
    struct Prefix {
        std::u16string_view text;
        UINT base;
        bool system;
    };
    constexpr Prefix kPrefixes[] = {
        {u"system,", 0, true}, {u"user,", WM_USER, false}, {u"app,", WM_APP, false}};
    for (const Prefix& prefix : kPrefixes) {
        if (text.substr(0, prefix.text.size()) == prefix.text) {
            return PageMessage{prefix.base + ParseULong(text.substr(prefix.text.size()), 10),
                               prefix.system};
        }
    }
    return PageMessage{WM_USER + ParseULong(text, 10), false};
}

HRESULT GetCompositionEnabled(PageCall& call) {
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    if (mainDialog == nullptr || mainDialog->m_isCompositionEnabled == nullptr) {
        call.SetText(u"not available");
        return S_OK;
    }
    BOOL enabled = FALSE;
    const HRESULT hr = mainDialog->m_isCompositionEnabled(&enabled);
    CString text;
    if (FAILED(hr)) {
        text.Format(u"error %08X", static_cast<UINT>(hr));
    } else {
        text = enabled ? u"1" : u"0";
    }
    call.SetText(text.GetString());
    return S_OK;
}

HRESULT OpenUrl(PageCall& call) {
    if (!call.HasTexts(1)) {
        return S_FALSE;
    }
    const WCHAR* url = call.Text(0);
    if (!IsWebAddress(url)) {
        call.SetBoolean(false);
        return S_OK;
    }
    const WCHAR* show = call.Text(1);
    ShellExecuteW(nullptr, u"open", url, nullptr, nullptr,
                  show != nullptr ? static_cast<INT>(call.NumberAt(1)) : SW_SHOWNORMAL);
    call.SetBoolean(true);
    return S_OK;
}

bool MayWriteClipboard(UINT level) {
    return level >= kTrustScenes;
}

HRESULT CopyPageTextToClipboard(PageCall& call) {
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    if (!call.HasTexts(1)) {
        return S_FALSE;
    }
    if (!MayWriteClipboard(call.TrustLevel())) {
        return E_ACCESSDENIED;
    }
    mainDialog->CopyTextToClipboard(call.Text(0), CF_UNICODETEXT);
    call.SetBoolean(true);
    return S_OK;
}

HRESULT PostMessageToParent(PageCall& call) {
    if (!call.HasTexts(1)) {
        return S_FALSE;
    }
    const PageMessage message = ParsePageMessage(call.Text(0));
    if ((message.system && call.TrustLevel() < kTrustFull) ||
        (message.number >= kFirstPrivateMessage && message.number <= kLastPrivateMessage)) {
        return E_ACCESSDENIED;
    }
    const WCHAR* wParam = call.Text(1);
    const WCHAR* lParam = call.Text(2);
    const HWND parent = GetAncestor(call.dialog.BoundWindow(), GA_PARENT);
    // A window without a parent posts nothing: a null window would make it a message to the
    // calling thread.
    call.SetBoolean(
        parent != nullptr &&
        PostMessageW(parent, message.number,
                     static_cast<WPARAM>(wParam != nullptr ? ParseUInt64(wParam, 10) : 0),
                     static_cast<LPARAM>(lParam != nullptr ? ParseInt64(lParam, 10) : 0)) != FALSE);
    return S_OK;
}

HRESULT CheckEncoderAvailHW(PageCall& call) {
    if (!call.HasTexts(1)) {
        return E_INVALIDARG;
    }
    PageRequestPtr request;
    const HRESULT hr = call.MakeRequestWithText(kEncoderCheckRequest, 0, request);
    return FAILED(hr) ? hr : call.PostAsynchronous(*request);
}

HRESULT CookieSet(PageCall& call) {
    return ChangeCookie(call, &ICefBrowserManager::SetCookie);
}

HRESULT CookieDelete(PageCall& call) {
    return ChangeCookie(call, &ICefBrowserManager::DeleteCookie);
}

HRESULT DragDropWrapperEnable(PageCall& call) {
    IZorvicCameraConsumers* companion = DragDropCompanion();
    if (companion == nullptr) {
        call.SetInteger(E_UNEXPECTED);
        return S_OK;
    }
    const LONG flag = call.TextOrIntegerAt(0, 1);
    call.SetInteger(companion->EnableDragDropWrapping(DragDropWindow(call), flag));
    return S_OK;
}

HRESULT DragDropWrapperIsEnabled(PageCall& call) {
    IZorvicCameraConsumers* companion = DragDropCompanion();
    BOOL enabled = FALSE;
    if (companion != nullptr) {
        companion->IsDragDropWrappingEnabled(DragDropWindow(call), &enabled);
    }
    call.SetInteger(enabled);
    return S_OK;
}
