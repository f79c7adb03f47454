// The rule of the deny lists that the application configuration gives for properties and
// commands.
#pragma once

#include <string_view>
#include <vector>

#include "platform/text/cstring.h"

// True when an entry of `list` equals `name`, or ends with ':' and starts `name`. Entries are
// compared as they are, code unit by code unit, with the caller's (lower-cased) name.
bool IsDeniedByList(const std::vector<CString>& list, std::u16string_view name);
