// PNG through libpng's simplified reader, which keeps its error handling (and its longjmp)
// inside libpng: a failure comes back as a zero result, never as a jump through our frames.
#include <png.h>

#include "platform/picture/picture_decoders.h"

namespace haldor::picture {

namespace {

// Reads the chunks before the image data, and none of the data. A failed begin frees the image;
// otherwise png_image_finish_read or png_image_free does.
bool BeginReading(const BYTE* bytes, std::size_t size, png_image* image) {
    *image = png_image{};
    image->version = PNG_IMAGE_VERSION;
    return bytes != nullptr && png_image_begin_read_from_memory(image, bytes, size) != 0;
}

}  // namespace

HRESULT ReadPngSize(const BYTE* bytes, std::size_t size, int* width, int* height) {
    png_image image;
    if (!BeginReading(bytes, size, &image)) {
        return E_FAIL;
    }
    png_image_free(&image);
    const HRESULT hr = CheckPictureSize(image.width, image.height);
    if (SUCCEEDED(hr)) {
        *width = static_cast<int>(image.width);
        *height = static_cast<int>(image.height);
    }
    return hr;
}

HRESULT DecodePng(const BYTE* bytes, std::size_t size, DecodedPicture* picture) {
    *picture = DecodedPicture{};
    png_image image;
    if (!BeginReading(bytes, size, &image)) {
        return E_FAIL;
    }
    const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    DecodedPicture decoded;
    const HRESULT hr = AllocatePicture(image.width, image.height, &decoded);
    if (FAILED(hr)) {
        png_image_free(&image);
        return hr;
    }
    image.format = PNG_FORMAT_BGRA;
    // Eight-bit output is not premultiplied; the opaque parts of the file get alpha 255.
    if (png_image_finish_read(&image, nullptr, decoded.pixels.data(),
                              static_cast<png_int_32>(decoded.width) * 4, nullptr) == 0) {
        return E_FAIL;
    }
    decoded.alpha = hasAlpha ? PictureAlpha::kPerPixel : PictureAlpha::kOpaque;
    *picture = std::move(decoded);
    return S_OK;
}

}  // namespace haldor::picture
