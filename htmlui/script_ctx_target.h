// Where an answering context sends its page's answer: the page context of the page that asked
// and the frame the request came from. Plug-in contexts and host-call contexts hold one each and
// are the same context exactly when they point at the same page context and frame.
#pragma once

#include "htmlui/script_dll_ctx.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class ScriptCtxTarget {
public:
    // `frame` null or empty names the main frame.
    void Set(CZorvicScriptDllCtx* target, const WCHAR* frame);

    // None until set.
    CZorvicScriptDllCtx* Context() const { return m_context.Get(); }
    // The frame, null for the main frame (what the browser stand-in takes for it).
    const WCHAR* Frame() const { return m_frame.IsEmpty() ? nullptr : m_frame.GetString(); }
    // The same page context (by identity) and the same frame name, compared exactly; a null frame
    // name equals an empty one.
    bool Matches(const CZorvicScriptDllCtx* target, const WCHAR* frame) const;

    // IsValid of the page context; E_UNEXPECTED until a target is set.
    HRESULT IsValid(UINT_PTR* value) const;

private:
    ComPtr<CZorvicScriptDllCtx> m_context;
    CString m_frame;
};
