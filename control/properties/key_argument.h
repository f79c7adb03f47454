// A key's argument: the text after its first ':'.
#pragma once

#include "platform/text/cstring.h"

// Empty for a key without ':'.
inline CString KeyArgument(const CString& key) {
    const int colon = key.Find(u':');
    return colon < 0 ? CString() : key.Mid(colon + 1);
}
