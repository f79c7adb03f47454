// Test hooks of the registry. Test code only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/registry/registry.h"

namespace registry_testing {

// Closes the process's database connection. The next registry call opens the database in the
// per-user folder of that moment, as a new process would: it checks the file and moves a
// damaged one aside. Handles of keys below the roots opened before answer ERROR_KEY_DELETED.
void ReopenDatabase();

// Removes every key and value below the five roots, makes every root writable again and drops
// an injected failure that has not happened yet. ERROR_SUCCESS or why the database could not be
// emptied.
DWORD ResetToEmptyDatabase();

// With `readOnly`, this process may only read below `root`, like a user without rights to
// HKEY_LOCAL_MACHINE: opening a key with write rights and making a key answer
// ERROR_ACCESS_DENIED. Not a predefined root: nothing happens.
void SetRootReadOnly(HKEY root, bool readOnly);

// The database step that follows the next `skipSteps` steps fails with `sqliteResultCode` (an
// SQLite result code, such as SQLITE_IOERR or SQLITE_FULL), once. Every statement a call runs
// is a step, from BEGIN to COMMIT.
void InjectDatabaseFailure(int sqliteResultCode, int skipSteps = 0);

// What is below `key`, one line per value and per subkey; each key's values come first (in
// enumeration order), then its subkeys (in theirs) with their content indented by two spaces:
//   Name = REG_SZ "text"
//   Count = REG_DWORD 0x00000005
//   Sub\                 (a subkey: its name and a backslash)
//     @ = REG_BINARY 01 ff
// "@" is the default value. Strings show their units up to the first NUL (REG_MULTI_SZ: each
// string, quoted, separated by ", "); DWORDs of 4 and QWORDs of 8 bytes show as hexadecimal;
// anything else as its bytes. A failure shows as a line "error N".
std::string DumpTree(HKEY key);

// The work the registry's database statements have done in this process so far, in
// virtual-machine instructions: a measure of cost that does not depend on the machine.
std::uint64_t DatabaseWork();

// The database file of the open connection; empty while none is open.
std::string DatabaseFilePath();

}  // namespace registry_testing
