// The target of a shell shortcut, which a dropped path may be.
#pragma once

#include "platform/text/cstring.h"

// Where the shortcut at `path` leads; empty when the path is empty or is no shortcut that can be
// read. The shell's shortcut object must be registered (RegisterShellClasses).
CString ResolveShellLink(const WCHAR* path);
