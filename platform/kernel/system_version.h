// The version of the system the program runs on, as the program's version checks read it. This
// system answers as the newest version those checks know (10.0, build 19045, NT platform); tests
// may make it answer another (system_version_testing.h).
#pragma once

#include "platform/base/types.h"

constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    WCHAR szCSDVersion[128] = {};
};

// FALSE with ERROR_INVALID_PARAMETER for a null info or a wrong size.
BOOL GetVersionExW(OSVERSIONINFOW* info);

// A language id: the primary language in the low 10 bits, the sublanguage above them.
using LANGID = WORD;
// The user's language: this system keeps none of its own, so it answers US English (0x0409)
// unless a test sets another.
LANGID GetUserDefaultLangID();
