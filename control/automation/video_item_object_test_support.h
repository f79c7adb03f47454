// For tests that are handed a scene item object by the automation side: which item it wraps.
// Test code only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "control/automation/haldor_interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/text/bstr.h"

// The braced id of the item `object` wraps, read as a client reads it ("prop:id").
inline std::u16string WrappedItemId(IUnknown* object) {
    ComPtr<IHaldorVideoItem> item;
    EXPECT_EQ(object->QueryInterface(uuidof<IHaldorVideoItem>(),
                                     reinterpret_cast<void**>(item.GetAddressOf())),
              S_OK);
    if (!item) {
        return u"";
    }
    BSTR name = SysAllocString(u"prop:id");
    BSTR value = nullptr;
    EXPECT_EQ(item->get_Property(name, &value), S_OK);
    std::u16string id(value, SysStringLen(value));
    SysFreeString(name);
    SysFreeString(value);
    return id;
}
