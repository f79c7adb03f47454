// Reading bitmaps into premultiplied pixels and blending them into device contexts.
#include "platform/controls/image_pixels.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"

namespace haldor::controls {
namespace {

constexpr std::uint32_t kAlphaMask = 0xFF000000u;

// A top-down 32-bit DIB section selected into its own memory DC, released at the end of the
// scope.
class Canvas {
public:
    Canvas(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<std::uint32_t*>(bits);
        dc_ = CreateCompatibleDC(nullptr);
        if (bitmap_ && dc_) {
            previous_ = SelectObject(dc_, bitmap_);
        }
    }
    ~Canvas() {
        if (dc_) {
            if (previous_) {
                SelectObject(dc_, previous_);
            }
            DeleteDC(dc_);
        }
        if (bitmap_) {
            DeleteObject(bitmap_);
        }
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ok() const { return bits_ && dc_ && previous_; }
    HDC dc() const { return dc_; }
    std::uint32_t* bits() const { return bits_; }

private:
    HBITMAP bitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

std::uint32_t Premultiply(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24;
    auto channel = [&](int shift) {
        return (((pixel >> shift) & 0xFF) * alpha + 127) / 255 << shift;
    };
    return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

}  // namespace

std::optional<ImagePixels> ReadBitmap(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || GetObjectW(bitmap, sizeof(info), &info) < static_cast<int>(sizeof(info)) ||
        info.bmWidth <= 0 || info.bmHeight == 0) {
        return std::nullopt;
    }
    ImagePixels image;
    image.width = info.bmWidth;
    image.height = std::abs(info.bmHeight);
    Canvas canvas(image.width, image.height);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = source ? SelectObject(source, bitmap) : nullptr;
    const bool copied = canvas.ok() && previous &&
                        BitBlt(canvas.dc(), 0, 0, image.width, image.height, source, 0, 0, SRCCOPY);
    if (previous) {
        SelectObject(source, previous);
    }
    if (source) {
        DeleteDC(source);
    }
    if (!copied) {
        return std::nullopt;
    }
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    image.pixels.assign(canvas.bits(), canvas.bits() + count);
    const bool hasAlpha = info.bmBitsPixel == 32 &&
                          std::any_of(image.pixels.begin(), image.pixels.end(),
                                      [](std::uint32_t pixel) { return pixel & kAlphaMask; });
    for (std::uint32_t& pixel : image.pixels) {
        pixel = hasAlpha ? Premultiply(pixel) : (pixel | kAlphaMask);
    }
    return image;
}

bool ApplyMask(ImagePixels& image, HBITMAP mask) {
    std::optional<ImagePixels> maskPixels = ReadBitmap(mask);
    if (!maskPixels || maskPixels->width != image.width || maskPixels->height != image.height) {
        return false;
    }
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        if ((maskPixels->pixels[i] & 0x00FFFFFFu) == 0x00FFFFFFu) {
            image.pixels[i] = 0;
        }
    }
    return true;
}

void ApplyMaskColor(ImagePixels& image, COLORREF color) {
    const std::uint32_t wanted = (static_cast<std::uint32_t>(GetRValue(color)) << 16) |
                                 (static_cast<std::uint32_t>(GetGValue(color)) << 8) |
                                 GetBValue(color);
    for (std::uint32_t& pixel : image.pixels) {
        if ((pixel & kAlphaMask) == kAlphaMask && (pixel & 0x00FFFFFFu) == wanted) {
            pixel = 0;
        }
    }
}

ImagePixels Crop(const ImagePixels& image, int x, int y, int width, int height) {
    ImagePixels part;
    part.width = width;
    part.height = height;
    part.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int sourceX = x + column;
            const int sourceY = y + row;
            if (sourceX < image.width && sourceY < image.height) {
                part.pixels[static_cast<std::size_t>(row) * width + column] =
                    image.pixels[static_cast<std::size_t>(sourceY) * image.width + sourceX];
            }
        }
    }
    return part;
}

ImagePixels Scale(const ImagePixels& image, int width, int height) {
    ImagePixels scaled;
    scaled.width = width;
    scaled.height = height;
    scaled.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        const int sourceY = row * image.height / height;
        for (int column = 0; column < width; ++column) {
            const int sourceX = column * image.width / width;
            scaled.pixels[static_cast<std::size_t>(row) * width + column] =
                image.pixels[static_cast<std::size_t>(sourceY) * image.width + sourceX];
        }
    }
    return scaled;
}

BOOL DrawPixels(const ImagePixels& image, HDC hdc, int x, int y) {
    Canvas canvas(image.width, image.height);
    if (!canvas.ok()) {
        return FALSE;
    }
    std::memcpy(canvas.bits(), image.pixels.data(), image.pixels.size() * sizeof(std::uint32_t));
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return AlphaBlend(hdc, x, y, image.width, image.height, canvas.dc(), 0, 0, image.width,
                      image.height, blend);
}

}  // namespace haldor::controls
