// The window operations an automation client calls on the object without a dialog, to place the
// dialog it had built inside its own windows ("winapi:setparent", "winapi:setpos",
// "winapi:setsize"). One table runs them and lists them ("help:functions").
#pragma once

#include <string_view>

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// Runs the call `name` (lower case) with its arguments: S_OK whatever the window layer answers,
// E_INVALIDARG for arguments that do not read, S_FALSE for a name that is no window call.
HRESULT RunProxyWindowCall(std::u16string_view name, std::u16string_view arguments);
// The listing lines of every window call, in the table's order.
void AppendProxyWindowCallListing(CString& listing);
// The listing line of the call `name` (lower case); false when it is no window call.
bool AppendProxyWindowCallLine(CString& listing, std::u16string_view name);
