// GIF through giflib, which reports errors by return codes. Only the first image is decoded.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/picture/picture_decoders.h"

namespace haldor::picture {
namespace {

struct MemoryReader {
    const BYTE* bytes;
    std::size_t size;
    std::size_t position;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(length, 0)), reader->size - reader->position);
    std::memcpy(out, reader->bytes + reader->position, count);
    reader->position += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// The transparent colour of a graphic control extension, or the one given when it has none.
int TransparentColorOf(const GifByteType* extension, int current) {
    GraphicsControlBlock control;
    if (extension == nullptr || extension[0] < 4 ||
        DGifExtensionToGCB(extension[0], extension + 1, &control) == GIF_ERROR) {
        return current;
    }
    return control.TransparentColor;
}

// Reads an extension to its end, keeping the transparent colour it may set.
bool SkipExtension(GifFileType* gif, int* transparentColor) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
        return false;
    }
    if (code == GRAPHICS_EXT_FUNC_CODE) {
        *transparentColor = TransparentColorOf(block, *transparentColor);
    }
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
            return false;
        }
    }
    return true;
}

// The rows of an image in the order they are stored: four passes when interlaced.
std::vector<int> StoredRowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) {
            order.push_back(y);
        }
        return order;
    }
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < height; y += kStep[pass]) {
            order.push_back(y);
        }
    }
    return order;
}

// The first image's palette indices, its rows in the order they are stored. The buffer grows
// with the rows decoded, so its memory follows the data the file really holds, whatever size
// its descriptor claims.
HRESULT ReadImageRows(GifFileType* gif, std::vector<GifPixelType>* rows) {
    const GifImageDesc& desc = gif->Image;
    const std::size_t width = static_cast<std::size_t>(desc.Width);
    for (int row = 0; row < desc.Height; ++row) {
        rows->resize(rows->size() + width);
        if (DGifGetLine(gif, rows->data() + rows->size() - width, desc.Width) == GIF_ERROR) {
            return E_FAIL;
        }
    }
    return S_OK;
}

// Draws the image's rows onto the screen-sized picture; what lies off screen is dropped.
void DrawImage(const GifImageDesc& desc, const ColorMapObject& colors,
               const std::vector<GifPixelType>& rows, int transparentColor,
               DecodedPicture* screen) {
    const std::size_t width = static_cast<std::size_t>(desc.Width);
    const std::vector<int> order = StoredRowOrder(desc.Height, desc.Interlace);
    for (std::size_t stored = 0; stored < order.size(); ++stored) {
        const std::int64_t y = std::int64_t{desc.Top} + order[stored];
        if (y < 0 || y >= screen->height) {
            continue;
        }
        const GifPixelType* line = rows.data() + stored * width;
        for (int x = 0; x < desc.Width; ++x) {
            const std::int64_t screenX = std::int64_t{desc.Left} + x;
            const int index = line[x];
            if (screenX < 0 || screenX >= screen->width || index == transparentColor) {
                continue;
            }
            BYTE* out = screen->pixels.data() + (y * screen->width + screenX) * 4;
            const GifColorType c =
                index < colors.ColorCount ? colors.Colors[index] : GifColorType{0, 0, 0};
            out[0] = c.Blue;
            out[1] = c.Green;
            out[2] = c.Red;
            out[3] = 255;
        }
    }
}

// The image just described, checked against the limits and its screen, decoded and placed on
// a screen-sized picture.
HRESULT ReadFirstImage(GifFileType* gif, int transparentColor, DecodedPicture* screen) {
    const GifImageDesc& desc = gif->Image;
    const std::uint64_t width = static_cast<std::uint64_t>(std::max(desc.Width, 0));
    const std::uint64_t height = static_cast<std::uint64_t>(std::max(desc.Height, 0));
    HRESULT hr = CheckPictureSize(width, height);
    if (FAILED(hr)) {
        return hr;
    }
    // The screen around the image is holes that no data pays for (picture_limits.h).
    const std::uint64_t screenPixels = static_cast<std::uint64_t>(gif->SWidth) * gif->SHeight;
    if (screenPixels >
        std::max(kGifScreenPixelsAlwaysAllowed, width * height * kMaxGifScreenPerImagePixel)) {
        return E_OUTOFMEMORY;
    }
    const ColorMapObject* colors = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    if (colors == nullptr || colors->Colors == nullptr) {
        return E_FAIL;
    }
    std::vector<GifPixelType> rows;
    hr = ReadImageRows(gif, &rows);
    if (SUCCEEDED(hr)) {
        hr = AllocatePicture(static_cast<std::uint64_t>(gif->SWidth),
                             static_cast<std::uint64_t>(gif->SHeight), screen);
    }
    if (SUCCEEDED(hr)) {
        DrawImage(desc, *colors, rows, transparentColor, screen);
    }
    return hr;
}

// Opens the file and checks its logical screen, the size of the picture it decodes to.
HRESULT OpenGif(const BYTE* bytes, std::size_t size, MemoryReader* reader, GifFile* gif) {
    if (bytes == nullptr) {
        return E_FAIL;
    }
    *reader = MemoryReader{bytes, size, 0};
    int error = 0;
    gif->reset(DGifOpen(reader, ReadFromMemory, &error));
    if (*gif == nullptr) {
        return E_FAIL;
    }
    return CheckPictureSize(static_cast<std::uint64_t>(std::max((*gif)->SWidth, 0)),
                            static_cast<std::uint64_t>(std::max((*gif)->SHeight, 0)));
}

bool HasHoles(const DecodedPicture& picture) {
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4) {
        if (picture.pixels[i] == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

HRESULT ReadGifSize(const BYTE* bytes, std::size_t size, int* width, int* height) {
    MemoryReader reader{};
    GifFile gif;
    const HRESULT hr = OpenGif(bytes, size, &reader, &gif);
    if (SUCCEEDED(hr)) {
        *width = gif->SWidth;
        *height = gif->SHeight;
    }
    return hr;
}

HRESULT DecodeGif(const BYTE* bytes, std::size_t size, DecodedPicture* picture) {
    *picture = DecodedPicture{};
    MemoryReader reader{};
    GifFile gif;
    HRESULT hr = OpenGif(bytes, size, &reader, &gif);
    if (FAILED(hr)) {
        return hr;
    }
    DecodedPicture decoded;
    int transparentColor = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
            return E_FAIL;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            if (!SkipExtension(gif.get(), &transparentColor)) {
                return E_FAIL;
            }
        } else if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
                return E_FAIL;
            }
            hr = ReadFirstImage(gif.get(), transparentColor, &decoded);
            break;
        } else {
            // The end of the file, or a record giflib does not know, before any image.
            return E_FAIL;
        }
    }
    if (FAILED(hr)) {
        return hr;
    }
    decoded.alpha = HasHoles(decoded) ? PictureAlpha::kBinary : PictureAlpha::kOpaque;
    *picture = std::move(decoded);
    return S_OK;
}

}  // namespace haldor::picture
