// The watermark filter ("HaldorWatermark"): an in-place transform that paints the program's
// watermark into the bottom-right corner of every RGB32, YUY2 or AYUV frame passing through it,
// while bit 0 of its flag word (IJXFilterProp) is set. The virtual-camera processing graph runs
// its frames through it, and automation clients may make one for their own graphs.
//
// It keeps five pictures of decreasing size, each twice, as 32-bit BGRA for RGB frames and
// converted to YUV for YUV frames, so that painting never converts the picture per frame. The
// pictures are the program's own resources; a picture that does not match the digest the
// program knows for it fails the construction, so a damaged or replaced watermark is never
// drawn.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engines/mediagraph/media_graph.h"
#include "outputs/watermark_placement.h"
#include "platform/base/types.h"
#include "platform/dshow/transform_in_place.h"
#include "platform/kernel/critical_section.h"

// One watermark picture: width × height pixels of four bytes, the bottom row first.
struct WatermarkPicture {
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> pixels;
};

// The pictures' resource ids ("PNG" resources), in the order of the sets: 181 × 48, 140 × 39,
// 139 × 39, 118 × 34 and 99 × 28 pixels.
inline constexpr std::array<WORD, 5> kWatermarkPictureIds = {158, 162, 161, 160, 159};
// The FNV-1 digest of each picture file's bytes, in the same order.
extern const std::array<std::uint32_t, 5> kWatermarkPictureDigests;

// Bit 0 of the flag word: the watermark is painted. The word holds 1 after construction.
inline constexpr ULONGLONG kWatermarkPaintFlag = 1;

class CHaldorWatermark : public CTransInPlaceFilter, public IJXFilterProp {
public:
    // Loads the pictures of the program's resources; E_FAIL in `*result` when one is missing,
    // empty, undecodable or differs from its digest in `digests`. The sets then hold the pictures
    // that came before it.
    CHaldorWatermark(IUnknown* outer, HRESULT* result)
        : CHaldorWatermark(outer, kWatermarkPictureDigests, result) {}
    CHaldorWatermark(IUnknown* outer, const std::array<std::uint32_t, 5>& digests, HRESULT* result);

    // One IUnknown for both faces.
    HRESULT QueryInterface(REFIID riid, void** out) override {
        return GetOwner()->QueryInterface(riid, out);
    }
    ULONG AddRef() override { return GetOwner()->AddRef(); }
    ULONG Release() override { return GetOwner()->Release(); }
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

    // Video of subtype RGB32, YUY2 or AYUV with a FORMAT_VideoInfo block; E_POINTER for none,
    // VFW_E_TYPE_NOT_ACCEPTED for anything else.
    HRESULT CheckInputType(const AM_MEDIA_TYPE* type) override;
    // Paints into the sample as its type describes the frame. A sample shorter than the frame is
    // refused (E_INVALIDARG), and so is a top-down frame (a negative height,
    // VFW_E_TYPE_NOT_ACCEPTED); the blend's failure is returned.
    HRESULT Transform(IMediaSample* sample) override;

    // IJXFilterProp; each under the property lock.
    HRESULT GetFlags(ULONGLONG* flags) override;
    HRESULT SetFlags(ULONGLONG flags) override;
    HRESULT SetFlagBits(ULONGLONG mask) override;
    HRESULT ClearFlagBits(ULONGLONG mask) override;
    HRESULT TestFlagBits(ULONGLONG mask) override;

    // Bytes B, G, R, A per pixel.
    std::array<WatermarkPicture, 5> m_rgbPictures;
    // The same pictures as BT.601 studio-range YUV with their alpha: bytes V, U, Y, A per pixel.
    std::array<WatermarkPicture, 5> m_yuvPictures;

private:
    WatermarkSizes PictureSizes() const;

    CCritSec m_propertyLock;
    ULONGLONG m_flags = kWatermarkPaintFlag;  // under the property lock
};
