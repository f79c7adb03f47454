// The text form of a filter's saved state: what the filter writes through its IPersistStream,
// Base64-encoded. Per-camera records keep the capture filter's state this way.
#pragma once

#include "platform/base/hresult.h"
#include "platform/dshow/memory_stream.h"
#include "platform/text/cstring.h"

// The most a saved state may hold: 2 GiB and more gives E_OUTOFMEMORY.
inline constexpr ULONGLONG kMaxPersistedStateBytes = 0x80000000ULL;

// Saves `object` (clearing its dirty flag) into a stream in memory and gives its bytes as
// standard Base64 in `text`; an empty state gives an empty text. E_POINTER without an object;
// the object's or the stream's failure as it comes; `text` is left as it was on failure.
HRESULT SavePersistStreamToString(IPersistStream* object, CString& text);
