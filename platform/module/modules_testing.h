// Test hooks of the module table: make a built-in library, or one function of it, absent (as on
// a system that lacks it) and bring it back. Both return false for a name not in the table.
#pragma once

#include "platform/module/modules.h"

namespace module_testing {

// An absent library has no handle, and a handle taken before finds none of its functions.
bool SetSystemLibraryAbsent(const WCHAR* library, bool absent);
bool SetSystemFunctionAbsent(const WCHAR* library, const char* function, bool absent);
// Everything present again.
void RestoreSystemLibraries();

}  // namespace module_testing
