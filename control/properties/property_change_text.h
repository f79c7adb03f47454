// The text a successful property write announces as "OnPropertyChange" to the shell page and
// every automation client.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// A write that carried a secret (a credential such as a stream key) announces an empty text:
// the announcement reaches clients of every level. Otherwise the value read back at the writer's
// own level when that read succeeded, so nobody learns more than the writer could read, else the
// written value, which the writer knew.
CString PropertyChangeText(HRESULT readBackResult, const CString& readBack, const CString& written,
                           bool secret);
