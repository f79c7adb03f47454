// The table of compiled-in resources that haldor_embed_resources generates for an executable.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace haldor::picture {

struct EmbeddedResource {
    const char16_t* typeName;  // null for a numbered type
    WORD typeId;
    const char16_t* name;  // null for a numbered resource
    WORD nameId;
    const BYTE* data;
    DWORD size;
};

struct EmbeddedResourceTable {
    const EmbeddedResource* entries = nullptr;
    std::size_t count = 0;
};

// Defined by the generated source of an executable that embeds resources; a weak definition
// gives the others an empty table.
EmbeddedResourceTable ProgramResources();

}  // namespace haldor::picture
