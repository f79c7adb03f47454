#include "engines/browser/solid_frame.h"

#include <algorithm>

std::vector<BYTE> SolidFrame(LONG width, LONG height, DWORD argb) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const BYTE pixel[4] = {BYTE(argb), BYTE(argb >> 8), BYTE(argb >> 16), BYTE(argb >> 24)};
    std::vector<BYTE> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                             4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        std::copy(pixel, pixel + 4, pixels.begin() + i);
    }
    return pixels;
}
