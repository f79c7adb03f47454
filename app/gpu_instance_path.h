// The one function the program offers other modules by name: from a display adapter's locally
// unique id to its device instance path, so that an adapter can be named either way.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"

// S_OK with *path a NUL-terminated text from CoTaskMemAlloc, which the caller frees with
// CoTaskMemFree. E_POINTER without `path`; HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS) when no present
// adapter has the id; E_OUTOFMEMORY when the text cannot be allocated. On failure *path is null.
extern "C" HRESULT GetGPUInstancePathForLuid(LONGLONG luid, WCHAR** path);
