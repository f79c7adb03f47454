// Texts with environment variables in them ("%APPDATA%\cache"), as settings and paths are
// written.
#pragma once

#include "platform/text/cstring.h"

// `text` with each %NAME% of a set variable replaced by its value, once: a value is never
// expanded again, so a variable that names another (or itself) stays as its value says, and the
// result is at most the platform's longest expansion. False, with `expanded` untouched, when the
// result would be longer than that. The result ends at its first NUL.
bool ExpandEnvironmentText(const CString& text, CString& expanded);
