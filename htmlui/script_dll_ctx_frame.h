// The context a script plug-in answers a page through: bound to the page context and the frame
// that called the plug-in, so that the plug-in's answer reaches exactly that frame, as a call of
// the page function "OnDll<name>".
#pragma once

#include "htmlui/script_ctx_target.h"
#include "htmlui/script_dll_context.h"
#include "platform/com/com_object.h"

class CZorvicScriptDllCtx;

// Tells whether another plug-in context answers the same page context and frame.
struct IZorvicScriptDllCtx2Internal : IUnknown {
    static constexpr InterfaceId<IZorvicScriptDllCtx2Internal> iid{
        {0xC1C46E2D, 0xD496, 0x4967, {0xBC, 0x0D, 0xAA, 0xEE, 0xE8, 0x66, 0xFD, 0xA7}}};

    // S_OK when this context's target and frame are `target` and `frame`, else E_FAIL.
    virtual HRESULT IsSame(const CZorvicScriptDllCtx* target, const WCHAR* frame) = 0;
};

class CZorvicScriptDllCtx2
    : public ComObject<IZorvicScriptDllContext, IZorvicScriptDllCtx2Internal> {
public:
    // Set before the context is handed to a plug-in; `frame` null or empty is the main frame.
    void SetTarget(CZorvicScriptDllCtx* target, const WCHAR* frame) { m_target.Set(target, frame); }

    // The target's CallInFrame in this context's frame; E_UNEXPECTED without a target.
    HRESULT Callback(const WCHAR* function, const WCHAR* const* texts, UINT count) override;
    // The target's IsValid; E_UNEXPECTED without a target.
    HRESULT IsValid(UINT_PTR* value) override;
    // S_OK for a plug-in context of the same target and frame; E_FAIL for any other context,
    // E_POINTER for none.
    HRESULT IsSameContext(IUnknown* other) override;
    HRESULT IsSame(const CZorvicScriptDllCtx* target, const WCHAR* frame) override;

private:
    ScriptCtxTarget m_target;
};
