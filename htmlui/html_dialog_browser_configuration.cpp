#include "htmlui/html_dialog_browser_configuration.h"

#include "common/xml/xml_parser.h"
#include "platform/text/bstr.h"

namespace {

constexpr const WCHAR* kCopiedExtraAttributes[] = {u"cookiepath", u"cookiepersist",
                                                   u"localrequestctx"};

CString NumberText(LONGLONG value) {
    CString text;
    text.Format(u"%I64d", value);
    return text;
}

}  // namespace

CString HtmlDialogBrowserConfiguration(const CString& defaults, const CString& extra, HWND parent,
                                       LONG width, LONG height) {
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
