#include "htmlui/script_ctx_target.h"

void ScriptCtxTarget::Set(CZorvicScriptDllCtx* target, const WCHAR* frame) {
    m_context = target;
    m_frame = frame;
}

bool ScriptCtxTarget::Matches(const CZorvicScriptDllCtx* target, const WCHAR* frame) const {
    return m_context.Get() == target && m_frame.Compare(frame != nullptr ? frame : u"") == 0;
}

HRESULT ScriptCtxTarget::IsValid(UINT_PTR* value) const {
    return m_context ? m_context->IsValid(value) : E_UNEXPECTED;
}
