// The program's version texts, read from a module's version resource.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// The text `name` ("FileVersion", "ProductName", ...) of the version resource of `module` (the
// program's own for null), in its first translation, or in the user's language with Unicode
// text when it names none; empty when the resource, the translation or the text is missing.
CString GetVersionInfoString(HMODULE module, const WCHAR* name);
