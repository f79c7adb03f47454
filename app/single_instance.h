// The lock that keeps the shell to one running copy per user.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"

// Releases and closes a mutex `*holder` already has, then takes the named mutex. 0: this process
// now holds it (the handle is in *holder); 1: another holder has it (or the name is refused),
// *holder stays none; otherwise the failure as an HRESULT.
HRESULT AcquireSingleInstanceMutex(HANDLE* holder, const WCHAR* name);

// Releases and closes the held mutex, if any; *holder becomes none.
void ReleaseSingleInstanceMutex(HANDLE* holder);
