// Starting this program again with administrator rights.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// 1 when the process already has administrator rights; 0 when an elevated copy of `modulePath`
// was started with "waitpid:<own id>:<commandLine>", so that it waits for this process to end
// and then takes its switches; the launch failure as an HRESULT otherwise.
HRESULT RelaunchElevated(const CString& modulePath, const CString& commandLine);
