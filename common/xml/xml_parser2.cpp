#include "common/xml/xml_parser2.h"

namespace {

// Owns a BSTR handed out by the parser.
class BstrResult {
public:
    BstrResult() = default;
    BstrResult(const BstrResult&) = delete;
    BstrResult& operator=(const BstrResult&) = delete;
    ~BstrResult() { SysFreeString(m_text); }

    BSTR* Out() { return &m_text; }
    // The text with its full length; empty for null.
    CString ToString() const { return CString(m_text, static_cast<int>(SysStringLen(m_text))); }

private:
    BSTR m_text = nullptr;
};

bool GaveAnswer(HRESULT hr) {
    return hr == S_OK || hr == S_FALSE;
}

}  // namespace

CJXXMLParser2::~CJXXMLParser2() = default;

HRESULT CJXXMLParser2::CreateNew(const WCHAR* rootName, const WCHAR* encoding) {
    return parser.CreateNew(rootName, encoding);
}

HRESULT CJXXMLParser2::LoadXml(const WCHAR* xml) {
    return parser.Load(xml, false);
}

HRESULT CJXXMLParser2::LoadConfigurationElements(const WCHAR* elements) {
    CString wrapped;
    wrapped.Format(u"<configuration>%s</configuration>", elements);
    return LoadXml(wrapped);
}

HRESULT CJXXMLParser2::GetXml(CString& xml) {
    BstrResult text;
    const HRESULT hr = parser.GetXml(text.Out());
    if (SUCCEEDED(hr)) {
        xml = text.ToString();
    }
    return hr;
}

HRESULT CJXXMLParser2::GetValue(const WCHAR* path, CString& value, const WCHAR* defaultValue) {
    BstrResult text;
    const HRESULT hr = parser.GetAttribute(path, text.Out(), defaultValue);
    if (GaveAnswer(hr)) {
        value = text.ToString();
    }
    return hr;
}

CString CJXXMLParser2::GetValueString(const WCHAR* path, const WCHAR* defaultValue) {
    CString value;
    GetValue(path, value, defaultValue);
    return value;
}

HRESULT CJXXMLParser2::SetValue(const WCHAR* path, const WCHAR* value) {
    return parser.SetAttribute(path, value);
}

HRESULT CJXXMLParser2::SetValueInt(const WCHAR* path, int value) {
    CString text;
    text.Format(u"%d", value);
    return SetValue(path, text);
}

HRESULT CJXXMLParser2::SetValueInt64(const WCHAR* path, INT64 value) {
    CString text;
    text.Format(u"%I64d", value);
    return SetValue(path, text);
}

HRESULT CJXXMLParser2::SetValues(std::initializer_list<std::pair<const WCHAR*, CString>> values) {
    for (const auto& [path, value] : values) {
        const HRESULT hr = SetValue(path, value);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

HRESULT CJXXMLParser2::SetText(const WCHAR* path, const WCHAR* text) {
    return parser.SetText(path, text);
}

HRESULT CJXXMLParser2::EnsureElement(const WCHAR* path) {
    return parser.EnsureElement(path);
}

UINT CJXXMLParser2::CountElements(const WCHAR* path) {
    return parser.CountElements(path);
}

HRESULT CJXXMLParser2::AppendXml(const WCHAR* path, const WCHAR* xml) {
    return parser.AppendXml(path, xml);
}

CString CJXXMLParser2::GetTextString(const WCHAR* path, const WCHAR* defaultText) {
    BstrResult text;
    parser.GetText(path, text.Out(), defaultText);
    return text.ToString();
}

HRESULT CJXXMLParser2::GetNodeXmlString(const WCHAR* path, bool deep, CString& xml,
                                        const WCHAR* defaultXml) {
    BstrResult text;
    const HRESULT hr = parser.GetNodeXml(path, deep, text.Out(), defaultXml);
    if (GaveAnswer(hr)) {
        xml = text.ToString();
    }
    return hr;
}
