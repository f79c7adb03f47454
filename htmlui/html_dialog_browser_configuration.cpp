#include "htmlui/html_dialog_browser_configuration.h"

#include "common/xml/xml_parser.h"
#include "htmlui/html_dialog_window_flags.h"
#include "platform/text/bstr.h"

namespace {

constexpr const WCHAR* kLocalFileAccess[][2] = {
    {u"file_access_from_file_urls_allowed", u"1"},
    {u"web_security_disabled", u"1"},
    {u"file_access_from_file_urls", u"1"},
    {u"web_security", u"0"},
};

constexpr const WCHAR* kCopiedExtraAttributes[] = {u"cookiepath", u"cookiepersist",
                                                   u"localrequestctx"};

// The attributes of `extra`'s root that are copied, written into `document`; an extra text that
// does not parse adds nothing.
HRESULT CopyExtraAttributes(const CString& extra, CJXXMLParser& document) {
    CJXXMLParser extraDocument;
    if (extra.IsEmpty() || FAILED(extraDocument.Load(extra, false))) {
        return S_OK;
    }
    HRESULT hr = S_OK;
    for (const WCHAR* name : kCopiedExtraAttributes) {
        BSTR value = nullptr;
        if (extraDocument.GetAttribute(name, &value, nullptr) == S_OK) {
            hr = document.SetAttribute(name, value);
        }
        SysFreeString(value);
        if (FAILED(hr)) {
            break;
        }
    }
    return hr;
}

HRESULT WriteSettings(CJXXMLParser& document, const CString& extra, DWORD windowFlags,
                      COLORREF backgroundColour) {
    for (const auto& [name, value] : kLocalFileAccess) {
        if (const HRESULT hr = document.SetAttribute(name, value); FAILED(hr)) {
            return hr;
        }
    }
    if ((windowFlags & kHtmlDialogSixtyFramesFlag) != 0) {
        if (const HRESULT hr = document.SetAttribute(u"windowless_frame_rate", u"60"); FAILED(hr)) {
            return hr;
        }
    }
    if ((windowFlags & kHtmlDialogOwnZoomFlag) != 0) {
        if (const HRESULT hr = document.SetAttribute(u"exclusivezoom", u"1"); FAILED(hr)) {
            return hr;
        }
    }
    if (const HRESULT hr = CopyExtraAttributes(extra, document); FAILED(hr)) {
        return hr;
    }
    CString colour;
    colour.Format(u"%u", static_cast<UINT>(backgroundColour));
    return document.SetAttribute(u"background_color", colour.GetString());
}

}  // namespace

CString HtmlDialogBrowserConfiguration(const CString& base, const CString& extra, DWORD windowFlags,
                                       COLORREF backgroundColour) {
    CJXXMLParser document;
    if (FAILED(document.Load(base, false)) &&
        FAILED(document.CreateNew(u"configuration", nullptr))) {
        return base;
    }
    if (FAILED(WriteSettings(document, extra, windowFlags, backgroundColour))) {
        return base;
    }
    BSTR xml = nullptr;
    CString configuration = SUCCEEDED(document.GetXml(&xml)) ? CString(xml) : base;
    SysFreeString(xml);
    return configuration;
}
