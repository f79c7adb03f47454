// The program picture as the engine hands it over (a memory file holding a BITMAPINFOHEADER and
// then the pixels), turned into a PNG or JPEG file. The block comes from another process, so its
// header is checked against the bytes that are really there before a pixel is read.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"

namespace haldorctl {

enum class PictureFormat { kPng, kJpeg };

// The format a file name asks for by its extension, in any letter case: ".png", or ".jpg" and
// ".jpeg"; none for any other name.
std::optional<PictureFormat> PictureFormatOfFile(std::u16string_view name);

struct EncodedPicture {
    int width = 0;
    int height = 0;
    std::vector<BYTE> file;
};

// Takes a 32-bit BI_RGB picture, top-down (negative height) or bottom-up, whose pixels follow the
// header. S_OK; HRESULT_FROM_WIN32(ERROR_INVALID_DATA) for a header of another kind, a size
// beyond the picture limits, or fewer bytes than the header claims; the encoder's failures.
HRESULT EncodePictureBlock(std::span<const BYTE> block, PictureFormat format,
                           EncodedPicture* picture);

}  // namespace haldorctl
