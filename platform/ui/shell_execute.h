// Opening a document with the program the desktop associates with it, or starting a program
// with a verb such as "runas" (elevated). There is no desktop and no elevation here: each
// request is recorded (shell_execute_testing.h) and nothing is opened or started.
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

constexpr ULONG SEE_MASK_NOASYNC = 0x00000100;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

struct SHELLEXECUTEINFOW {
    DWORD cbSize = sizeof(SHELLEXECUTEINFOW);
    ULONG fMask = 0;
    HWND hwnd = nullptr;
    LPCWSTR lpVerb = nullptr;
    LPCWSTR lpFile = nullptr;
    LPCWSTR lpParameters = nullptr;
    LPCWSTR lpDirectory = nullptr;
    int nShow = 0;
    HINSTANCE hInstApp = nullptr;
};

// Records the request. Nothing is started, so by default it answers as a user who declined:
// FALSE with ERROR_CANCELLED and hInstApp SE_ERR_NOASSOC. A test may make it answer success
// (shell_execute_testing.h): TRUE with hInstApp 33. FALSE with ERROR_INVALID_PARAMETER for a
// null info or a wrong cbSize.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
