#include "special/overlay_dlg.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/main_dialog.h"
#include "app/window_identity.h"
#include "common/globals/global_objects.h"
#include "dialogs/layered_popup_template.h"
#include "platform/ui/cursors.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

// The events the overlay windows follow, as the ranges they are hooked in: no more is asked of
// the system, whose every other event would otherwise pass through the window thread's loop.
struct EventRange {
    DWORD first;
    DWORD last;
};
constexpr EventRange kFollowedEvents[] = {
    {EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND},
    {EVENT_SYSTEM_SWITCHSTART, EVENT_SYSTEM_MINIMIZEEND},
    {EVENT_OBJECT_DESTROY, EVENT_OBJECT_HIDE},
    {EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE},
};

void RemoveOverlayHooks(GlobalObjects& globals) {
    for (HWINEVENTHOOK hook : globals.overlayWinEventHooks) {
        UnhookWinEvent(hook);
    }
    globals.overlayWinEventHooks.clear();
}

// Hooks the followed events unless they are hooked; the system's error when a hook cannot be
// set (and none stays set).
HRESULT InstallOverlayHooks(WINEVENTPROC proc) {
    GlobalObjects& globals = Globals();
    if (!globals.overlayWinEventHooks.empty()) {
        return S_OK;
    }
    for (const EventRange& range : kFollowedEvents) {
        const HWINEVENTHOOK hook =
            SetWinEventHook(range.first, range.last, nullptr, proc, 0, 0, WINEVENT_OUTOFCONTEXT);
        if (hook == nullptr) {
            const DWORD error = GetLastError();
            RemoveOverlayHooks(globals);
            return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
        }
        globals.overlayWinEventHooks.push_back(hook);
    }
    return S_OK;
}

}  // namespace

COverlayDlg::COverlayDlg(CHaldorDlg* owner)
    : CDialog(kLayeredPopupTemplate, owner), m_owner(owner) {}

COverlayDlg::~COverlayDlg() {
    if (m_hWnd != nullptr) {
        Detach();
    }
    // A window not made was never in the list; one detached before is no more.
    std::list<COverlayDlg*>& windows = Globals().overlayWindows;
    windows.remove(this);
    m_component.Reset();
}

HRESULT COverlayDlg::SetTarget(HWND target) {
    m_target = target;
    if (m_hWnd == nullptr) {
        return S_FALSE;
    }
    if (target == nullptr) {
        Detach();
        return S_OK;
    }
    return Attach();
}

BOOL COverlayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_target != nullptr) {
        Attach();
    } else {
        Detach();
    }
    // The game keeps the focus.
    return FALSE;
}

bool COverlayDlg::MeasureTarget(RECT& area) const {
    // A store app's frame is measured by the core window it holds, which is where it draws.
    HWND measured = m_target;
    WCHAR className[64] = {};
    if (::GetClassNameW(m_target, className, static_cast<int>(std::size(className))) > 0 &&
        std::u16string_view(className) == kAppFrameWindowClass) {
        measured = ::FindWindowExW(m_target, nullptr, kCoreWindowClass, nullptr);
    }
    RECT client{};
    POINT origin{0, 0};
    if (measured == nullptr || !::GetClientRect(measured, &client) ||
        !::ClientToScreen(measured, &origin)) {
        return false;
    }
    area = RECT{origin.x, origin.y, origin.x + client.right - client.left,
                origin.y + client.bottom - client.top};
    return true;
}

HRESULT COverlayDlg::Attach() {
    std::list<COverlayDlg*>& windows = Globals().overlayWindows;
    if (std::find(windows.begin(), windows.end(), this) == windows.end()) {
        windows.push_back(this);
    }
    if (const HRESULT hr = InstallOverlayHooks(&WinEventProc); FAILED(hr)) {
        return hr;
    }
    RECT area{};
    if (!MeasureTarget(area)) {
        const DWORD error = GetLastError();
        return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, area.left, area.top, area.right - area.left,
                   area.bottom - area.top, SWP_NOACTIVATE);
    FollowForeground(GetForegroundWindow());
    return S_OK;
}

