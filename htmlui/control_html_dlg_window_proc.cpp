// What the dialog's window hears before its message map, told to the page: subscribed messages,
// mouse buttons, activation, the close protocol, the end of the session and device changes; a
// windowless page also gets every message and key as input.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "common/util/text_escape.h"
#include "common/util/text_helpers.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/session_ending.h"
#include "platform/com/safe_array.h"
#include "platform/text/bstr.h"
#include "platform/ui/device_notices.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_position.h"
#include "special/control_html_dlg_hook.h"

namespace {

// Hands the page process one message "ipc_send" of sub-name `subName` with one text.
void SendToPageProcess(ICefBrowser& browser, const WCHAR* subName, const CString& text) {
    SAFEARRAY* arguments = SafeArrayCreateVector(VT_BSTR, 0, 1);
    if (arguments == nullptr) {
        return;
    }
    const BstrCopy element(text);
    const LONG index = 0;
    if (element.Get() != nullptr &&
        SUCCEEDED(SafeArrayPutElement(arguments, &index, element.Get()))) {
        browser.SendProcessMessage(BstrCopy(CString(u"ipc_send")).Get(),
                                   BstrCopy(CString(subName)).Get(), arguments);
    }
    SafeArrayDestroy(arguments);
}

// The page's notification of a mouse message the dialog's own window gets; none for others.
const WCHAR* MouseNotification(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE:
            return u"OnMouseMove();";
        case WM_LBUTTONDOWN:
            return u"OnLButtonDown();";
        case WM_LBUTTONUP:
            return u"OnLButtonUp();";
        case WM_LBUTTONDBLCLK:
            return u"OnLButtonDblClk();";
        case WM_RBUTTONDOWN:
            return u"OnRButtonDown();";
        case WM_RBUTTONUP:
            return u"OnRButtonUp();";
        case WM_RBUTTONDBLCLK:
            return u"OnRButtonDblClk();";
        case WM_MBUTTONDOWN:
            return u"OnMButtonDown();";
        case WM_MBUTTONUP:
            return u"OnMButtonUp();";
        case WM_MBUTTONDBLCLK:
            return u"OnMButtonDblClk();";
        default:
            return nullptr;
    }
}

// The page's script for a device interface that arrived or went; none for other broadcasts.
// The record comes from outside: its name is read only within the size the record states.
std::optional<CString> DeviceChangeScript(WPARAM event, LPARAM data) {
    constexpr std::size_t kNameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if ((event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) || header == nullptr ||
        header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE || header->dbch_size < kNameOffset) {
        return std::nullopt;
    }
    const auto* record = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(data);
    const std::u16string_view stated(record->dbcc_name,
                                     (record->dbcc_size - kNameOffset) / sizeof(WCHAR));
    const std::u16string_view name = stated.substr(0, stated.find(u'\0'));
    CString classText;
    GuidToString(classText, record->dbcc_classguid);
    // Device names are full of backslashes: both texts are escaped for their literals.
    CString escapedClass;
    CString escapedName;
    EscapeScriptString(escapedClass, classText.GetString());
    EscapeScriptString(escapedName, name);
    return u"OnDeviceChange('" + escapedClass + u"', '" + escapedName + u"');";
}

}  // namespace

LRESULT CControlHtmlDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    TellSubscribedFrames(message, wParam, lParam);
    const ComPtr<ICefBrowser> browser = Browser();
    // A windowless page has no window of its own: it hears of everything through the dialog's.
    if (m_offscreen && browser) {
        browser->SendInput(static_cast<DWORD>(::GetMessageTime()), message, wParam, lParam, 0);
    }
    if (message == WM_MOVE && browser) {
        browser->SendInput(0, WM_MOVE, 0, 0, 0);
    }
    if (const WCHAR* notification = MouseNotification(message)) {
        ExecuteScript(notification);
    }
    switch (message) {
        case WM_SIZE:
            // The sizing border lies over the whole client area.
            if (m_border.GetSafeHwnd() != nullptr) {
                ::SetWindowPos(m_border.m_hWnd, HWND_TOP, 0, 0, LOWORD(lParam), HIWORD(lParam),
                               SWP_NOACTIVATE);
            }
            break;
        case WM_ACTIVATE:
            OnActivation(LOWORD(wParam));
            break;
        case WM_CLOSE:
            // The page decides: it calls "Close" when it agrees.
            if (AskPageToClose() && !IsSessionEnding()) {
                return 0;
            }
            break;
        case WM_QUERYENDSESSION: {
            CString script;
            script.Format(u"OnQueryEndSession(%lld);", static_cast<long long>(lParam));
            TellCloseCallbackFrames(script);
            return TRUE;
        }
        case WM_ENDSESSION: {
            MarkSessionEnding();
            CString script;
            script.Format(u"OnEndSession(%llu, %lld);", static_cast<unsigned long long>(wParam),
                          static_cast<long long>(lParam));
            TellCloseCallbackFrames(script);
            break;
        }
        case WM_WINDOWPOSCHANGING:
            if (lParam != 0) {
                KeepMaximizedPlacement(*reinterpret_cast<WINDOWPOS*>(lParam));
            }
            break;
        case WM_DEVICECHANGE: {
            // Only a window that registered takes the notices; any other passes them on.
            if (!m_deviceChangeFrames.IsRegistered()) {
                break;
            }
            if (const std::optional<CString> script = DeviceChangeScript(wParam, lParam)) {
                for (const CString& frame : m_deviceChangeFrames.FramesToTell()) {
                    ExecuteScriptInFrame(script->GetString(), frame.GetString());
                }
            }
            return 0;
        }
        case WM_EYEDROPPER:
            OnEyedropperEvent(wParam, lParam);
            break;
        default:
            break;
    }
    return CCefDialog::WindowProc(message, wParam, lParam);
}

void CControlHtmlDlg::TellSubscribedFrames(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::vector<CString> frames = m_windowMessageSubscriptions.FramesFor(message);
    if (frames.empty()) {
        return;
    }
    CString script;
    script.Format(u"OnWindowMessage(%u, '%llu', '%lld');", message,
                  static_cast<unsigned long long>(wParam), static_cast<long long>(lParam));
    for (const CString& frame : frames) {
        ExecuteScriptInFrame(script.GetString(), frame.GetString());
    }
}

BOOL CControlHtmlDlg::PreTranslateMessage(MSG* msg) {
    constexpr UINT kFirstKeyMessage = 0x100;
    constexpr UINT kLastKeyMessage = 0x10F;
    // Keys go to the focus window, never a windowless page: the page is handed those of the
    // dialog's other windows here (the dialog's own reach it through WindowProc, once).
    if (m_offscreen && msg->hwnd != m_hWnd && msg->message >= kFirstKeyMessage &&
        msg->message <= kLastKeyMessage) {
        if (const ComPtr<ICefBrowser> browser = Browser()) {
            browser->SendInput(static_cast<DWORD>(msg->time), msg->message, msg->wParam,
                               msg->lParam, 0);
        }
    }
    return CCefDialog::PreTranslateMessage(msg);
}

void CControlHtmlDlg::OnActivation(UINT state) {
    m_active = state != WA_INACTIVE;
    if (!m_active) {
        CloseIfDeactivated();
    }
    CString number;
    number.Format(u"%d", static_cast<int>(state));
    ExecuteScript((u"OnActivate(" + number + u");").GetString());
    if (const ComPtr<ICefBrowser> browser = Browser()) {
        SendToPageProcess(*browser.Get(), u"activate", number);
    }
}
