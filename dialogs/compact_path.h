// Shortens a path to fit a width in pixels, as list cells show long file names: the middle
// folders give way to "..." first, so the drive and the file name stay readable.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// `path` becomes the longest form that fits `width` pixels in the font selected into `dc`: the
// path itself, its first part, "..." and the file name, "..." and the file name, or the file
// name cut with "..." at its end. FALSE when even "..." does not fit (the path becomes "").
BOOL CompactPathToWidth(HDC dc, CString& path, int width);
