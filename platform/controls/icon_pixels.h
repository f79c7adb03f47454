// The pixels an icon or a system cursor shows, for the image lists and the icon drawing.
// Internal to the controls.
#pragma once

#include <optional>

#include "platform/controls/icons.h"
#include "platform/controls/image_pixels.h"

namespace haldor::controls {

std::optional<ImagePixels> IconPixels(HICON icon);
// The picture of a system cursor, at the system's cursor size.
std::optional<ImagePixels> CursorPixels(HCURSOR cursor);

}  // namespace haldor::controls
