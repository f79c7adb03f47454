#include "platform/picture/png_encoder.h"

#include <png.h>

#include <cstdint>
#include <new>

#include "platform/picture/decoded_picture.h"

namespace haldor::picture {

HRESULT EncodeOpaquePng(int width, int height, const BYTE* topRow, std::ptrdiff_t rowStep,
                        std::vector<BYTE>* file) {
    if (file == nullptr || topRow == nullptr) {
        return E_POINTER;
    }
    file->clear();
    if (width <= 0 || height <= 0 ||
        FAILED(CheckPictureSize(static_cast<std::uint64_t>(width),
                                static_cast<std::uint64_t>(height)))) {
        return E_INVALIDARG;
    }
    try {
        // The fourth byte is dropped row by row; libpng's simplified writer takes whole rows of
        // three-byte pixels.
        const auto rowBytes = static_cast<std::size_t>(width) * 3;
        std::vector<BYTE> rows(rowBytes * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            const BYTE* source = topRow + static_cast<std::ptrdiff_t>(y) * rowStep;
            BYTE* target = rows.data() + static_cast<std::size_t>(y) * rowBytes;
            for (int x = 0; x < width; ++x, source += 4, target += 3) {
                target[0] = source[0];
                target[1] = source[1];
                target[2] = source[2];
            }
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_BGR;
        png_alloc_size_t size = 0;
        if (png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr) == 0) {
            png_image_free(&image);
            return E_FAIL;
        }
        file->resize(size);
        if (png_image_write_to_memory(&image, file->data(), &size, 0, rows.data(), 0, nullptr) ==
            0) {
            png_image_free(&image);
            file->clear();
            return E_FAIL;
        }
        file->resize(size);
    } catch (const std::bad_alloc&) {
        file->clear();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

}  // namespace haldor::picture
