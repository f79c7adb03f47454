#include "htmlui/script_dll_ctx_callback.h"

#include <optional>

#include "htmlui/script_call_text.h"
#include "htmlui/script_dll_ctx.h"
#include "platform/com/com_ptr.h"

namespace {

constexpr const WCHAR* kAnswerFunction = u"OnAsyncCallback";
constexpr const WCHAR* kErrorFunction = u"OnAsyncCallError";

}  // namespace

void CZorvicScriptDllCtxCB::SetTarget(CZorvicScriptDllCtx* target, const WCHAR* frame, INT callId) {
    m_target.Set(target, frame);
    m_callId = callId;
}

HRESULT CZorvicScriptDllCtxCB::Callback(const WCHAR* function, const WCHAR* const* texts,
                                        UINT count) {
    CZorvicScriptDllCtx* target = m_target.Context();
    if (target == nullptr) {
        return E_UNEXPECTED;
    }
    const CString name = (function == nullptr || *function == 0) ? kAnswerFunction : function;
    const bool answersCall =
        name.Compare(kAnswerFunction) == 0 || name.Compare(kErrorFunction) == 0;
    CString script;
    if (HRESULT hr = BuildScriptCall(
            script, name, answersCall ? std::optional<INT>(m_callId) : std::nullopt, texts, count);
        FAILED(hr)) {
        return hr;
    }
    return target->RunScriptInFrame(script, m_target.Frame());
}

HRESULT CZorvicScriptDllCtxCB::IsValid(UINT_PTR* value) {
    return m_target.IsValid(value);
}

HRESULT CZorvicScriptDllCtxCB::IsSameContext(IUnknown* other) {
    if (other == nullptr) {
        return E_POINTER;
    }
    ComPtr<IZorvicScriptDllCtxCBInternal> internal;
    if (FAILED(other->QueryInterface(uuidof<IZorvicScriptDllCtxCBInternal>(),
                                     reinterpret_cast<void**>(internal.GetAddressOf())))) {
        return E_FAIL;
    }
    return internal->IsSame(m_target.Context(), m_target.Frame(), m_callId);
}

HRESULT CZorvicScriptDllCtxCB::IsSame(const CZorvicScriptDllCtx* target, const WCHAR* frame,
                                      INT callId) {
    return m_target.Matches(target, frame) && callId == m_callId ? S_OK : E_FAIL;
}
