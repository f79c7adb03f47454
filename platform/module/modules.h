// Modules: handles of the built-in system libraries and the addresses of their functions.
//
// Only the system libraries listed in built_in_libraries.cpp exist so far; product libraries
// loaded from files come with the loader. Library names compare ignoring ASCII case; function
// names compare exactly, as exported names do. Failures set the last error.
//
// A system library is part of the process whether loaded or not, so GetModuleHandleW finds a
// present one without a load; LoadLibraryW and FreeLibrary keep its load count, which tests
// read to see that every load is matched by a free.
#pragma once

#include "platform/base/hresult.h"

// The type every function address is handed out as; callers cast it to the function's own type.
// It takes and returns nothing so that such casts are the compiler's accepted generic form.
using FARPROC = void (*)();

// The handle of a built-in library such as u"ole32.dll", or null with ERROR_MOD_NOT_FOUND.
// A null name (the program's own module) is not served yet: null with ERROR_INVALID_PARAMETER.
HMODULE GetModuleHandleW(const WCHAR* moduleName);

// The address of a function of the library, or null: ERROR_INVALID_HANDLE for a handle that is
// no library's, ERROR_PROC_NOT_FOUND for a function the library lacks or a lookup by ordinal.
FARPROC GetProcAddress(HMODULE module, const char* procName);

// Counts a load of a present built-in library and gives its handle; null with
// ERROR_MOD_NOT_FOUND for a library that is absent or unknown, ERROR_INVALID_PARAMETER for null.
HMODULE LoadLibraryW(const WCHAR* fileName);

// Undoes one LoadLibraryW of the library. FALSE with ERROR_INVALID_HANDLE for a handle that is
// no library's or a library with no load left to undo.
BOOL FreeLibrary(HMODULE module);
