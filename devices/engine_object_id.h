// Ids of the audio engine objects the host makes for sources: a fixed lead followed by a new GUID
// in braces, so that objects of different sources and streams never meet in the engine.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// `id` := `lead` and a new braced GUID; the GUID's failure otherwise, with `id` untouched.
HRESULT NewEngineObjectId(const CString& lead, CString& id);
