#include "platform/picture/picture_bitmap.h"

#include <cstring>

namespace haldor::picture {

HBITMAP CreatePictureBitmap(const DecodedPicture& picture, int bitsPerPixel, BYTE** bits,
                            LONG* stride) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (bitmap == nullptr) {
        return nullptr;
    }
    const int bytesPerPixel = bitsPerPixel / 8;
    const std::size_t rowBytes = (std::size_t(picture.width) * bitsPerPixel + 31) / 32 * 4;
    auto* rows = static_cast<BYTE*>(memory);
    const BYTE* source = picture.pixels.data();
    for (int y = 0; y < picture.height; ++y) {
        BYTE* out = rows + rowBytes * y;
        for (int x = 0; x < picture.width; ++x, source += 4, out += bytesPerPixel) {
            std::memcpy(out, source, static_cast<std::size_t>(bytesPerPixel));
        }
    }
    if (bits != nullptr) {
        *bits = rows;
    }
    if (stride != nullptr) {
        *stride = static_cast<LONG>(rowBytes);
    }
    return bitmap;
}

}  // namespace haldor::picture
