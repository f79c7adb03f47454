// The caller context a script plug-in or the host context answers a page through. Plug-ins are
// built apart from the program, so the interface is a binary contract: its id, the order of its
// operations and their argument types never change.
#pragma once

#include "platform/base/types.h"
#include "platform/com/unknown.h"

struct IZorvicScriptDllContext : IUnknown {
    static constexpr InterfaceId<IZorvicScriptDllContext> iid{
        {0x9A554D8A, 0x912F, 0x4F1E, {0x9A, 0x26, 0xCC, 0x00, 0x2B, 0x3B, 0x99, 0xBD}}};

    // Delivers a plug-in's answer: a function name and `count` texts (`texts` may be null when
    // `count` is 0; single texts may be null).
    virtual HRESULT Callback(const WCHAR* function, const WCHAR* const* texts, UINT count) = 0;
    // *value is the handle of an event the context sets once it can no longer call back.
    virtual HRESULT IsValid(UINT_PTR* value) = 0;
    // S_OK when `other` stands for this same context.
    virtual HRESULT IsSameContext(IUnknown* other) = 0;
};
