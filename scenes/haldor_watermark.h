// The watermark the program draws into its outputs: five pictures of growing size, each kept
// twice, as 32-bit BGRA for RGB frames and converted to YUV for YUV frames, so that drawing never
// converts per frame. The pictures are the program's own resources; a picture that does not
// match the digest the program knows for it fails the construction, so a damaged or replaced
// watermark is never drawn.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/com/com_object.h"

// One watermark picture: width × height pixels of four bytes, the bottom row first.
struct WatermarkPicture {
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> pixels;
};

// The pictures' resource ids ("PNG" resources), in the order of the sets.
inline constexpr std::array<WORD, 5> kWatermarkPictureIds = {158, 162, 161, 160, 159};
// The FNV-1 digest of each picture file's bytes, in the same order.
extern const std::array<std::uint32_t, 5> kWatermarkPictureDigests;

class CHaldorWatermark : public ComObject<IUnknown> {
public:
    // Loads the pictures of the program's resources; E_FAIL in `*result` when one is missing,
    // empty, undecodable or differs from its digest in `digests`. The sets then hold the pictures
    // that came before it.
    CHaldorWatermark(IUnknown* outer, HRESULT* result)
        : CHaldorWatermark(outer, kWatermarkPictureDigests, result) {}
    CHaldorWatermark(IUnknown* outer, const std::array<std::uint32_t, 5>& digests, HRESULT* result);

    // Bytes B, G, R, A per pixel.
    std::array<WatermarkPicture, 5> m_rgbPictures;
    // The same pictures as BT.601 studio-range YUV with their alpha: bytes V, U, Y, A per pixel.
    std::array<WatermarkPicture, 5> m_yuvPictures;
};
