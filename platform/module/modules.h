// Modules: handles of libraries and the addresses of their functions.
//
// Two kinds of library answer here. The system libraries listed in built_in_libraries.cpp are
// part of the program and named without a folder ("ole32.dll"); names compare ignoring ASCII
// case. Any other name is a library file given by its absolute path, loaded with the dynamic
// loader from a file only the user or the system may change (library_file_open.h,
// loaded_library_files.h); libraries that must be signed load through signed_libraries.h.
// Function names compare exactly, as exported names do. Failures set the last error.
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
// Any other name is a library file ("/opt/x/plugin.dll" is looked for as "/opt/x/plugin.so"),
// which is loaded with its code run and counted: the same file gives the same handle. Null then
// with ERROR_MOD_NOT_FOUND for a missing file or a relative path, ERROR_ACCESS_DENIED for a file
// or folder that others may write, ERROR_BAD_EXE_FORMAT for a file the loader refuses,
// ERROR_SHARING_VIOLATION for a loaded file whose bytes have changed since it was loaded.
HMODULE LoadLibraryW(const WCHAR* fileName);

// The flags that load a file only for its resources, running none of its code.
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;

// With either data-file flag the file is loaded as a data module (data_file_modules.h): a
// handle of its own for a regular file, null with ERROR_MOD_NOT_FOUND otherwise. Without flags it
// is LoadLibraryW. Other flags, or a file handle, give ERROR_INVALID_PARAMETER.
HMODULE LoadLibraryExW(const WCHAR* fileName, HANDLE file, DWORD flags);

// Undoes one LoadLibraryW of the library; a library file is unloaded when no load is left, as
// far as the loader lets it; a data module's handle is released. FALSE with ERROR_INVALID_HANDLE
// for a handle that is no library's or a library with no load left to undo.
BOOL FreeLibrary(HMODULE module);
