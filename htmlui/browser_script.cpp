#include "htmlui/browser_script.h"

#include "platform/text/bstr.h"

HRESULT RunScriptInBrowser(ICefBrowser* browser, const WCHAR* script, const WCHAR* frame) {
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
    if (frame == nullptr || *frame == 0) {
        const HRESULT hr = browser->ExecuteScript(text);
        SysFreeString(text);
        return hr;
    }
    BSTR frameName = SysAllocString(frame);
    const HRESULT hr =
        frameName != nullptr ? browser->ExecuteScriptInFrame(text, frameName) : E_OUTOFMEMORY;
    SysFreeString(frameName);
    SysFreeString(text);
    return hr;
}
