// Resources of the program's own module: data compiled in from the project's files (see
// embed_resources.cmake) and found by type and name, as with the platform's resource calls.
//
// Types and names are texts, compared ignoring ASCII case, or numbers made with
// MAKEINTRESOURCEW. Only the program's own module is known, and it is named by a null handle;
// other modules have no resources here. Failures set the last error.
#pragma once

#include <span>

#include "platform/base/hresult.h"

struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = HANDLE;

constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// A numbered type or name, passed where a text is expected.
inline LPCWSTR MAKEINTRESOURCEW(WORD id) {
    return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id));
}
inline bool IS_INTRESOURCE(LPCWSTR value) {
    return (reinterpret_cast<ULONG_PTR>(value) >> 16) == 0;
}

// The resource of that name and type, or null: ERROR_RESOURCE_DATA_NOT_FOUND for another module,
// ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// The resource's data, which stays in place for the life of the program, aligned to eight bytes;
// null for a handle that FindResourceW did not give (ERROR_INVALID_HANDLE).
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The address of loaded resource data.
LPVOID LockResource(HGLOBAL data);
// Bytes of the resource; 0 for an unknown handle.
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Compiled-in data is never freed: always FALSE, as on the platform.
BOOL FreeResource(HGLOBAL data);

namespace haldor::picture {

// The whole of the resource data that LoadResource gave as `data`; empty for any other address.
std::span<const BYTE> ResourceDataAt(const void* data);

}  // namespace haldor::picture
