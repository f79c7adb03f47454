// The program's version texts, as a version resource would hold them.
#pragma once

#include "platform/text/cstring.h"

// The text of that name: "FileVersion" is the file version as four comma-separated numbers
// ("1, 0, 0, 0"); any other name gives an empty text.
CString GetVersionInfoString(const WCHAR* name);
