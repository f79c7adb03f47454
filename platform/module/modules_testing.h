// Test hooks of the module table: make a built-in library, or one function of it, absent (as on
// a system that lacks it) or present. Both return false for a name not in the table.
#pragma once

#include <functional>

#include "platform/module/modules.h"

namespace module_testing {

// An absent library has no handle, and a handle taken before finds none of its functions.
bool SetSystemLibraryAbsent(const WCHAR* library, bool absent);
bool SetSystemFunctionAbsent(const WCHAR* library, const char* function, bool absent);
// Every library and function back to its default presence ("mfplat.dll" absent, the rest
// present). Load counts are kept: they are the program's state, not a setting.
void RestoreSystemLibraries();

// The number of LoadLibraryW calls on the library not yet undone by FreeLibrary; -1 for a name
// not in the table.
int SystemLibraryLoadCount(const WCHAR* library);

// Runs `hook` in LoadSignedLibraryW after the signature check and before the load, as a file
// swapped in meanwhile would; an empty hook removes it.
void SetBeforeCheckedLibraryLoad(std::function<void()> hook);

// The calls that reached the media start-up stand-ins (optional_system_functions.h).
struct MediaFoundationCalls {
    int startups = 0;
    int shutdowns = 0;
};
MediaFoundationCalls GetMediaFoundationCalls();
void ResetMediaFoundationCalls();

}  // namespace module_testing
