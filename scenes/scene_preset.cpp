#include "scenes/scene_preset.h"

#include <new>

#include "platform/base/guid_text.h"

bool CScenePreset::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"name", NODE_ATTRIBUTE, name, CString());
    node.ExchangeField(u"id", NODE_ATTRIBUTE, id, GUID_NULL);
    node.ExchangeField(u"trtime", NODE_ATTRIBUTE, trtime, 0);
    return true;
}

HRESULT ReadScenePreset(ComPtr<CScenePreset>& preset) {
    preset.Reset();
    CScenePreset* created = new (std::nothrow) CScenePreset();
    if (created == nullptr) {
        return E_OUTOFMEMORY;
    }
    preset = created;
    return S_OK;
}

HRESULT CreateScenePreset(ComPtr<CScenePreset>& preset) {
    const HRESULT hr = ReadScenePreset(preset);
    return FAILED(hr) ? hr : CoCreateGuid(&preset->id);
}
