// Icons from the program's compiled-in resources: an icon resource here is a picture file (PNG
// or BMP, with its alpha) stored under type RT_ICON and the icon's id.
#pragma once

#include "platform/base/types.h"
#include "platform/picture/decoded_picture.h"
#include "platform/picture/resources.h"
#include "platform/ui/window_classes.h"

inline const LPCWSTR RT_ICON = MAKEINTRESOURCEW(3);

// A new icon from resource `name` of the program's module (a null instance); the caller destroys
// it (DestroyIcon). Null with FindResourceW's error for an absent resource, ERROR_INVALID_DATA
// for data that is no picture.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

namespace haldor::picture {

// A new icon of the picture's pixels, alpha kept; null when the bitmap cannot be made.
HICON CreateIconFromPicture(const DecodedPicture& picture);

}  // namespace haldor::picture
