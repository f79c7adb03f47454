// The process environment as the platform's calls see it.
//
// Variables live in the process environment (UTF-8 there, UTF-16 here). A few variables that
// Windows always defines and that paths are written with are answered even when the process
// environment lacks them:
//   TEMP, TMP               $TMPDIR, or /tmp
//   APPDATA, LOCALAPPDATA   the per-user folder (user_folder.h)
//   USERPROFILE             $HOME
// Those names match in any case, as on the platform; a variable of the same name set in the
// process environment comes first. Other names match exactly.
#pragma once

#include "platform/base/types.h"

constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;

// Longest expansion, in characters with the NUL, that ExpandEnvironmentStringsW makes.
constexpr DWORD kMaxExpandedEnvironmentLength = 32768;

// The value of `name` into `buffer`. Returns the characters stored without the NUL (last error
// ERROR_SUCCESS, which tells an empty value from a failure); when `buffer` is null or `size`
// too small, the size needed with the NUL and nothing written. 0 with ERROR_ENVVAR_NOT_FOUND
// for a variable that is not set, ERROR_INVALID_PARAMETER for a null name.
DWORD GetEnvironmentVariableW(const WCHAR* name, WCHAR* buffer, DWORD size);

// Sets `name` to `value`, or removes it when `value` is null. FALSE with ERROR_INVALID_PARAMETER
// for a null or empty name or one that holds '='.
BOOL SetEnvironmentVariableW(const WCHAR* name, const WCHAR* value);

// Copies `source` with each %NAME% of a set variable replaced by its value. A name that is not
// set stays as written, percent signs included, and a lone '%' is copied. Returns the characters
// of the result with its NUL; the result is written only when `destination` holds that many
// (`size`). 0 on failure: ERROR_INVALID_PARAMETER for a null source, ERROR_INSUFFICIENT_BUFFER
// when the result would pass kMaxExpandedEnvironmentLength.
DWORD ExpandEnvironmentStringsW(const WCHAR* source, WCHAR* destination, DWORD size);
