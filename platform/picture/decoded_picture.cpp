#include "platform/picture/decoded_picture.h"

#include <new>

namespace haldor::picture {

HRESULT CheckPictureSize(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) {
        return E_FAIL;
    }
    if (width > kMaxPictureDimension || height > kMaxPictureDimension ||
        width * height * 4 > kMaxPictureBytes) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT AllocatePicture(std::uint64_t width, std::uint64_t height, DecodedPicture* picture) {
    HRESULT hr = CheckPictureSize(width, height);
    if (SUCCEEDED(hr)) {
        hr = ReservePixels(width * height, &picture->reservation);
    }
    if (FAILED(hr)) {
        return hr;
    }
    try {
        picture->pixels.assign(static_cast<std::size_t>(width * height * 4), 0);
    } catch (const std::bad_alloc&) {
        picture->reservation = PixelReservation();
        return E_OUTOFMEMORY;
    }
    picture->width = static_cast<int>(width);
    picture->height = static_cast<int>(height);
    return S_OK;
}

}  // namespace haldor::picture
