// Binding windows to CWnd objects, creating and destroying them, and the window procedure
// that routes their messages.
#include "platform/mfc/cwnd.h"

#include "platform/base/hresult.h"
#include "platform/kernel/threads.h"
#include "platform/mfc/thread_state.h"
#include "platform/ui/dialog_manager.h"
#include "platform/ui/hooks.h"

using haldor::mfc::CurrentThreadState;

namespace {

// The class of windows made by CreateEx with no class name.
constexpr LPCWSTR kAfxWindowClass = u"AfxWnd";

LPCWSTR AfxWindowClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = AfxWndProc;
        windowClass.lpszClassName = kAfxWindowClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    return registered ? kAfxWindowClass : nullptr;
}

// Binds the object CreateEx is making a window for, before the window's first message, so that
// its map sees WM_NCCREATE and WM_CREATE whatever the window's class.
LRESULT BindWindowInCreation(int code, WPARAM wParam, LPARAM lParam) {
    haldor::mfc::ThreadState& state = CurrentThreadState();
    if (code == HCBT_CREATEWND && state.windowInCreation != nullptr) {
        CWnd* wnd = state.windowInCreation;
        state.windowInCreation = nullptr;
        // A window that cannot be bound is not made: its maker would never hear of it.
        return wnd->SubclassWindow(reinterpret_cast<HWND>(wParam)) ? 0 : 1;
    }
    return CallNextHookEx(state.creationHook, code, wParam, lParam);
}

// Makes `wnd` the object the next window created on this thread binds to, for the scope's
// lifetime. Scopes nest for windows made while another is being made; the outermost one
// installs the thread's creation hook and removes it again.
class CreationBinding {
public:
    explicit CreationBinding(CWnd* wnd)
        : state_(CurrentThreadState()), savedWindow_(state_.windowInCreation) {
        if (state_.creationHook == nullptr) {
            state_.creationHook = SetWindowsHookExW(WH_CBT, BindWindowInCreation, nullptr, 0);
            ownsHook_ = true;
        }
        state_.windowInCreation = wnd;
    }
    ~CreationBinding() {
        state_.windowInCreation = savedWindow_;
        if (ownsHook_ && state_.creationHook != nullptr) {
            UnhookWindowsHookEx(state_.creationHook);
            state_.creationHook = nullptr;
        }
    }
    CreationBinding(const CreationBinding&) = delete;
    CreationBinding& operator=(const CreationBinding&) = delete;
    bool Installed() const { return state_.creationHook != nullptr; }

private:
    haldor::mfc::ThreadState& state_;
    CWnd* savedWindow_;
    bool ownsHook_ = false;
};

// Keeps the message a procedure handles as the thread's current one, restoring the outer one.
class CurrentMessageScope {
public:
    CurrentMessageScope(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
        : saved_(CurrentThreadState().currentMessage) {
        CurrentThreadState().currentMessage = MSG{hwnd, message, wParam, lParam, 0, {}};
    }
    ~CurrentMessageScope() { CurrentThreadState().currentMessage = saved_; }
    CurrentMessageScope(const CurrentMessageScope&) = delete;
    CurrentMessageScope& operator=(const CurrentMessageScope&) = delete;

private:
    MSG saved_;
};

}  // namespace

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (wnd == nullptr) {
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    LRESULT result;
    {
        CurrentMessageScope scope(hwnd, message, wParam, lParam);
        result = wnd->WindowProc(message, wParam, lParam);
    }
    // The object may have deleted itself in a handler; only a still-bound one is touched.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd) {
        wnd->FinishNcDestroy();
    }
    return result;
}

CWnd::~CWnd() {
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
        // Handlers of derived classes are gone by now; the window's last messages reach only
        // this class's map and the procedure it replaced.
        if (::IsWindow(m_hWnd) &&
            GetWindowThreadProcessId(m_hWnd, nullptr) == GetCurrentThreadId()) {
            ::DestroyWindow(m_hWnd);
        }
        if (m_hWnd != nullptr) {
            UnsubclassWindow();
        }
    }
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (CWnd* bound = FromHandlePermanent(hwnd)) {
        return bound;
    }
    if (hwnd == nullptr || !::IsWindow(hwnd)) {
        return nullptr;
    }
    std::unique_ptr<CWnd>& object = CurrentThreadState().temporaryWindows[hwnd];
    if (!object) {
        object = std::make_unique<CWnd>();
        object->m_hWnd = hwnd;
    }
    return object.get();
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    if (hwnd == nullptr) {
        return nullptr;
    }
    auto& windows = CurrentThreadState().permanentWindows;
    auto found = windows.find(hwnd);
    return found != windows.end() ? found->second : nullptr;
}

void CWnd::DeleteTempMap() {
    haldor::mfc::DeleteTemporaries();
}

BOOL CWnd::Attach(HWND hwnd) {
    if (hwnd == nullptr || m_hWnd != nullptr || !::IsWindow(hwnd)) {
        return FALSE;
    }
    if (!CurrentThreadState().permanentWindows.emplace(hwnd, this).second) {
        return FALSE;
    }
    m_hWnd = hwnd;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd != nullptr) {
        auto& windows = CurrentThreadState().permanentWindows;
        auto found = windows.find(hwnd);
        if (found != windows.end() && found->second == this) {
            windows.erase(found);
        }
    }
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) {
        return FALSE;
    }
    PreSubclassWindow();
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (previous == nullptr) {
        Detach();
        return FALSE;
    }
    // A window of our own class keeps the default procedure as its default.
    m_pfnSuper = previous == &AfxWndProc ? nullptr : previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (parent == nullptr || parent->m_hWnd == nullptr) {
        return FALSE;
    }
    HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return item != nullptr && SubclassWindow(item);
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd != nullptr && m_pfnSuper != nullptr) {
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& /*create*/) {
    return TRUE;
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void* /*context*/) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, LPVOID param) {
    HMENU idOrMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id));
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    parent ? parent->m_hWnd : nullptr, idOrMenu, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, LPVOID param) {
    if (m_hWnd != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CREATESTRUCTW create{param,
                         nullptr,
                         idOrMenu,
                         parent,
                         height,
                         width,
                         y,
                         x,
                         static_cast<LONG>(style),
                         windowName,
                         className ? className : AfxWindowClass(),
                         exStyle};
    if (!PreCreateWindow(create)) {
        return FALSE;
    }
    CreationBinding binding(this);
    if (!binding.Installed()) {
        return FALSE;
    }
    HWND hwnd =
        CreateWindowExW(create.dwExStyle, create.lpszClass, create.lpszName,
                        static_cast<DWORD>(create.style), create.x, create.y, create.cx, create.cy,
                        create.hwndParent, create.hMenu, create.hInstance, create.lpCreateParams);
    return hwnd != nullptr ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
    HWND hwnd = m_hWnd;
    if (hwnd == nullptr) {
        return FALSE;
    }
    bool bound = FromHandlePermanent(hwnd) == this;
    BOOL destroyed = ::DestroyWindow(hwnd);
    // A bound object was unbound on WM_NCDESTROY and may be gone; a temporary one just forgets.
    if (!bound && destroyed) {
        m_hWnd = nullptr;
    }
    return destroyed;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

void CWnd::AfterNcDestroy() {
    PostNcDestroy();
}

void CWnd::FinishNcDestroy() {
    m_pfnSuper = nullptr;
    Detach();
    AfterNcDestroy();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr) {
        return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const MSG& current = CurrentThreadState().currentMessage;
    return DefWindowProc(current.message, current.wParam, current.lParam);
}
