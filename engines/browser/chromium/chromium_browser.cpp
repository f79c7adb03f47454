#include "engines/browser/chromium/chromium_browser.h"

#include <map>
#include <mutex>
#include <new>

#include "engines/browser/browser_configuration.h"
#include "engines/browser/browser_window.h"
#include "engines/browser/chromium/chromium_page.h"
#include "engines/browser/owned_bstr.h"
#include "engines/engine_support/engine_windows.h"
#include "platform/com/com_object.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace haldor::chromium {

namespace {

constexpr WCHAR kPageWindowClass[] = u"HaldorPageWindow";

// The pages shown in windows, by window, so that the window's input reaches its page.
std::mutex& WindowPagesLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

std::map<HWND, std::weak_ptr<ChromiumPage>>& WindowPages() {
    static auto* pages = new std::map<HWND, std::weak_ptr<ChromiumPage>>();
    return *pages;
}

LRESULT PageWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool input = (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
                       (message >= WM_KEYFIRST && message <= WM_KEYLAST);
    if (input) {
        std::shared_ptr<ChromiumPage> page;
        {
            std::lock_guard hold(WindowPagesLock());
            const auto found = WindowPages().find(window);
            if (found != WindowPages().end()) {
                page = found->second.lock();
            }
        }
        if (page) {
            page->WindowInput(message, wParam, lParam);
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class ChromiumBrowser final : public ComObject<ICefBrowser> {
public:
    explicit ChromiumBrowser(std::shared_ptr<ChromiumPage> page) : page_(std::move(page)) {}

    ~ChromiumBrowser() override {
        page_->Close();
        if (HWND window = page_->Window(); window != nullptr) {
            {
                std::lock_guard hold(WindowPagesLock());
                WindowPages().erase(window);
            }
            haldor::engines::DestroyWindowFromAnyThread(window);
        }
    }

    const std::shared_ptr<ChromiumPage>& Page() const { return page_; }

    HRESULT Create(BSTR configuration) override {
        BrowserSettings settings;
        if (HRESULT hr = ReadBrowserSettings(configuration, &settings); FAILED(hr)) {
            return hr;
        }
        if (page_->Created()) {
            return E_UNEXPECTED;
        }
        HWND window = nullptr;
        if (settings.windowType != u"offscreen") {
            if (HRESULT hr =
                    CreateBrowserWindow(settings, kPageWindowClass, PageWindowProcedure, &window);
                FAILED(hr)) {
                return hr;
            }
            // A page in a window is painted on the window's own ground.
            settings.transparent = false;
            std::lock_guard hold(WindowPagesLock());
            WindowPages()[window] = page_;
        }
        const HRESULT hr = page_->Create(settings, window);
        if (FAILED(hr) && window != nullptr) {
            {
                std::lock_guard hold(WindowPagesLock());
                WindowPages().erase(window);
            }
            haldor::engines::DestroyWindowFromAnyThread(window);
        }
        return hr;
    }

    HRESULT GetConfiguration(BSTR* configuration) override {
        return HandOutDefaultBrowserConfiguration(configuration);
    }

    HRESULT SetCallback(ICefBrowserCB* callback) override {
        page_->SetCallback(ComPtr<ICefBrowserCB>(callback));
        return S_OK;
    }

    HRESULT SetRenderCallback(ICefBrowserRenderCB* callback) override {
        page_->SetRenderCallback(ComPtr<ICefBrowserRenderCB>(callback));
        return S_OK;
    }

    HRESULT Navigate(BSTR url) override {
        const HRESULT hr = SysStringLen(url) == 0 ? E_INVALIDARG : CheckCreated();
        if (SUCCEEDED(hr)) {
            page_->Navigate(TextOf(url));
        }
        return hr;
    }

    HRESULT LoadString(BSTR baseUrl, BSTR text) override {
        const HRESULT hr = SysStringLen(baseUrl) == 0 ? E_INVALIDARG : CheckCreated();
        if (SUCCEEDED(hr)) {
            page_->LoadString(TextOf(baseUrl), TextOf(text));
        }
        return hr;
    }

    HRESULT Resize(LONG width, LONG height) override {
        if (!IsPageSizeAllowed(width, height)) {
            return E_INVALIDARG;
        }
        page_->Resize(width, height);
        if (HWND window = page_->Window(); window != nullptr) {
            SetWindowPos(window, nullptr, 0, 0, width, height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return S_OK;
    }

    HRESULT SendInput(DWORD, UINT message, WPARAM wParam, LPARAM lParam, LONG) override {
        const HRESULT hr = CheckCreated();
        if (SUCCEEDED(hr)) {
            page_->Input(message, wParam, lParam);
        }
        return hr;
    }

    HRESULT ExecuteScript(BSTR script) override { return RunScript(script, nullptr); }

    HRESULT ExecuteScriptInFrame(BSTR script, BSTR frame) override {
        return RunScript(script, frame);
    }

    HRESULT GetRenderProcessId(DWORD* processId) override {
        if (processId == nullptr) {
            return E_POINTER;
        }
        *processId = page_->RenderProcessId();
        return S_OK;
    }

    HRESULT GetWindowHandle(HWND* window) override {
        if (window == nullptr) {
            return E_POINTER;
        }
        *window = page_->Window();
        return S_OK;
    }

    HRESULT SetZoom(float zoom) override {
        if (!IsZoomAllowed(zoom)) {
            return E_INVALIDARG;
        }
        page_->SetZoom(zoom);
        return S_OK;
    }

    HRESULT GetZoom(float* zoom) override {
        if (zoom == nullptr) {
            return E_POINTER;
        }
        *zoom = page_->Zoom();
        return S_OK;
    }

    HRESULT SetHidden(LONG hidden) override {
        page_->SetHidden(hidden != 0);
        return S_OK;
    }

    HRESULT SendProcessMessage(BSTR name, BSTR subName, SAFEARRAY* arguments) override {
        HRESULT hr = SysStringLen(name) == 0 ? E_INVALIDARG : CheckCreated();
        std::vector<std::u16string> texts;
        if (SUCCEEDED(hr)) {
            hr = ArgumentTexts(arguments, texts);
        }
        if (SUCCEEDED(hr)) {
            page_->SendProcessMessage(TextOf(name), TextOf(subName), texts);
        }
        return hr;
    }

private:
    HRESULT CheckCreated() const { return page_->Created() ? S_OK : E_UNEXPECTED; }

    HRESULT RunScript(BSTR script, BSTR frame) {
        if (SysStringLen(script) == 0) {
            return E_INVALIDARG;
        }
        if (HRESULT hr = CheckCreated(); FAILED(hr)) {
            return hr;
        }
        return page_->RunScript(TextOf(script), TextOf(frame)) ? S_OK : E_INVALIDARG;
    }

    std::shared_ptr<ChromiumPage> page_;
};

}  // namespace

ComPtr<ICefBrowser> MakeChromiumBrowser(std::shared_ptr<ChromiumPage> page) {
    return ComPtr<ICefBrowser>(new (std::nothrow) ChromiumBrowser(std::move(page)));
}

std::shared_ptr<ChromiumPage> PageOfChromiumBrowser(ICefBrowser* browser) {
    auto* ours = dynamic_cast<ChromiumBrowser*>(browser);
    return ours != nullptr ? ours->Page() : nullptr;
}

}  // namespace haldor::chromium
