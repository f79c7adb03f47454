#include "control/properties/mixer_keys.h"

#include "app/main_dialog.h"
#include "control/properties/key_table.h"
#include "platform/text/number_parse.h"

namespace {

constexpr PropertyKey kEnginePropertyKey = u"mixer";

HRESULT MixerAdapterKey(CHaldorDlg& dialog, PropertyCall& call) {
    std::atomic<UINT64>& adapter = dialog.m_settings.m_mixerAdapter;
    if (call.read) {
        call.value.Format(u"%I64d", static_cast<INT64>(adapter.load()));
    } else {
        adapter.store(ParseUInt64(call.value.str(), 10));
    }
    return S_OK;
}

HRESULT EnginePropertyKey(CHaldorDlg& dialog, PropertyCall& call) {
    const ComPtr<IRenderEngine> engine = dialog.GetRenderEngine();
    if (!engine) {
        return E_UNEXPECTED;
    }
    const CString path(call.key.str().substr(kEnginePropertyKey.size()));
    if (!call.read) {
        return engine->SetTextProperty(path.GetString(), call.value.GetString());
    }
    BSTR text = nullptr;
    const HRESULT hr = engine->GetTextProperty(path.GetString(), &text);
    if (SUCCEEDED(hr)) {
        call.value = CString(text, static_cast<int>(SysStringLen(text)));
    }
    SysFreeString(text);
    return hr;
}

constexpr KeyRow kMixerRows[] = {
    {u"mixeradapter", KeyMatch::kWhole, kAnyLevel, kAnyLevel, MixerAdapterKey,
     u"the graphics adapter the render engine is set up on"},
    {kEnginePropertyKey, KeyMatch::kPrefix, kTrustFull, kTrustFull, EnginePropertyKey,
     u"mixerPATH: a text property of the render engine by its path"},
};

}  // namespace

std::span<const KeyRow> MixerKeyRows() {
    return kMixerRows;
}

bool IsMixerKey(std::u16string_view key) {
    return AnyRowTakesKey(kMixerRows, key);
}

HRESULT DispatchMixerKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kMixerRows, dialog, call);
}
