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

// Draws the image just described onto the screen-sized picture; what lies off screen is read
// and dropped.
HRESULT ReadImage(GifFileType* gif, int transparentColor, DecodedPicture* screen) {
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* colors = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    HRESULT hr = CheckPictureSize(static_cast<std::uint64_t>(std::max(desc.Width, 0)),
                                  static_cast<std::uint64_t>(std::max(desc.Height, 0)));
    if (FAILED(hr)) {
        return hr;
    }
    if (colors == nullptr || colors->Colors == nullptr) {
        return E_FAIL;
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    for (int imageRow : StoredRowOrder(desc.Height, desc.Interlace)) {
        if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) {
            return E_FAIL;
        }
        const std::int64_t y = std::int64_t{desc.Top} + imageRow;
        if (y < 0 || y >= screen->height) {
            continue;
        }
        for (int x = 0; x < desc.Width; ++x) {
            const std::int64_t screenX = std::int64_t{desc.Left} + x;
            const int index = line[static_cast<std::size_t>(x)];
            if (screenX < 0 || screenX >= screen->width || index == transparentColor) {
                continue;
            }
            BYTE* out = screen->pixels.data() + (y * screen->width + screenX) * 4;
            const GifColorType c =
                index < colors->ColorCount ? colors->Colors[index] : GifColorType{0, 0, 0};
            out[0] = c.Blue;
            out[1] = c.Green;
            out[2] = c.Red;
            out[3] = 255;
        }
    }
    return S_OK;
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

HRESULT DecodeGif(const BYTE* bytes, std::size_t size, DecodedPicture* picture) {
    *picture = DecodedPicture{};
    if (bytes == nullptr) {
        return E_FAIL;
    }
    MemoryReader reader{bytes, size, 0};
    int error = 0;
    GifFile gif(DGifOpen(&reader, ReadFromMemory, &error));
    if (gif == nullptr) {
        return E_FAIL;
    }
    DecodedPicture decoded;
    HRESULT hr = AllocatePicture(static_cast<std::uint64_t>(std::max(gif->SWidth, 0)),
                                 static_cast<std::uint64_t>(std::max(gif->SHeight, 0)), &decoded);
    if (FAILED(hr)) {
        return hr;
    }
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
            hr = ReadImage(gif.get(), transparentColor, &decoded);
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
