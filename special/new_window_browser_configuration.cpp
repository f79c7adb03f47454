#include "special/new_window_browser_configuration.h"

#include "common/xml/xml_parser.h"
#include "htmlui/html_dialog_window_flags.h"
#include "platform/text/bstr.h"

HRESULT ApplyNewWindowOptions(CString& configuration, DWORD optionFlags) {
    CJXXMLParser document;
    HRESULT hr = document.Load(configuration.GetString(), false);
    if (SUCCEEDED(hr) && (optionFlags & kHtmlDialogSixtyFramesFlag) != 0) {
        hr = document.SetAttribute(u"windowless_frame_rate", u"60");
    }
    if (SUCCEEDED(hr) && (optionFlags & kHtmlDialogOwnZoomFlag) != 0) {
        hr = document.SetAttribute(u"exclusivezoom", u"1");
    }
    BSTR xml = nullptr;
    if (SUCCEEDED(hr)) {
        hr = document.GetXml(&xml);
    }
    if (SUCCEEDED(hr)) {
        configuration = BstrText(xml);
    }
    SysFreeString(xml);
    return hr;
}

HRESULT CreateNewWindowBrowser(ICefBrowser* browser, DWORD optionFlags) {
    if (browser == nullptr) {
        return E_POINTER;
    }
    BSTR defaults = nullptr;
    HRESULT hr = browser->GetConfiguration(&defaults);
    CString configuration = BstrText(defaults);
    SysFreeString(defaults);
    if (SUCCEEDED(hr)) {
        hr = ApplyNewWindowOptions(configuration, optionFlags);
    }
    if (SUCCEEDED(hr)) {
        BSTR text = configuration.AllocSysString();
        hr = text != nullptr ? browser->Create(text) : E_OUTOFMEMORY;
        SysFreeString(text);
    }
    return hr;
}
