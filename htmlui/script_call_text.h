// The script call through which a context answers a page: one function called with texts, each
// a single-quoted script literal (QuotedScriptText), so that no answer can break out of its
// argument or close a script element around it.
#pragma once

#include <optional>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// `out` becomes "<function>(" then `leadingId` in decimal when given, then each text as a
// single-quoted literal (preceded by a comma after the first argument), then ");". `texts` may be
// null when `count` is 0 (E_POINTER when it is not); a null text counts as empty. E_INVALIDARG,
// with `out` unchanged, when `function` is no script identifier or a text is too long to escape;
// E_OUTOFMEMORY when the script cannot be held.
HRESULT BuildScriptCall(CString& out, const CString& function, std::optional<INT> leadingId,
                        const WCHAR* const* texts, UINT count);

// `out` becomes "Set<property>('<escaped value>');": a page's setter of a named property, called
// with the value as one text. The property name is code there, so E_INVALIDARG, with `out`
// unchanged, when it is no script identifier; otherwise as BuildScriptCall.
HRESULT BuildSetterCall(CString& out, const CString& property, const CString& value);

// Whether `name` may be written into a script as the name of a function: a script identifier of
// ASCII letters, digits, '_' and '$', not starting with a digit. Anything else could end the call
// and run script of its own in the page.
bool IsScriptIdentifier(std::u16string_view name);
