// Failing as the calls do that report their error through the thread's last error.
#pragma once

#include "platform/base/hresult.h"

namespace haldor {

// Records `error` as the thread's last error and answers FALSE, the failure of a BOOL call.
inline BOOL FailWithLastError(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace haldor
