#include "sources/source_xml_values.h"

CString EngineFloatText(double value) {
    CString text;
    text.Format(u"%.9e", value);
    return text;
}

HRESULT SetXmlFloat(CJXXMLParser2& document, const WCHAR* path, float value) {
    return document.SetValue(path, EngineFloatText(value));
}

HRESULT SetXmlUInt(CJXXMLParser2& document, const WCHAR* path, UINT value) {
    CString text;
    text.Format(u"%u", value);
    return document.SetValue(path, text);
}
