#include "htmlui/browser_script.h"

#include "platform/text/bstr.h"

HRESULT RunScriptInBrowser(ICefBrowser* browser, const WCHAR* script) {
    if (browser == nullptr) {
        return E_UNEXPECTED;
    }
    if (script == nullptr) {
        return E_POINTER;
    }
    BSTR text = SysAllocString(script);
    if (text == nullptr) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = browser->ExecuteScript(text);
    SysFreeString(text);
    return hr;
}
