// The part of a frame that is left when its uniform borders are cut off: what a page asks for to
// crop an item to its content ("GetAutoCrop").
#pragma once

#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"

// `frame` is a BITMAPINFOHEADER followed by its pixels (24 or 32 bits, rows either way up).
// `rectangle` becomes (left, top, right, bottom) in picture pixels, top-down: each edge moves in
// while its line, together with the lines already cut on that side, spans at most `tolerance` in
// each of blue, green and red. A uniform picture crops to an empty rectangle. E_FAIL for a frame
// too short for what its header says, or of another depth; the rectangle is then unchanged.
HRESULT ComputeFrameAutoCrop(const std::vector<BYTE>& frame, int tolerance, RECT* rectangle);
