// The context a host call answers a page through: bound to the page context, the frame that made
// the call and the call's id, so that the answer arrives in that frame as
// "OnAsyncCallback(<id>,...)" or "OnAsyncCallError(<id>,...)".
#pragma once

#include "htmlui/script_ctx_target.h"
#include "htmlui/script_dll_context.h"
#include "platform/com/com_object.h"

class CZorvicScriptDllCtx;

// Tells whether another host-call context answers the same call of the same page frame.
struct IZorvicScriptDllCtxCBInternal : IUnknown {
    static constexpr InterfaceId<IZorvicScriptDllCtxCBInternal> iid{
        {0x141AA204, 0x675B, 0x4F3E, {0xAF, 0xDE, 0xB6, 0x0C, 0xF7, 0x8B, 0x8C, 0xF2}}};

    // S_OK when this context's target, frame and call id are the given ones, else E_FAIL.
    virtual HRESULT IsSame(const CZorvicScriptDllCtx* target, const WCHAR* frame, INT callId) = 0;
};

class CZorvicScriptDllCtxCB
    : public ComObject<IZorvicScriptDllContext, IZorvicScriptDllCtxCBInternal> {
public:
    // Set before the context is handed to the host context; `frame` null or empty is the main
    // frame.
    void SetTarget(CZorvicScriptDllCtx* target, const WCHAR* frame, INT callId);

    // "OnAsyncCallback" and "OnAsyncCallError" (compared exactly; a null or empty name is
    // "OnAsyncCallback") are called with the call id before the texts; any other name with the
    // texts alone. Runs in this context's frame; E_UNEXPECTED without a target.
    HRESULT Callback(const WCHAR* function, const WCHAR* const* texts, UINT count) override;
    // The target's IsValid; E_UNEXPECTED without a target.
    HRESULT IsValid(UINT_PTR* value) override;
    // S_OK for a host-call context of the same target, frame and call id; E_FAIL for any other
    // context, E_POINTER for none.
    HRESULT IsSameContext(IUnknown* other) override;
    HRESULT IsSame(const CZorvicScriptDllCtx* target, const WCHAR* frame, INT callId) override;

private:
    ScriptCtxTarget m_target;
    INT m_callId = -1;
};
