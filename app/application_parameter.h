// The application parameters (the `param` entries of the configuration beside the executable) as
// code outside the start-up reads them once it runs.
#pragma once

#include "platform/text/cstring.h"

// The running application's parameter `key` (compared exactly) in `value`; false, `value`
// emptied, when no application runs or it has no such parameter. Under the configuration's lock.
bool ReadApplicationParameter(const WCHAR* key, CString& value);
