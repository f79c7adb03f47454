// The Win32 error that stands for a failed system call's errno. Shared by the platform's
// facilities, so that one errno means one error everywhere.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"

namespace haldor::kernel {

DWORD Win32ErrorFromErrno(int error);

// HRESULT_FROM_WIN32 of that error.
inline HRESULT HresultFromErrno(int error) {
    return HRESULT_FROM_WIN32(Win32ErrorFromErrno(error));
}

}  // namespace haldor::kernel
