// The five predefined root keys: their handles, their fixed ids in the database, and whether
// this process may change what is below them. Internal to the registry.
#pragma once

#include <cstdint>
#include <span>

#include "platform/registry/registry.h"

namespace haldor::registry {

using KeyId = std::int64_t;

struct RootKey {
    HKEY handle;
    KeyId id;
    const char16_t* name;
};

// In the order of their ids, 1 to 5.
std::span<const RootKey> RootKeys();
// The root a predefined handle names, or null.
const RootKey* FindRoot(HKEY handle);
bool IsRootId(KeyId id);

// A read-only root stands for a user without rights to change it (HKEY_LOCAL_MACHINE for most
// users); tests switch it.
bool IsRootReadOnly(const RootKey& root);
void SetRootReadOnly(const RootKey& root, bool readOnly);

}  // namespace haldor::registry
