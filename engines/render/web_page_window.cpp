#include "engines/render/web_page_window.h"

#include <map>
#include <mutex>

#include "platform/ui/window_functions.h"

namespace haldor::render {
namespace {

constexpr WCHAR kClassName[] = u"HaldorWebPageWindow";

// The page of each live page window; the procedure finds its page here, so a window that
// outlives its page (closing on another thread) records nothing.
struct WindowPages {
    std::mutex lock;
    std::map<HWND, std::weak_ptr<WebPage>> pages;
};

WindowPages& Pages() {
    static WindowPages pages;
    return pages;
}

bool IsInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE;
}

LRESULT PageWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsInput(message) || message == WM_NCDESTROY) {
        std::shared_ptr<WebPage> page;
        {
            WindowPages& windows = Pages();
            std::lock_guard guard(windows.lock);
            const auto found = windows.pages.find(hwnd);
            if (found != windows.pages.end()) {
                page = found->second.lock();
                if (message == WM_NCDESTROY) {
                    windows.pages.erase(found);
                }
            }
        }
        if (page && message == WM_NCDESTROY) {
            page->SetWindow(nullptr);
        } else if (page) {
            page->AddForwardedMessage(
                {ForwardedMessage::Route::kDocumentWindow, message, wParam, lParam});
            return 0;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool RegisterPageWindowClass() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PageWindowProcedure;
    windowClass.lpszClassName = kClassName;
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

HRESULT CreatePageWindow(const std::shared_ptr<WebPage>& page, HWND host, SIZE size, HWND* window) {
    *window = nullptr;
    if (!RegisterPageWindowClass()) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    const bool child = host != nullptr && IsWindow(host);
    const HWND created =
        CreateWindowExW(0, kClassName, u"", child ? WS_CHILD | WS_VISIBLE : WS_POPUP, 0, 0, size.cx,
                        size.cy, child ? host : nullptr, nullptr, nullptr, nullptr);
    if (created == nullptr) {
        const DWORD error = GetLastError();
        return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    {
        WindowPages& windows = Pages();
        std::lock_guard guard(windows.lock);
        windows.pages[created] = page;
    }
    page->SetWindow(created);
    *window = created;
    return S_OK;
}

}  // namespace haldor::render
