// A frame of one colour, as the component paints a page it does not really render.
#pragma once

#include <vector>

#include "platform/base/types.h"

// BGRA bytes, rows top-down, stride width * 4, every pixel `argb`. Empty for a size of 0 or less.
std::vector<BYTE> SolidFrame(LONG width, LONG height, DWORD argb);
