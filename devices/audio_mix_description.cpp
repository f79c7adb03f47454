#include "devices/audio_mix_description.h"

HRESULT AudioMixDescription::Start(Attributes attributes) {
    const HRESULT hr = m_document.Load(u"<object />", false);
    return FAILED(hr) ? hr : SetAttributes(m_document.GetRootElement(), attributes);
}

HRESULT AudioMixDescription::Append(std::u16string_view name, Attributes attributes) {
    haldor::xml::Node element;
    const HRESULT hr = m_document.GetRootElement().AppendElement(name, &element);
    return FAILED(hr) ? hr : SetAttributes(element, attributes);
}

HRESULT AudioMixDescription::SetValue(const WCHAR* path, const CString& value) {
    return m_document.SetAttribute(path, value.GetString());
}

HRESULT AudioMixDescription::GetText(CString& xml) {
    BSTR text = nullptr;
    const HRESULT hr = m_document.GetXml(&text);
    if (SUCCEEDED(hr)) {
        xml = CString(text, static_cast<int>(SysStringLen(text)));
    }
    SysFreeString(text);
    return hr;
}

HRESULT AudioMixDescription::SetAttributes(const haldor::xml::Node& element,
                                           Attributes attributes) {
    for (const auto& [name, value] : attributes) {
        const HRESULT hr = element.SetAttribute(name, value);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}
