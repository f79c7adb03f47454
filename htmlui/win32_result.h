// The results of system calls as the page requests answer them: a failure is always a failure,
// also when the call left no error behind.
#pragma once

#include "platform/base/hresult.h"

// HRESULT_FROM_WIN32 of `error` (0x80070000 with its low 16 bits; values of 0 or below as they
// are), and E_FAIL for 0, which would otherwise read as success.
inline HRESULT HResultFromWin32Error(DWORD error) {
    return error == 0 ? E_FAIL : HRESULT_FROM_WIN32(error);
}

// S_OK for a call that succeeded (`succeeded` not 0); else the thread's last error as
// HResultFromWin32Error makes it.
inline HRESULT HResultFromWin32Result(BOOL succeeded) {
    return succeeded != FALSE ? S_OK : HResultFromWin32Error(GetLastError());
}
