// Keys and values in the database. Internal to the registry.
//
// Every function runs inside a transaction of the open connection, with the database lock held,
// and answers ERROR_SUCCESS, the Win32 error of a database failure, or the error named below.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry_roots.h"
#include "platform/registry/registry_statement.h"

namespace haldor::registry {

struct ValueRecord {
    std::u16string name;
    DWORD type = REG_NONE;
    DWORD size = 0;
    // Filled only when asked for.
    std::vector<BYTE> data;
};

struct KeyCounts {
    DWORD subkeys = 0;
    DWORD longestSubkeyName = 0;  // characters
    DWORD values = 0;
    DWORD longestValueName = 0;  // characters
    DWORD largestData = 0;       // bytes
};

// A row of a value query that selects name, type, length(data) and, `withData`, data.
void ReadValueRow(const Statement& row, bool withData, ValueRecord* value);

// ERROR_KEY_DELETED when the key is gone.
DWORD CheckKeyExists(Database& database, KeyId key);

// ERROR_FILE_NOT_FOUND when `parent` has no subkey of that name.
DWORD FindSubkey(Database& database, KeyId parent, std::u16string_view name, KeyId* found);
DWORD AddSubkey(Database& database, KeyId parent, std::u16string_view name, KeyId* added);
// Removes the key's values and every key below it, and the key itself unless `keepKey`.
DWORD RemoveTree(Database& database, KeyId key, bool keepKey);

DWORD PutValue(Database& database, KeyId key, std::u16string_view name, DWORD type,
               std::span<const BYTE> data);
// ERROR_FILE_NOT_FOUND when the key has no value of that name.
DWORD GetValue(Database& database, KeyId key, std::u16string_view name, bool withData,
               ValueRecord* value);
DWORD RemoveValue(Database& database, KeyId key, std::u16string_view name);

DWORD ReadKeyCounts(Database& database, KeyId key, KeyCounts* counts);

}  // namespace haldor::registry
