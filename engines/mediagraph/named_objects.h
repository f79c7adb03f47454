// Objects of a graph by name: its parts, and the objects the host attached to it.
#pragma once

#include <map>
#include <string>

#include "platform/com/com_ptr.h"

namespace haldor::mediagraph {

using NamedObjects = std::map<std::u16string, ComPtr<IUnknown>>;

}  // namespace haldor::mediagraph
