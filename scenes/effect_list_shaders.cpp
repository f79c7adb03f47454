#include "scenes/effect_list_shaders.h"

#include "common/xml/xml_parser2.h"

namespace {

constexpr const WCHAR* kEffectShaderObjectTemplate =
    u"<object id=\"pixshader-transition-id\" type=\"pixshader\">\r\n<data />\r\n</object>";

// The object description of one effect's shader, or an empty text when the XML layer fails.
CString EffectShaderObjectXml(const CString& listName, const CJXEffectTransition& effect) {
    CJXXMLParser2 description;
    CString id;
    id.Format(u"pixshader-%s-%s", listName.GetString(), effect.id.GetString());
    CString xml;
    if (FAILED(description.LoadXml(kEffectShaderObjectTemplate)) ||
        FAILED(description.SetValue(u"id", id)) ||
        FAILED(description.SetValue(u"data\\value", effect.pixelshader)) ||
        FAILED(description.GetXml(xml))) {
        return CString();
    }
    return xml;
}

}  // namespace

HRESULT RegisterWithEngine(CJXEffectTransitionList& list, IRenderEngine* engine) {
    if (engine == nullptr) {
        return E_POINTER;
    }
    for (auto& [id, effect] : list.entries) {
        effect.engine_object.Reset();
        const CString xml = EffectShaderObjectXml(list.element_name, effect);
        ComPtr<IRenderObject> object;
        if (!xml.IsEmpty() &&
            SUCCEEDED(engine->CreateObject(xml, nullptr, object.ReleaseAndGetAddressOf()))) {
            effect.engine_object = std::move(object);
        }
    }
    return S_OK;
}