void COverlayDlg::Detach() {
    GlobalObjects& globals = Globals();
    globals.overlayWindows.remove(this);
    if (globals.overlayWindows.empty()) {
        RemoveOverlayHooks(globals);
    }
    Show(SW_HIDE);
}

void COverlayDlg::Show(int command) {
    if ((command == SW_SHOW || command == SW_HIDE) && m_owner != nullptr &&
        m_owner->m_appEventQueue.IsPageAttached()) {
        DWORD flags = 0;
        {
            CAutoLock lock(&m_owner->m_overlayWindows.lock);
            flags = m_flags;
        }
        CString script;
        script.Format(u"OnOverlayShow(%d, %d);", command == SW_SHOW ? 1 : 0,
                      static_cast<int>(flags & 1));
        m_owner->m_appEventQueue.RunPageScript(script);
    }
    ShowWindow(command);
}

void COverlayDlg::FollowForeground(HWND foreground) {
    if (m_target != nullptr && foreground == m_target) {
        ShowWindow(SW_SHOWNOACTIVATE);
    } else {
        Show(SW_HIDE);
    }
}

void COverlayDlg::FollowTargetPlace() {
    RECT area{};
    if (!MeasureTarget(area)) {
        return;
    }
    const LONG width = area.right - area.left;
    const LONG height = area.bottom - area.top;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, area.left, area.top, width, height, SWP_NOACTIVATE);
    ComPtr<IZorvicOverlayComponent> component;
    DWORD flags = 0;
    if (m_owner != nullptr) {
        CAutoLock lock(&m_owner->m_overlayWindows.lock);
        component = m_component;
        flags = m_flags;
    }
    if (component) {
        component->ConnectTarget(nullptr, 0, m_hWnd, flags | IZorvicOverlayComponent::kTargetWindow,
                                 width, height, 0, nullptr);
    }
}

void COverlayDlg::OnWinEvent(DWORD event, HWND hwnd) {
    const bool aboutTarget = m_target != nullptr && hwnd == m_target;
    switch (event) {
        case EVENT_SYSTEM_FOREGROUND:
        case EVENT_SYSTEM_SWITCHEND:
            FollowForeground(hwnd);
            break;
        case EVENT_SYSTEM_SWITCHSTART:
            Show(SW_HIDE);
            break;
        case EVENT_SYSTEM_MINIMIZESTART:
        case EVENT_OBJECT_HIDE:
            if (aboutTarget) {
                Show(SW_HIDE);
            }
            break;
        case EVENT_SYSTEM_MINIMIZEEND:
        case EVENT_OBJECT_SHOW:
            if (aboutTarget && ::IsWindowVisible(m_target) && !::IsIconic(m_target) &&
                GetForegroundWindow() == m_target) {
                ShowWindow(SW_SHOWNOACTIVATE);
            } else if (event == EVENT_OBJECT_SHOW && hwnd == nullptr &&
                       (GetExStyle() & WS_EX_TRANSPARENT) == 0) {
                // The cursor shows again over a game the overlay takes the input of.
                ::SetCursor(nullptr);
            }
            break;
        case EVENT_OBJECT_DESTROY:
            if (aboutTarget) {
                Show(SW_HIDE);
                m_target = nullptr;
            }
            break;
        case EVENT_OBJECT_LOCATIONCHANGE:
            if (aboutTarget) {
                FollowTargetPlace();
            }
            break;
        default:
            break;
    }
}

void COverlayDlg::WinEventProc(HWINEVENTHOOK /*hook*/, DWORD event, HWND hwnd, LONG /*idObject*/,
                               LONG /*idChild*/, DWORD /*eventThread*/, DWORD /*eventTime*/) {
    // A copy: a window that follows the event may leave the list.
    const std::vector<COverlayDlg*> windows(Globals().overlayWindows.begin(),
                                            Globals().overlayWindows.end());
    for (COverlayDlg* window : windows) {
        const std::list<COverlayDlg*>& live = Globals().overlayWindows;
        if (std::find(live.begin(), live.end(), window) != live.end()) {
            window->OnWinEvent(event, hwnd);
        }
    }
}
