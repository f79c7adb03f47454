// A picture as a frame target hands it to its clients: in the pixel format the picture's
// source was composed for, laid out as the platform's video samples of that format are.
#pragma once

#include <vector>

#include "engines/mediagraph/writer_backend.h"

namespace haldor::mediagraph {

struct ClientPicture {
    GUID subtype{};
    LONG width = 0;
    LONG height = 0;
    LONG stride = 0;  // bytes from one row of the first plane to the next
    std::vector<BYTE> bytes;
};

// Converts top-down BGRA rows into `compression`:
// - BI_RGB: RGB32, the rows bottom-up as a bitmap of positive height keeps them;
// - NV12, YUY2, AYUV: BT.601 studio-range YUV; the chroma a pair (YUY2) or a 2 × 2 block (NV12)
//   shares is the mean of its pixels'.
// Rows are (width × bits + 31) / 8 bytes rounded down to a multiple of 4; NV12 is sized for
// even sides. False for any other format, `out` then untouched.
bool ToClientPicture(const VideoPicture& picture, DWORD compression, ClientPicture* out);

}  // namespace haldor::mediagraph
