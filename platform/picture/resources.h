// Resources of the program's own module: data compiled in from the project's files (see
// embed_resources.cmake) and found by type and name, as with the platform's resource calls.
//
// Types and names are texts, compared ignoring ASCII case, or numbers made with
// MAKEINTRESOURCEW. The program's own module is named by a null handle; a module loaded as a data
// file has the numbered resources its file carries (platform/module/data_file_modules.h), and
// other modules have none. Failures set the last error.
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

// The resource of that name and type, or null: ERROR_RESOURCE_DATA_NOT_FOUND for a module without
// resources, ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// The resource's data, aligned to eight bytes, which stays in place for the life of the program
// (the program's own) or until its module is freed; null for a handle that FindResourceW did not
// give (ERROR_INVALID_HANDLE).
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The address of loaded resource data.
LPVOID LockResource(HGLOBAL data);
// Bytes of the resource; 0 for an unknown handle.
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Compiled-in data is never freed: always FALSE, as on the platform.
BOOL FreeResource(HGLOBAL data);

#include <vector>

namespace haldor::picture {

// The whole of the resource data that LoadResource gave as `data`; empty for any other address.
std::span<const BYTE> ResourceDataAt(const void* data);

// A numbered resource of a module loaded as a data file.
struct ModuleResource {
    WORD type = 0;
    WORD name = 0;
    std::vector<BYTE> data;
};
// The module's resources from now on, until RemoveModuleResources; any thread.
void SetModuleResources(HMODULE module, std::vector<ModuleResource> resources);
void RemoveModuleResources(HMODULE module);

}  // namespace haldor::picture
