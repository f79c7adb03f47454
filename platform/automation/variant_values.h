// The program's end of the value mapping between automation frames and VARIANTs
// (automation_protocol.h lists the pairs). Objects go through the connection, which knows the
// ids; descriptors become IPassedDescriptor objects and back.
#pragma once

#include <cstdint>

#include "platform/base/hresult.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "platform/ipc/automation_frame.h"

namespace haldor::automation {

// How object values cross one connection.
class ObjectExchange {
public:
    // The object an id that arrived names, with a reference (a remote stand-in for the peer's
    // own objects); E_INVALIDARG for an id the connection does not know.
    virtual HRESULT ImportObject(std::uint32_t id, IUnknown** object) = 0;
    // The id to send for `object` (never null), giving the peer a reference to our own objects.
    virtual std::uint32_t ExportObject(IUnknown* object) = 0;

protected:
    ~ObjectExchange() = default;
};

// Takes `value` over (its descriptor, if any) into *variant, which the caller clears.
HRESULT ValueToVariant(ipc::AutomationValue& value, ObjectExchange& objects, VARIANT* variant);
// DISP_E_BADVARTYPE for a VARIANT type no frame value stands for.
HRESULT VariantToValue(const VARIANT& variant, ObjectExchange& objects,
                       ipc::AutomationValue* value);

}  // namespace haldor::automation
