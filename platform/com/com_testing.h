// Test hooks of the object model: fake, failing and removed classes, recorded class contexts,
// and the current thread's initialisation count. Fakes are registered with RegisterComClass.
#pragma once

#include <optional>

#include "platform/com/class_table.h"

namespace com_testing {

// Registers a class whose every creation fails with the given result.
HRESULT RegisterFailingComClass(REFCLSID clsid, HRESULT failure);
// Removes a registered class, so its creation gives REGDB_E_CLASSNOTREG; false when unknown.
bool RemoveComClass(REFCLSID clsid);
// The class context of the latest CoCreateInstance for clsid, whether or not it succeeded.
std::optional<DWORD> LastClassContext(REFCLSID clsid);
// Empties the class table: classes, class objects (released) and recorded contexts.
void ResetComClassTable();

// How many successful CoInitialize(Ex)/OleInitialize calls on this thread await CoUninitialize.
ULONG ComInitCountOnCurrentThread();

}  // namespace com_testing
