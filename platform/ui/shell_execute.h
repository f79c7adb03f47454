// Opening a document with the program the desktop associates with it. There is no desktop
// here: each request is recorded (shell_execute_testing.h) and nothing is opened.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"

// What the desktop answers for a file that no program is associated with; a result above 32
// would mean the file was opened.
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// Records the request and answers SE_ERR_NOASSOC as a result handle. Null texts are recorded
// as empty ones.
HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT show);
