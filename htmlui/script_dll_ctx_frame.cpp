#include "htmlui/script_dll_ctx_frame.h"

#include "htmlui/script_dll_ctx.h"
#include "platform/com/com_ptr.h"

HRESULT CZorvicScriptDllCtx2::Callback(const WCHAR* function, const WCHAR* const* texts,
                                       UINT count) {
    CZorvicScriptDllCtx* target = m_target.Context();
    if (target == nullptr) {
        return E_UNEXPECTED;
    }
    return target->CallInFrame(function, texts, count, m_target.Frame());
}

HRESULT CZorvicScriptDllCtx2::IsValid(UINT_PTR* value) {
    return m_target.IsValid(value);
}

HRESULT CZorvicScriptDllCtx2::IsSameContext(IUnknown* other) {
    if (other == nullptr) {
        return E_POINTER;
    }
    ComPtr<IZorvicScriptDllCtx2Internal> internal;
    if (FAILED(other->QueryInterface(uuidof<IZorvicScriptDllCtx2Internal>(),
                                     reinterpret_cast<void**>(internal.GetAddressOf())))) {
        return E_FAIL;
    }
    return internal->IsSame(m_target.Context(), m_target.Frame());
}

HRESULT CZorvicScriptDllCtx2::IsSame(const CZorvicScriptDllCtx* target, const WCHAR* frame) {
    return m_target.Matches(target, frame) ? S_OK : E_FAIL;
}
