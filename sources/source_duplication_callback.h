// What a source tells those that duplicate its picture (an output's composition, a copy drawn
// for an automation client) when the id of the engine object its items draw changes, as it does
// when a rotation wraps or unwraps the source's object. The source keeps them in registration
// order and drops one that answers RPC_E_DISCONNECTED.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/unknown.h"
#include "platform/text/cstring.h"

class CVideoSource;

struct IVideoSourceDuplicationCB : IUnknown {
    // {51E021D5-D5B2-4030-95F3-0D454A1137A6}
    static constexpr InterfaceId<IVideoSourceDuplicationCB> iid{
        {0x51E021D5, 0xD5B2, 0x4030, {0x95, 0xF3, 0x0D, 0x45, 0x4A, 0x11, 0x37, 0xA6}}};

    // RPC_E_DISCONNECTED asks the source to drop this callback; any other answer keeps it.
    virtual HRESULT OnSourceDuplicated(const CString& objectId, CVideoSource* source) = 0;

protected:
    ~IVideoSourceDuplicationCB() = default;
};
