#include "engines/browser/browser_window.h"

#include "engines/browser/owned_bstr.h"
#include "platform/ui/window_functions.h"

HRESULT CreateBrowserWindow(const BrowserSettings& settings, const WCHAR* className,
                            WNDPROC procedure, HWND* window) {
    // Registering the class again is harmless: an existing registration answers "already
    // exists".
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);

    const bool child = settings.windowType == u"child";
    const DWORD style = ((child ? WS_CHILD : WS_POPUP) | WS_VISIBLE) & ~settings.styleRemoved;
    *window = CreateWindowExW(
        0, className, u"", style, settings.x, settings.y, settings.width, settings.height,
        reinterpret_cast<HWND>(static_cast<LONG_PTR>(settings.parent)), nullptr, nullptr, nullptr);
    return *window != nullptr ? S_OK : E_INVALIDARG;
}

HRESULT ArgumentTexts(SAFEARRAY* arguments, std::vector<std::u16string>& texts) {
    if (arguments == nullptr) {
        return S_OK;
    }
    VARTYPE type = 0;
    if (SafeArrayGetDim(arguments) != 1 || FAILED(SafeArrayGetVartype(arguments, &type)) ||
        type != VT_BSTR) {
        return E_INVALIDARG;
    }
    BSTR* elements = nullptr;
    const HRESULT hr = SafeArrayAccessData(arguments, reinterpret_cast<void**>(&elements));
    if (FAILED(hr)) {
        return hr;
    }
    const ULONG count = haldor::com::SafeArrayElementCount(arguments);
    for (ULONG i = 0; i < count; ++i) {
        texts.push_back(TextOf(elements[i]));
    }
    SafeArrayUnaccessData(arguments);
    return S_OK;
}
