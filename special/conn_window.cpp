#include "special/conn_window.h"

#include "platform/ui/window_functions.h"

namespace {

constexpr const WCHAR* kOwnerProperty = u"_osl_CJXConnWindow_ptr";

HRESULT LastError() {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

}  // namespace

CJXConnWindow::~CJXConnWindow() {
    if (m_window != nullptr) {
        ::DestroyWindow(m_window);
    }
    if (!m_className.IsEmpty()) {
        ::UnregisterClassW(m_className.GetString(), nullptr);
    }
}

HRESULT CJXConnWindow::Create(const WCHAR* className) {
    if (m_window != nullptr) {
        return E_UNEXPECTED;
    }
    if (m_className.IsEmpty()) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &ClassWindowProc;
        windowClass.lpszClassName = className;
        if (::RegisterClassW(&windowClass) == 0) {
            return LastError();
        }
        m_className = className;
    }
    m_window = ::CreateWindowExW(0, m_className.GetString(), u"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                 nullptr, nullptr, this);
    return m_window != nullptr ? S_OK : LastError();
}

LRESULT CJXConnWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CJXConnWindow::ClassWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetPropW(hwnd, kOwnerProperty, static_cast<HANDLE>(create->lpCreateParams));
    }
    auto* owner = static_cast<CJXConnWindow*>(::GetPropW(hwnd, kOwnerProperty));
    if (message == WM_DESTROY) {
        ::RemovePropW(hwnd, kOwnerProperty);
        if (owner != nullptr) {
            owner->m_window = nullptr;
        }
    }
    return owner != nullptr ? owner->WindowProc(hwnd, message, wParam, lParam)
                            : ::DefWindowProcW(hwnd, message, wParam, lParam);
}
