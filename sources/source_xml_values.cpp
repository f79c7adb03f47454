#include "sources/source_xml_values.h"

HRESULT SetXmlFloat(CJXXMLParser2& document, const WCHAR* path, float value) {
    CString text;
    text.Format(u"%.9e", static_cast<double>(value));
    return document.SetValue(path, text);
}

HRESULT SetXmlUInt(CJXXMLParser2& document, const WCHAR* path, UINT value) {
    CString text;
    text.Format(u"%u", value);
    return document.SetValue(path, text);
}
