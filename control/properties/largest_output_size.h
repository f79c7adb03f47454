// The largest frame the outputs take in a given aspect ("streamsmaxres:"): each output's frame
// (inside its margins) grown to cover the aspect, or for the letterboxing modes shrunk to fit
// it, and the largest of those kept.
#pragma once

#include <span>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// The side an aspect may name at most: with it, and the outputs' own bound on their sides, no
// product of a side and the aspect leaves the range of an INT.
inline constexpr INT kMaxAspectSide = 16384;

struct OutputFrame {
    INT width = 0;
    INT height = 0;
    CString scaling;  // "letterbox", "smart" and "pad" fit the aspect; anything else covers it
    INT left = 0;     // margins
    INT top = 0;
    INT right = 0;
    INT bottom = 0;
};

// `size` gets the largest frame: a later frame replaces the kept one when it is wider, or when
// it is taller. E_INVALIDARG for an aspect side below 1 or above kMaxAspectSide;
// HRESULT_FROM_WIN32(ERROR_NOT_FOUND) and 0 x 0 when no frame has an area; else S_OK.
HRESULT FindLargestOutputSize(INT aspectWidth, INT aspectHeight,
                              std::span<const OutputFrame> frames, SIZE& size);
