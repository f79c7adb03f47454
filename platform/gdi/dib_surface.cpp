#include "platform/gdi/dib_surface.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/hresult.h"

namespace gdi_impl {
namespace {

// Header sizes of the published info header versions; the colour table follows the header.
bool IsKnownHeaderSize(DWORD size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool IsSupportedFormat(const BITMAPINFOHEADER& h) {
    switch (h.biCompression) {
        case BI_RGB:
            return h.biBitCount == 1 || h.biBitCount == 8 || h.biBitCount == 24 ||
                   h.biBitCount == 32;
        case BI_BITFIELDS:
            return h.biBitCount == 32;
        default:
            return false;
    }
}

}  // namespace

std::shared_ptr<DibSurface> DibSurface::Create(const BITMAPINFO* info, DWORD* error) {
    *error = ERROR_INVALID_PARAMETER;
    if (info == nullptr || !IsKnownHeaderSize(info->bmiHeader.biSize) ||
        !IsSupportedFormat(info->bmiHeader)) {
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const std::int64_t height =
        h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    if (h.biWidth <= 0 || h.biWidth > kMaxDibDimension || height == 0 ||
        height > kMaxDibDimension) {
        return nullptr;
    }
    const std::int64_t rowBytes = DibStride(h.biWidth, h.biBitCount);
    const std::int64_t imageBytes = rowBytes * height;  // at most 2^30 within the caps

    std::shared_ptr<DibSurface> surface(new DibSurface());
    if (h.biBitCount <= 8) {
        const DWORD maxEntries = 1u << h.biBitCount;
        const DWORD entries =
            h.biClrUsed == 0 || h.biClrUsed > maxEntries ? maxEntries : h.biClrUsed;
        const auto* table =
            reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + h.biSize);
        surface->palette_.assign(table, table + entries);
    }
    surface->memory_ = static_cast<BYTE*>(std::calloc(static_cast<std::size_t>(imageBytes), 1));
    if (surface->memory_ == nullptr) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    surface->header_ = h;
    surface->header_.biSize = sizeof(BITMAPINFOHEADER);
    surface->header_.biSizeImage = static_cast<DWORD>(imageBytes);
    surface->rowBytes_ = static_cast<std::ptrdiff_t>(rowBytes);

    PixelView& v = surface->view_;
    v.width = h.biWidth;
    v.height = static_cast<int>(height);
    v.bitsPerPixel = h.biBitCount;
    v.palette = surface->palette_.data();
    v.paletteSize = static_cast<int>(surface->palette_.size());
    if (h.biHeight < 0) {
        v.top = surface->memory_;
        v.stride = surface->rowBytes_;
    } else {
        v.top = surface->memory_ + surface->rowBytes_ * (v.height - 1);
        v.stride = -surface->rowBytes_;
    }
    *error = ERROR_SUCCESS;
    return surface;
}

DibSurface::~DibSurface() {
    std::free(memory_);
}

}  // namespace gdi_impl
