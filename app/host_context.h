// The way pages, plug-ins and automation clients reach the functions of the shell page whose
// names begin with "Host": a call names the function and passes texts, and its answer comes back
// later through the callback.
#pragma once

#include "platform/base/types.h"
#include "platform/com/unknown.h"

struct IZorvicScriptDllContext;

struct IZorvicHostContext : IUnknown {
    static constexpr InterfaceId<IZorvicHostContext> iid{
        {0x976A85E9, 0xA95D, 0x4976, {0xA6, 0x00, 0x02, 0x5C, 0x15, 0x48, 0xDE, 0x37}}};

    // `arguments` may be null when `count` is 0; `callback` (may be null) receives the answer.
    virtual HRESULT Call(const WCHAR* function, const WCHAR* const* arguments, UINT count,
                         IZorvicScriptDllContext* callback) = 0;
};
