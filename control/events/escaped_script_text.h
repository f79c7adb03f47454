// A text as it stands between single quotes in a script the host runs in a page (the escaping
// rule is EscapeScriptString's), for the scripts that announce changes to the pages.
#pragma once

#include "common/util/text_escape.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

inline CString EscapedScriptText(const WCHAR* text) {
    CString escaped;
    EscapeScriptString(escaped, text);
    return escaped;
}
