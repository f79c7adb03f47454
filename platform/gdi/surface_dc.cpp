#include "platform/gdi/surface_dc.h"

#include <cstring>
#include <memory>
#include <utility>

#include "platform/base/hresult.h"
#include "platform/gdi/dib_surface.h"
#include "platform/gdi/gdi_handle_table.h"

namespace haldor::gdi {

namespace {

static_assert(kMaxSurfaceDcSide == gdi_impl::kMaxDibDimension,
              "a surface DC's picture is one DIB section");

bool IsValid(const SurfacePicture& picture) {
    return picture.width > 0 && picture.height > 0 && picture.width <= kMaxSurfaceDcSide &&
           picture.height <= kMaxSurfaceDcSide &&
           picture.pixels.size() ==
               static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
}

}  // namespace

HDC CreateSurfaceDc(const SurfacePicture& start, SurfaceDcRelease onRelease) {
    if (!IsValid(start)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = start.width;
    info.bmiHeader.biHeight = -start.height;  // top-down, as the picture
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<gdi_impl::DibSurface> surface = gdi_impl::DibSurface::Create(&info, &error);
    if (surface == nullptr) {
        SetLastError(error);
        return nullptr;
    }
    // 32-bit rows need no padding, so the picture and the bitmap share one layout.
    std::memcpy(surface->Bits(), start.pixels.data(), start.pixels.size() * sizeof(uint32_t));
    auto bitmap = std::make_shared<gdi_impl::BitmapObject>();
    bitmap->surface = std::move(surface);
    auto handBack = [onRelease = std::move(onRelease)](const gdi_impl::DibSurface& drawn) {
        SurfacePicture picture{drawn.Width(), drawn.Height(), {}};
        const auto* first = reinterpret_cast<const uint32_t*>(drawn.Bits());
        picture.pixels.assign(first, first + static_cast<std::size_t>(drawn.Width()) *
                                                 static_cast<std::size_t>(drawn.Height()));
        if (onRelease) {
            onRelease(std::move(picture));
        }
    };
    return gdi_impl::NewDc(gdi_impl::DcKind::Window, std::move(bitmap), std::move(handBack));
}

}  // namespace haldor::gdi
