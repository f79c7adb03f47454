// Making a companion component's object: by class id through the class table, asked for the
// interface the caller holds it by.
#pragma once

#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"

// Replaces `object` with a new object of the class; the class table's answer.
template <class Interface>
HRESULT CreateByClass(REFCLSID clsid, ComPtr<Interface>& object) {
    return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, uuidof<Interface>(),
                            reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
}
