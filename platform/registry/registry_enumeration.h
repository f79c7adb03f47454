// Subkeys and values by their index in enumeration order. Internal to the registry.
//
// Callers walk a key's entries index after index, up or down. SQLite reaches the n-th row of
// an order only by stepping past the n rows before it, so each lookup remembers where it
// ended, and the next one in the same key starts from there as long as the database has not
// changed meanwhile: a walk over n entries costs O(n) steps, not O(n²). Any other index, or a
// changed database, is found from the first entry, which is always right.
//
// Called inside a transaction, with the database lock held.
#pragma once

#include <string>

#include "platform/registry/registry_tree.h"

namespace haldor::registry {

// ERROR_NO_MORE_ITEMS past the last subkey.
DWORD SubkeyAt(Database& database, KeyId key, DWORD index, std::u16string* name);
// ERROR_NO_MORE_ITEMS past the last value.
DWORD ValueAt(Database& database, KeyId key, DWORD index, bool withData, ValueRecord* value);

}  // namespace haldor::registry
