// The registry: keys and typed values below five predefined roots, kept in an SQLite database
// ("registry.db") in the per-user folder (platform/environment/user_folder.h).
//
// - Keys and values keep the case of the name they were created with; lookups compare names by
//   simple Unicode upper-casing (registry_name_fold.h).
// - Subkeys enumerate in the order of their upper-cased names, values in the order they were
//   first set (setting a value again keeps its place).
// - Every change is one SQLite transaction in write-ahead-log mode, so several processes may
//   read and write at once, and a process that dies mid-write leaves the value as it was
//   before. A call that finds another process writing tries again for up to 10 seconds of the
//   platform clock (then ERROR_REGISTRY_IO_FAILED); other threads' calls go on meanwhile.
// - Handles of opened keys are entries of the kernel handle table; a wait on one fails cleanly.
//   The access mask asked for is kept on the handle and checked by every call. A key opened
//   without KEY_CREATE_SUB_KEY cannot get a new subkey: ERROR_ACCESS_DENIED.
// - A database that turns out damaged (or is no database at all) is renamed beside itself to
//   "registry.db.corrupt-N", reported with one line on standard error, and replaced by an empty
//   one; the program goes on with defaults. Another process that has the old file open moves to
//   the new one at its next call; its handles of keys below the roots answer ERROR_KEY_DELETED.
//
// Limits: 255 characters per key name component, 16383 per value name, 1 MiB of data per value;
// beyond them ERROR_INVALID_PARAMETER.
//
// Functions answer a Win32 error code (ERROR_SUCCESS on success) and leave the last error alone.
// Database failures surface as ERROR_REGISTRY_IO_FAILED, ERROR_BADDB (a damaged file) or
// ERROR_NOT_ENOUGH_MEMORY; ERROR_KEY_DELETED answers calls on a handle whose key was deleted.
#pragma once

#include "platform/base/access_rights.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/kernel/handles.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

// The predefined roots, with the platform's numbers (sign-extended to 64 bits).
inline HKEY const HKEY_CLASSES_ROOT =
    reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000000u)));
inline HKEY const HKEY_CURRENT_USER =
    reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000001u)));
inline HKEY const HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000002u)));
inline HKEY const HKEY_USERS =
    reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000003u)));
inline HKEY const HKEY_CURRENT_CONFIG =
    reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000005u)));

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights, beside the standard ones of access_rights.h.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
// The 32/64-bit views are one tree here; these flags are accepted and change nothing.
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ =
    (STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY) & ~SYNCHRONIZE;
constexpr REGSAM KEY_WRITE =
    (STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) & ~SYNCHRONIZE;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS =
    (STANDARD_RIGHTS_REQUIRED | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY |
     KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY | KEY_CREATE_LINK) &
    ~SYNCHRONIZE;
static_assert(KEY_READ == 0x20019 && KEY_WRITE == 0x20006 && KEY_ALL_ACCESS == 0xF003F);

// Key options and dispositions. Only non-volatile keys are kept here: other options give
// ERROR_CALL_NOT_IMPLEMENTED.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0x0;
constexpr DWORD REG_OPTION_VOLATILE = 0x1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Registry errors, beyond the general ones of hresult.h.
constexpr DWORD ERROR_BADDB = 1009;
constexpr DWORD ERROR_REGISTRY_IO_FAILED = 1016;
constexpr DWORD ERROR_KEY_DELETED = 1018;

constexpr DWORD kMaxKeyNameLength = 255;
constexpr DWORD kMaxValueNameLength = 16383;
constexpr DWORD kMaxValueDataSize = 1024 * 1024;

// Opens `subKey` (components separated by '\'; one trailing '\' allowed) below `key`, creating
// the missing keys. A null or empty `subKey` gives a new handle to `key` itself. The new handle
// has the access `desired` asks for; *disposition (when given) tells whether the key was made.
// ERROR_ACCESS_DENIED when a key must be made and `key` lacks KEY_CREATE_SUB_KEY, or when
// `desired` asks to change a root that is read-only for this user. ERROR_INVALID_HANDLE for a
// `key` that is no open key; ERROR_INVALID_PARAMETER for a null `result`, an empty component or
// one longer than kMaxKeyNameLength. *result is null after any failure.
LSTATUS RegCreateKeyExW(HKEY key, const WCHAR* subKey, DWORD reserved, WCHAR* keyClass,
                        DWORD options, REGSAM desired, const SECURITY_ATTRIBUTES* security,
                        PHKEY result, DWORD* disposition);
