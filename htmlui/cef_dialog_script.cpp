#include "htmlui/browser_script.h"
#include "htmlui/cef_dialog.h"

HRESULT CCefDialog::ExecuteScript(const WCHAR* script) {
    return ExecuteScriptInFrame(script, nullptr);
}

HRESULT CCefDialog::ExecuteScriptInFrame(const WCHAR* script, const WCHAR* frame) {
    const ComPtr<ICefBrowser> browser = HeldBrowser();
    if (!browser) {
        return E_NOTIMPL;
    }
    return RunScriptInBrowser(browser.Get(), script, frame);
}

HWND CCefDialog::GetBrowserHwnd() const {
    const ComPtr<ICefBrowser> browser = HeldBrowser();
    HWND window = nullptr;
    if (!browser || FAILED(browser->GetWindowHandle(&window))) {
        return nullptr;
    }
    return window;
}
