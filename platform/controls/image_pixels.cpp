// Reading bitmaps into premultiplied pixels and blending them into device contexts.
#include "platform/controls/image_pixels.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"

namespace haldor::controls {
namespace {

constexpr std::uint32_t kAlphaMask = 0xFF000000u;

// A DIB of `bitCount` bits per pixel, top row first.
BITMAPINFOHEADER TopDownHeader(int width, int height, WORD bitCount) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biCompression = BI_RGB;
    return header;
}

// A top-down 32-bit DIB section selected into its own memory DC, released at the end of the
// scope.
class Canvas {
public:
    Canvas(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader = TopDownHeader(width, height, 32);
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

std::uint32_t Unpremultiply(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 0 || alpha == 0xFF) {
        return alpha == 0 ? 0 : pixel;
    }
    auto channel = [&](int shift) {
        return std::min<std::uint32_t>(255, (((pixel >> shift) & 0xFF) * 255 + alpha / 2) / alpha)
               << shift;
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

HBITMAP CreateBitmapOfPixels(const ImagePixels& image) {
    BITMAPINFO info{};
    info.bmiHeader = TopDownHeader(image.width, image.height, 32);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return nullptr;
    }
    auto* out = static_cast<std::uint32_t*>(bits);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        out[i] = Unpremultiply(image.pixels[i]);
    }
    return bitmap;
}

HBITMAP CreateMaskOfPixels(const ImagePixels& image) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info{};
    info.header = TopDownHeader(image.width, image.height, 1);
    info.header.biClrUsed = 2;
    info.colours[1] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
    void* bits = nullptr;
    HBITMAP mask = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info),
                                    DIB_RGB_COLORS, &bits, nullptr, 0);
    if (mask == nullptr) {
        return nullptr;
    }
    const std::size_t stride = (static_cast<std::size_t>(image.width) + 31) / 32 * 4;
    auto* rows = static_cast<BYTE*>(bits);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if ((image.pixels[static_cast<std::size_t>(y) * image.width + x] & kAlphaMask) == 0) {
                rows[y * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
        }
    }
    return mask;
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
