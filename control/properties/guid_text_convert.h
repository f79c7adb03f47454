// The text form of the game-source instance id.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// `text` becomes the value, without the blanks around it, read as a braced GUID and written back
// braced in lower case. An empty value and the all-zero GUID give S_OK and an empty text; a
// value that is no braced GUID gives the GUID parser's failure (E_INVALIDARG) and an empty text.
HRESULT GuidTextConvert(const CString& value, CString& text);
