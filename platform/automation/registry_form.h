// A GUID as both ends of the automation transport write it: the braced registry form. Class and
// interface ids travel in it, and a class's automation socket is named with it.
#pragma once

#include <string>

#include "platform/base/guid.h"

namespace haldor::automation {

std::u16string RegistryForm(REFGUID guid);

}  // namespace haldor::automation
