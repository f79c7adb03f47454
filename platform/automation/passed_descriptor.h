// A descriptor passed between processes with an automation call (an eventfd that stands for a
// waitable, or a memory file that carries a picture), as it appears inside a VARIANT: VT_UNKNOWN
// holding an object that answers IPassedDescriptor. The automation transport turns a descriptor
// argument into such an object and such an object into a descriptor argument.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/unknown.h"
#include "platform/kernel/unique_fd.h"

struct IPassedDescriptor : IUnknown {
    // {6C1D4E0A-3B57-4C2E-9F0D-8A5E27B41C63}
    static constexpr InterfaceId<IPassedDescriptor> iid{
        {0x6C1D4E0A, 0x3B57, 0x4C2E, {0x9F, 0x0D, 0x8A, 0x5E, 0x27, 0xB4, 0x1C, 0x63}}};

    // The descriptor, still owned by the object; -1 once taken.
    virtual int Descriptor() = 0;
    // Takes the descriptor over; -1 once taken.
    virtual haldor::kernel::UniqueFd Take() = 0;
};

// A new object owning `descriptor`, with a reference; E_INVALIDARG for -1.
HRESULT MakePassedDescriptor(haldor::kernel::UniqueFd descriptor, IPassedDescriptor** object);
