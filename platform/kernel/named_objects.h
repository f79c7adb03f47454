// Creation of kernel objects that may carry a name (events, mutexes). Named objects of this
// process share one namespace, as on the platform. Internal to platform/kernel.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/base/types.h"
#include "platform/kernel/handles.h"

namespace haldor::kernel {

// Makes a new object; sets *existedElsewhere when another process already has the name. Null
// on failure, with the last error set.
using NamedObjectFactory = std::function<std::shared_ptr<KernelObject>(bool* existedElsewhere)>;
using ObjectTypeCheck = bool (*)(const KernelObject& object);

// A handle for CreateEventW, CreateMutexW and their kin. A null or empty name always makes a new
// object. A name already held by a live object of this process gives a handle to that object
// with ERROR_ALREADY_EXISTS, or null with ERROR_INVALID_HANDLE when `isWantedType` refuses it.
// A new object leaves ERROR_SUCCESS, or ERROR_ALREADY_EXISTS when another process had the name.
HANDLE CreateOrOpenNamedObject(LPCWSTR name, const NamedObjectFactory& create,
                               ObjectTypeCheck isWantedType);

// The text of a NUL-terminated wide name; empty for null.
std::u16string_view NameView(LPCWSTR name);

}  // namespace haldor::kernel
