// The Win32 error that stands for a failed system call's errno. Internal to platform/kernel.
#pragma once

#include "platform/base/types.h"

namespace haldor::kernel {

DWORD Win32ErrorFromErrno(int error);

}  // namespace haldor::kernel
