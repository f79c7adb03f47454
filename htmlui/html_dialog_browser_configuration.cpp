#include "htmlui/html_dialog_browser_configuration.h"

#include "common/xml/xml_parser.h"
#include "platform/text/bstr.h"

namespace {

constexpr DWORD kSixtyFramesFlag = 0x80000;
constexpr DWORD kOwnZoomFlag = 0x1000000;

constexpr const WCHAR* kCopiedExtraAttributes[] = {u"cookiepath", u"cookiepersist",
                                                   u"localrequestctx"};

CString NumberText(LONGLONG value) {
    CString text;
    text.Format(u"%I64d", value);
    return text;
}

}  // namespace

CString HtmlDialogBrowserConfiguration(const CString& defaults, const CString& extra, HWND parent,
                                       LONG width, LONG height, DWORD windowFlags,
                                       COLORREF backgroundColour) {
    CJXXMLParser document;
    if (FAILED(document.Load(defaults, false))) {
        return defaults;
    }
    if (parent != nullptr) {
        document.SetAttribute(u"window\\type", u"child");
        document.SetAttribute(u"window\\parent",
                              NumberText(reinterpret_cast<LONG_PTR>(parent)).GetString());
        document.SetAttribute(u"window\\cx", NumberText(width).GetString());
        document.SetAttribute(u"window\\cy", NumberText(height).GetString());
    }
    if ((windowFlags & kSixtyFramesFlag) != 0) {
        document.SetAttribute(u"windowless_frame_rate", u"60");
    }
    if ((windowFlags & kOwnZoomFlag) != 0) {
        document.SetAttribute(u"exclusivezoom", u"1");
    }
    CString colour;
    colour.Format(u"%u", static_cast<UINT>(backgroundColour));
    document.SetAttribute(u"background_color", colour.GetString());
    CJXXMLParser extraDocument;
    if (!extra.IsEmpty() && SUCCEEDED(extraDocument.Load(extra, false))) {
        for (const WCHAR* name : kCopiedExtraAttributes) {
            BSTR value = nullptr;
            if (extraDocument.GetAttribute(name, &value, nullptr) == S_OK) {
                document.SetAttribute(name, value);
            }
            SysFreeString(value);
        }
    }
    BSTR xml = nullptr;
    CString configuration = SUCCEEDED(document.GetXml(&xml)) ? CString(xml) : defaults;
    SysFreeString(xml);
    return configuration;
}
