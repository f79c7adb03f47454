// The pixels an icon holds, for the image lists. Internal to the controls.
#pragma once

#include <optional>

#include "platform/controls/icons.h"
#include "platform/controls/image_pixels.h"

namespace haldor::controls {

std::optional<ImagePixels> IconPixels(HICON icon);

}  // namespace haldor::controls
