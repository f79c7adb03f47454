// Making a browser of the browser component, for whoever shows a page: the manager through the
// class table, configured with its defaults when nobody configured it before, then a browser to
// be created by the caller.
#pragma once

#include "engines/browser/browser_component.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"

// A new browser in `browser`; the failure of the first step that failed otherwise. A manager
// nobody configured before is initialised with `configuration` (none: its defaults).
inline HRESULT MakeBrowser(ComPtr<ICefBrowser>& browser, BSTR configuration = nullptr) {
    ComPtr<ICefBrowserManager> manager;
    HRESULT hr =
        CoCreateInstance(CLSID_CefBrowserManager, nullptr, CLSCTX_ALL, uuidof<ICefBrowserManager>(),
                         reinterpret_cast<void**>(manager.GetAddressOf()));
    // Start-up configures the component; a browser made before that (or without it) takes the
    // component's defaults.
    if (SUCCEEDED(hr) && manager->NeedsInitialize() != S_OK) {
        hr = manager->Initialize(configuration);
    }
    if (SUCCEEDED(hr)) {
        hr = manager->CreateBrowser(browser.ReleaseAndGetAddressOf());
    }
    return SUCCEEDED(hr) && !browser ? E_UNEXPECTED : hr;
}
