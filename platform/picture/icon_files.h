// Icons from files, as LoadImageW with LR_LOADFROMFILE loads them: icon files (".ico", whose
// entries hold PNG pictures or bitmaps) and plain picture files. Files are read through the file
// seam, which opens regular files only, and never beyond kMaxIconFileBytes, so a path chosen by
// a page cannot block the program or fill its memory.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/ui/image_kinds.h"
#include "platform/ui/window_classes.h"

constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_DEFAULTSIZE = 0x0040;

// The largest icon file read.
constexpr std::size_t kMaxIconFileBytes = std::size_t{1} << 20;
// The size an icon file's entry is chosen by (SM_CXICON).
constexpr int kDefaultIconSide = 32;

// A new icon from the file `name` (type IMAGE_ICON with LR_LOADFROMFILE; other requests fail
// with ERROR_NOT_SUPPORTED); the caller destroys it (DestroyIcon). Of an icon file the entry
// nearest to the default size is used, the deepest of equally near ones. Null with the file
// seam's error for a file that cannot be read (ERROR_FILE_TOO_LARGE beyond the cap), and
// ERROR_INVALID_DATA for bytes that hold no picture.
HICON LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
