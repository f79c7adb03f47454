// Folders the system names by a number. Only the Windows folder is known here: programs look
// games up below it by path, and there is no such folder on this system, so it is a value
// (C:\Windows unless a test sets another, or none).
#pragma once

#include <optional>
#include <string>

#include "platform/base/hresult.h"
#include "platform/base/types.h"

struct HWND__;
using HWND = HWND__*;

constexpr int CSIDL_WINDOWS = 0x0024;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// Copies the folder's path, with its NUL, into `path` (room for 260 characters). E_INVALIDARG
// for another folder number or a null `path`; E_FAIL when the folder is not known.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, WCHAR* path);

namespace system_folders_testing {

// The Windows folder from now on; none: it is not known. Longer paths are refused with
// E_INVALIDARG. ResetWindowsFolder goes back to C:\Windows.
void SetWindowsFolder(std::optional<std::u16string> folder);
void ResetWindowsFolder();

}  // namespace system_folders_testing
