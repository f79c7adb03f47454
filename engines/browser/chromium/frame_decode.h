// A picture the browser took of a page (Base64 of a PNG) as the pixels the render callback takes:
// BGRA, rows top-down, stride width * 4, alpha kept and not premultiplied.
#pragma once

#include <string_view>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"

namespace haldor::chromium {

struct DecodedFrame {
    LONG width = 0;
    LONG height = 0;
    std::vector<BYTE> pixels;
};

// S_OK; E_FAIL for a text that is no Base64 of a whole PNG; the picture decoder's refusals of
// pictures too large to hold.
HRESULT DecodeFramePicture(std::string_view base64, DecodedFrame* frame);

}  // namespace haldor::chromium
