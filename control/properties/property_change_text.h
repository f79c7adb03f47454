// The text a successful property write announces as "OnPropertyChange" to the shell page and
// every automation client.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// The value read back at the writer's own level when that read succeeded, so nobody learns
// more than the writer could read. Otherwise the written value, unless the write carried a
// secret (a credential the key never reads back): then an empty text.
CString PropertyChangeText(HRESULT readBackResult, const CString& readBack, const CString& written,
                           bool secret);