// The same without creating: ERROR_FILE_NOT_FOUND when a key of the path is missing. `options`
// is not used.
LSTATUS RegOpenKeyExW(HKEY key, const WCHAR* subKey, DWORD options, REGSAM desired, PHKEY result);
// ERROR_SUCCESS for a predefined root, which needs no closing.
LSTATUS RegCloseKey(HKEY key);
// Writes what is pending into the database file (a checkpoint of its log).
LSTATUS RegFlushKey(HKEY key);

// Sets (creates or replaces) a value; a null or empty name is the key's default value. The
// bytes are kept as given, whatever the type. Needs KEY_SET_VALUE. ERROR_INVALID_PARAMETER
// for null data with a non-zero size and for the limits above.
LSTATUS RegSetValueExW(HKEY key, const WCHAR* valueName, DWORD reserved, DWORD type,
                       const BYTE* data, DWORD dataSize);
// Reads a value. Each output is optional: with `data` null, *dataSize receives the size; with
// `data` given, *dataSize is its capacity in bytes on entry and the value's size on return, and
// ERROR_MORE_DATA answers a buffer too small (nothing copied). ERROR_FILE_NOT_FOUND for a
// missing value; ERROR_INVALID_PARAMETER for `data` without `dataSize` or a non-null `reserved`.
// Needs KEY_QUERY_VALUE.
LSTATUS RegQueryValueExW(HKEY key, const WCHAR* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* dataSize);
// ERROR_FILE_NOT_FOUND for a missing value. Needs KEY_SET_VALUE.
LSTATUS RegDeleteValueW(HKEY key, const WCHAR* valueName);

// The value at `index` in enumeration order: its name into `name` (*nameLength is the capacity
// in characters with the NUL on entry, the name's length without it on return) and, as
// RegQueryValueExW does, its type and data. ERROR_MORE_DATA when the name or the data does not
// fit; ERROR_NO_MORE_ITEMS past the last value. Needs KEY_QUERY_VALUE.
LSTATUS RegEnumValueW(HKEY key, DWORD index, WCHAR* name, DWORD* nameLength, DWORD* reserved,
                      DWORD* type, BYTE* data, DWORD* dataSize);
// The subkey name at `index`, as RegEnumValueW gives names. Keys have no class here: a class
// buffer receives the empty text, and *lastWriteTime zero. Needs KEY_ENUMERATE_SUB_KEYS.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, WCHAR* name, DWORD* nameLength, DWORD* reserved,
                      WCHAR* keyClass, DWORD* classLength, FILETIME* lastWriteTime);
// Counts and longest sizes, each output optional: subkeys, the longest subkey name (characters
// without the NUL), values, the longest value name, the largest data (bytes). Class, security
// descriptor and time are empty or zero. Needs KEY_QUERY_VALUE.
LSTATUS RegQueryInfoKeyW(HKEY key, WCHAR* keyClass, DWORD* classLength, DWORD* reserved,
                         DWORD* subKeys, DWORD* maxSubKeyLength, DWORD* maxClassLength,
                         DWORD* values, DWORD* maxValueNameLength, DWORD* maxValueLength,
                         DWORD* securityDescriptorSize, FILETIME* lastWriteTime);

// Deletes the key `subKey` (an empty one: `key` itself) with its values. ERROR_ACCESS_DENIED for
// a key with subkeys, a predefined root, or a read-only root; ERROR_FILE_NOT_FOUND when missing;
// ERROR_INVALID_PARAMETER for a null `subKey`.
LSTATUS RegDeleteKeyW(HKEY key, const WCHAR* subKey);
// Deletes `subKey` with everything below it. A null `subKey` empties `key` of its values and
// subkeys and keeps the key (which needs KEY_SET_VALUE on the handle).
LSTATUS RegDeleteTreeW(HKEY key, const WCHAR* subKey);
