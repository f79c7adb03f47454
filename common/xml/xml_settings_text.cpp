#include "common/xml/xml_settings_text.h"

#include <string>

#include "common/xml/xml_dom.h"

namespace {

constexpr std::u16string_view kFragmentStart = u"<fragment>";
constexpr std::u16string_view kFragmentEnd = u"</fragment>";

}  // namespace

HRESULT ParseXmlElementText(std::u16string_view text, std::u16string_view rootName, CString& xml) {
    if (text.empty()) {
        xml.Empty();
        return S_OK;
    }
    const haldor::xml::DocumentPtr document = haldor::xml::Document::Create();
    HRESULT hr = document->LoadXml(text);
    if (FAILED(hr)) {
        return hr == E_OUTOFMEMORY ? hr : E_INVALIDARG;
    }
    const haldor::xml::Node root = document->DocumentElement();
    if (!rootName.empty() && root.Name().str() != rootName) {
        return E_INVALIDARG;
    }
    xml = root.Xml();
    return S_OK;
}

HRESULT ParseXmlFragmentText(std::u16string_view text, CString& xml) {
    std::u16string wrapped;
    wrapped.reserve(kFragmentStart.size() + text.size() + kFragmentEnd.size());
    wrapped.append(kFragmentStart).append(text).append(kFragmentEnd);
    const haldor::xml::DocumentPtr document = haldor::xml::Document::Create();
    HRESULT hr = document->LoadXml(wrapped);
    if (FAILED(hr)) {
        return hr == E_OUTOFMEMORY ? hr : E_INVALIDARG;
    }
    CString elements;
    for (haldor::xml::Node child = document->DocumentElement().FirstChild(); child;
         child = child.NextSibling()) {
        if (child.IsElement()) {
            elements += child.Xml();
        }
    }
    xml = elements;
    return S_OK;
}
