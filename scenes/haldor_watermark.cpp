#include "scenes/haldor_watermark.h"

#include "common/imaging/bt601_tables.h"
#include "common/imaging/image_loader.h"

const std::array<std::uint32_t, 5> kWatermarkPictureDigests = {0xd6829940, 0x35aa16c8, 0x4be705e7,
                                                               0xd887fd42, 0xde74ec72};

namespace {

void ConvertToYuv(std::vector<BYTE>& pixels) {
    const Bt601TableSet& t = Bt601Tables;
    for (std::size_t at = 0; at + 3 < pixels.size(); at += 4) {
        BYTE* pixel = &pixels[at];
        const BYTE b = pixel[0];
        const BYTE g = pixel[1];
        const BYTE r = pixel[2];
        pixel[0] = static_cast<BYTE>(t.VR[r] + t.VG[g] + t.VB[b]);
        pixel[1] = static_cast<BYTE>(t.UR[r] + t.UG[g] + t.UB[b]);
        pixel[2] = static_cast<BYTE>(t.YR[r] + t.YG[g] + t.YB[b]);
    }
}

}  // namespace

CHaldorWatermark::CHaldorWatermark(IUnknown* outer, const std::array<std::uint32_t, 5>& digests,
                                   HRESULT* result)
    : ComObject(outer) {
    for (std::size_t index = 0; index < kWatermarkPictureIds.size(); ++index) {
        CImageLoader loader(nullptr, MAKEINTRESOURCEW(kWatermarkPictureIds[index]), u"PNG",
                            CImageLoader::kLoadAlpha | CImageLoader::kLoadHash);
        if (loader.GetPixels().empty() || loader.GetHash() != digests[index]) {
            *result = E_FAIL;
            return;
        }
        WatermarkPicture picture{loader.GetWidth(), loader.GetHeight(), loader.GetPixels()};
        m_yuvPictures[index] = picture;
        ConvertToYuv(m_yuvPictures[index].pixels);
        m_rgbPictures[index] = std::move(picture);
    }
}
