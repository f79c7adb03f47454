// Naming a display adapter at start-up: the adapter list written to the debug log for the user
// to pick from, and the adapter a "mixeradapter" setting names.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// Writes "Adapter <description>, luid: <id>" for each present adapter, in order.
void WriteDisplayAdaptersToDebugLog();

// The id of the first present adapter whose device instance path is exactly `name`, or whose id
// is the signed decimal reading of `name`; 0 when none is.
LONGLONG FindNamedDisplayAdapter(const CString& name);
