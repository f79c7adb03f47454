// The log line of an automation client's call that failed: what the client asked of which object,
// the result, and why when the call said so. Clients read the same reason from the call's error
// object, which stays on the thread for the transport to carry back.
#pragma once

#include <string_view>

#include "platform/base/hresult.h"
#include "platform/com/type_library.h"

// `object` names the object called ("studio", "item {…}"). The line names the member by what it
// does with its first text argument ("set scene", "get version", "call addfile"), never with the
// value written, which may be a credential.
void LogFailedAutomationCall(std::u16string_view object, const TypeLibraryMember& member,
                             const DISPPARAMS* parameters, HRESULT hr);
