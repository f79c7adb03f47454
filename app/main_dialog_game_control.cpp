// The game control of the "game:" properties: connecting to a game, taking and releasing control
// of its window, and the cursor drawn over it.
#include "app/create_by_class.h"
#include "app/main_dialog.h"
#include "dialogs/fake_cursor.h"
#include "dialogs/hide_cursor.h"
#include "dialogs/layered_popup_template.h"
#include "platform/ui/cursors.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "special/haldor_overlay_layer.h"
#include "special/overlay_dlg.h"

namespace {

// Makes the window of a cursor or overlay window object; the last error when it cannot.
template <class Window>
HRESULT CreateLayeredPopup(Window& window, CWnd* owner) {
    if (window.m_hWnd != nullptr) {
        return S_OK;
    }
    if (!window.Create(kLayeredPopupTemplate, owner)) {
        const DWORD error = GetLastError();
        return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    return S_OK;
}

// A new window object with its window, in `slot` unless it holds one.
template <class Window, class... Args>
HRESULT MakeLayeredPopup(std::unique_ptr<Window>& slot, CWnd* owner, Args&&... args) {
    if (slot) {
        return S_OK;
    }
    auto window = std::make_unique<Window>(std::forward<Args>(args)...);
    const HRESULT hr = CreateLayeredPopup(*window, owner);
    if (SUCCEEDED(hr)) {
        slot = std::move(window);
    }
    return hr;
}

// Shows a cursor window without taking the focus from the game; showing, hiding and showing again
// brings it up even where the system held it back.
void ShowCursorWindow(CWnd& window) {
    window.ShowWindow(SW_SHOWNOACTIVATE);
    window.ShowWindow(SW_HIDE);
    window.ShowWindow(SW_SHOWNOACTIVATE);
}

}  // namespace

HRESULT CHaldorDlg::CreateGameControlMembers() {
    // The windows are made outside the overlay lock, as making them runs their handlers, and
    // stored under it.
    std::unique_ptr<CFakeCursor> fakeCursor;
    std::unique_ptr<CHideCursor> hideCursor;
    std::unique_ptr<COverlayDlg> overlayWindows[OverlayWindows::kPageCount];
    {
        CAutoLock lock(&m_overlayWindows.lock);
        fakeCursor = std::move(m_overlayWindows.fakeCursor);
        hideCursor = std::move(m_overlayWindows.hideCursor);
        for (int i = 0; i < OverlayWindows::kPageCount; ++i) {
            overlayWindows[i] = std::move(m_overlayWindows.overlayWindows[i]);
        }
    }
    HRESULT hr = MakeLayeredPopup(fakeCursor, this, this);
    if (SUCCEEDED(hr)) {
        hr = MakeLayeredPopup(hideCursor, this, this);
    }
    for (int i = 0; i < OverlayWindows::kPageCount && SUCCEEDED(hr); ++i) {
        hr = MakeLayeredPopup(overlayWindows[i], this, this);
    }
    {
        CAutoLock lock(&m_overlayWindows.lock);
        m_overlayWindows.fakeCursor = std::move(fakeCursor);
        m_overlayWindows.hideCursor = std::move(hideCursor);
        for (int i = 0; i < OverlayWindows::kPageCount; ++i) {
            m_overlayWindows.overlayWindows[i] = std::move(overlayWindows[i]);
        }
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (!m_gameSourceControl) {
        hr = CreateGameSourceControlCB(m_gameSourceControl.ReleaseAndGetAddressOf());
        if (FAILED(hr)) {
            m_gameSourceControl.Reset();
            return hr;
        }
        m_gameSourceControl->m_owner = this;
    }
    if (!m_gameControlComponent) {
        hr = CreateByClass(CLSID_ZorvicGameControl, m_gameControlComponent);
        if (FAILED(hr)) {
            m_gameControlComponent.Reset();
            return hr;
        }
    }
    return S_OK;
}

void CHaldorDlg::PointOverlayWindowsAtGame(const GameConnection& connection,
                                           const CString& uniqueId) {
    const bool namedByWindow = connection.type == GameConnection::kByWindow;
    const bool byWindow = namedByWindow && connection.window != nullptr;
    // What each overlay window is told, read under the overlay lock and told after it: the
    // windows and the components are called outside it.
    struct Pointing {
        COverlayDlg* overlay = nullptr;
        ComPtr<IZorvicOverlayComponent> component;  // of the slot's overlay object
        ComPtr<IZorvicOverlayComponent> released;   // the overlay window's previous one
        DWORD flags = 0;
    };
    Pointing pointings[OverlayWindows::kPageCount];
    {
        CAutoLock lock(&m_overlayWindows.lock);
        for (int i = 0; i < OverlayWindows::kPageCount; ++i) {
            Pointing& pointing = pointings[i];
            pointing.overlay = m_overlayWindows.overlayWindows[i].get();
            pointing.released = std::move(pointing.overlay->m_component);
            const ComPtr<CHaldorOverlayLayer>& page = m_overlayWindows.pages[i];
            if (!page || !page->m_component) {
                continue;
            }
            pointing.component = page->m_component;
            pointing.flags = m_settings.m_overlayScreenshot | static_cast<DWORD>(page->m_mMark);
            if (byWindow) {
                pointing.overlay->m_component = pointing.component;
                pointing.overlay->m_flags = pointing.flags;
            }
        }
    }
    for (Pointing& pointing : pointings) {
        COverlayDlg& overlay = *pointing.overlay;
        LONG width = 0;
        LONG height = 0;
        if (byWindow) {
            overlay.ModifyStyleEx(0, WS_EX_TRANSPARENT);
            overlay.SetTarget(connection.window);
            RECT client{};
            if (::GetClientRect(connection.window, &client)) {
                width = client.right - client.left;
                height = client.bottom - client.top;
            }
        } else {
            overlay.SetTarget(nullptr);
        }
        pointing.released.Reset();
        if (!pointing.component) {
            continue;
        }
        const HWND target = namedByWindow
                                ? (connection.window != nullptr ? overlay.m_hWnd : nullptr)
                                : connection.window;
        const DWORD connectFlags =
            (namedByWindow ? IZorvicOverlayComponent::kTargetWindow : 0) | pointing.flags;
        // What the page's component answers changes nothing here.
        pointing.component->ConnectTarget(nullptr, connection.processId, target, connectFlags,
                                          width, height, 0,
                                          namedByWindow ? u"" : uniqueId.GetString());
    }
}

HRESULT CHaldorDlg::ConnectGame(const GameConnection& connection, UINT level) {
    HRESULT hr = CreateGameControlMembers();
    if (FAILED(hr)) {
        return hr;
    }
    const CString uniqueId = m_settings.GameSourceUniqueId();
    PointOverlayWindowsAtGame(connection, uniqueId);
    DWORD processId = connection.processId;
    if (connection.type == GameConnection::kByWindow && connection.window != nullptr) {
        processId = 0;
        ::GetWindowThreadProcessId(connection.window, &processId);
    }
    // The component answers for itself: the connection is the page's to watch.
    if (processId != 0) {
        m_gameControlComponent->Connect(processId, uniqueId.GetString(), m_gameSourceControl.Get());
    } else {
        m_gameControlComponent->Connect(0, nullptr, nullptr);
    }
    m_gameControl.connection = connection;
    CString released(u"0");
    DispatchProperty(u"game:control", released, false, level);
    return S_OK;
}

HRESULT CHaldorDlg::SetGameControl(HWND window) {
    if (!m_gameControlComponent) {
        return E_UNEXPECTED;
    }
    if (window == nullptr) {
        ReleaseGameControl();
        return S_OK;
    }
    return TakeGameControl(window);
}

HRESULT CHaldorDlg::TakeGameControl(HWND window) {
    const GameConnection& connection = m_gameControl.connection;
    const bool byWindow = connection.type == GameConnection::kByWindow;
    if (byWindow) {
        if (window != connection.window || window != GetForegroundWindow()) {
            return E_INVALIDARG;
        }
        // The fake cursor's hot spot and the hiding window lie under the pointer.
        POINT cursor{};
        ::GetCursorPos(&cursor);
        if (m_overlayWindows.fakeCursor) {
            m_overlayWindows.fakeCursor->MoveHotSpotTo(cursor);
            ShowCursorWindow(*m_overlayWindows.fakeCursor);
        }
        if (m_overlayWindows.hideCursor) {
            ::SetWindowPos(m_overlayWindows.hideCursor->m_hWnd, nullptr, cursor.x, cursor.y, 1, 1,
                           SWP_NOACTIVATE);
            ShowCursorWindow(*m_overlayWindows.hideCursor);
        }
        ::SetCursor(nullptr);
    }
    m_gameControlComponent->StartControl(0);
    m_gameControlComponent->SetTargetWindow(connection.type != 0 ? nullptr : window);
    SetHookControlTarget(window);
    m_gameHookMessageThread.SetControlWindow(window, connection.type);
    ApplyGameCursorModule();
    ApplyGameCursorImage();
    SetOverlayWindowsTransparent(false);
    if (byWindow) {
        ::SetCapture(m_hWnd);
    }
    m_gameControl.controlTarget = window;
    return S_OK;
}

void CHaldorDlg::ReleaseGameControl() {
    const DWORD type = m_gameControl.connection.type;
    if (type == GameConnection::kByWindow) {
        ::ReleaseCapture();
    }
    m_gameControlComponent->StopControl(0);
    SetHookControlTarget(nullptr);
    m_gameHookMessageThread.SetControlWindow(nullptr, type);
    if (m_overlayWindows.fakeCursor) {
        m_overlayWindows.fakeCursor->ShowWindow(SW_HIDE);
    }
    if (m_overlayWindows.hideCursor) {
        m_overlayWindows.hideCursor->ShowWindow(SW_HIDE);
    }
    SetOverlayWindowsTransparent(true);
    m_gameControl.controlTarget = nullptr;
}

void CHaldorDlg::SetOverlayWindowsTransparent(bool transparent) {
    // The windows never change once made; no window call is made under the overlay lock.
    for (const std::unique_ptr<COverlayDlg>& overlay : m_overlayWindows.overlayWindows) {
        if (overlay) {
            overlay->ModifyStyleEx(transparent ? 0 : WS_EX_TRANSPARENT,
                                   transparent ? WS_EX_TRANSPARENT : 0);
        }
    }
}

HRESULT CHaldorDlg::SetControlOverlay(BOOL on) {
    if (!m_gameControlComponent || (on && m_gameControl.controlTarget == nullptr)) {
        return E_UNEXPECTED;
    }
    m_gameHookMessageThread.SetControlWindow(on ? m_gameControl.controlTarget : nullptr,
                                             m_gameControl.connection.type);
    return S_OK;
}

HRESULT CHaldorDlg::SetGameCursor(DWORD id, DWORD system) {
    bool changed = false;
    {
        CAutoLock lock(&m_gameControl.lock);
        changed = id != m_gameControl.cursorId || system != m_gameControl.cursorIsSystem;
        m_gameControl.cursorId = id;
        m_gameControl.cursorIsSystem = system;
    }
    if (changed && m_gameControlComponent) {
        ApplyGameCursorImage();
    }
    return S_OK;
}

HRESULT CHaldorDlg::SetGameCursorModule(const CString& path) {
    bool changed = false;
    {
        CAutoLock lock(&m_gameControl.lock);
        changed = path != m_gameControl.cursorModule;
        m_gameControl.cursorModule = path;
    }
    // The cursor is loaded again from the new module, which it is a resource of.
    if (changed && m_gameControlComponent) {
        ApplyGameCursorModule();
        ApplyGameCursorImage();
    }
    return S_OK;
}

void CHaldorDlg::ApplyGameCursorModule() {
    CString module;
    {
        CAutoLock lock(&m_gameControl.lock);
        module = m_gameControl.cursorModule;
    }
    const WCHAR* path = module.IsEmpty() ? nullptr : module.GetString();
    m_gameControlComponent->SetCursorModule(path);
    if (m_overlayWindows.fakeCursor) {
        m_overlayWindows.fakeCursor->LoadCursorModule(path);
    }
}

void CHaldorDlg::ApplyGameCursorImage() {
    DWORD id = 0;
    DWORD system = 0;
    {
        CAutoLock lock(&m_gameControl.lock);
        id = m_gameControl.cursorId;
        system = m_gameControl.cursorIsSystem;
    }
    if (system != 0) {
        m_gameControlComponent->SetSystemCursor(id);
    } else {
        m_gameControlComponent->SetCursorById(id);
    }
    if (m_overlayWindows.fakeCursor) {
        m_overlayWindows.fakeCursor->LoadCursorImage(id, system != 0);
    }
}
