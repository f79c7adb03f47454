#include "outputs/haldor_watermark.h"

#include <algorithm>

#include "common/imaging/bt601_tables.h"
#include "common/imaging/image_drawing.h"
#include "common/imaging/image_loader.h"

const std::array<std::uint32_t, 5> kWatermarkPictureDigests = {0xd6829940, 0x35aa16c8, 0x4be705e7,
                                                               0xd887fd42, 0xde74ec72};

namespace {

void ConvertWatermarkToYuv(std::vector<BYTE>& pixels) {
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

BITMAPINFOHEADER WatermarkHeader32(LONG width, LONG height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    return header;
}

// A view of a picture of the sets, top row first.
void AttachWatermarkPicture(CImageDrawing& view, const WatermarkPicture& picture) {
    const LONG width = static_cast<LONG>(picture.width);
    const LONG height = static_cast<LONG>(picture.height);
    const BITMAPINFOHEADER header = WatermarkHeader32(width, height);
    BYTE* pixels = const_cast<BYTE*>(picture.pixels.data());
    view.Attach(pixels + static_cast<std::size_t>(height - 1) * width * 4, &header, -width * 4);
}

// Blends the picture, stretched, into `rect` of `frame` at full opacity by its own alpha.
HRESULT PaintWatermarkInto(CImageDrawing& frame, RECT rect, const WatermarkPicture& picture) {
    CImageDrawing picturePixels;
    AttachWatermarkPicture(picturePixels, picture);
    CImageDrawing target;
    target.AttachSubView(&frame, &rect);
    return target.BlitScaled(&picturePixels, 1.0, TRUE);
}

// YUY2 rows between two even columns as 32-bit pixels (V, U, Y, 0), painted, and written back
// with each pair's chroma averaged.
HRESULT PaintWatermarkYuy2(BYTE* frame, LONG stride, LONG frameWidth, RECT rect,
                  const WatermarkPicture& picture) {
    const LONG left = rect.left & ~1;
    const LONG right = std::min<LONG>((rect.right + 1) & ~1, frameWidth & ~1);
    const LONG width = right - left;
    const LONG height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) {
        return S_OK;
    }
    std::vector<BYTE> copy(static_cast<std::size_t>(width) * height * 4);
    for (LONG row = 0; row < height; ++row) {
        const BYTE* pair = frame + static_cast<std::size_t>(rect.top + row) * stride + left * 2;
        BYTE* pixel = &copy[static_cast<std::size_t>(row) * width * 4];
        for (LONG x = 0; x < width; x += 2, pair += 4, pixel += 8) {
            pixel[0] = pair[3], pixel[1] = pair[1], pixel[2] = pair[0], pixel[3] = 0;
            pixel[4] = pair[3], pixel[5] = pair[1], pixel[6] = pair[2], pixel[7] = 0;
        }
    }
    CImageDrawing view;
    const BITMAPINFOHEADER header = WatermarkHeader32(width, height);
    view.Attach(copy.data(), &header, width * 4);
    // The picture keeps its place: the copy may begin a column before it.
    const RECT inCopy{rect.left - left, 0, rect.right - left, height};
    if (HRESULT hr = PaintWatermarkInto(view, inCopy, picture); FAILED(hr)) {
        return hr;
    }
    for (LONG row = 0; row < height; ++row) {
        BYTE* pair = frame + static_cast<std::size_t>(rect.top + row) * stride + left * 2;
        const BYTE* pixel = &copy[static_cast<std::size_t>(row) * width * 4];
        for (LONG x = 0; x < width; x += 2, pair += 4, pixel += 8) {
            pair[0] = pixel[2];
            pair[1] = static_cast<BYTE>((pixel[1] + pixel[5]) / 2);
            pair[2] = pixel[6];
            pair[3] = static_cast<BYTE>((pixel[0] + pixel[4]) / 2);
        }
    }
    return S_OK;
}

}  // namespace

CHaldorWatermark::CHaldorWatermark(IUnknown* outer, const std::array<std::uint32_t, 5>& digests,
                                   HRESULT* result)
    : CTransInPlaceFilter(u"HaldorWatermark", outer, GUID_NULL, result, true) {
    for (std::size_t index = 0; index < kWatermarkPictureIds.size(); ++index) {
        CImageLoader loader(nullptr, MAKEINTRESOURCEW(kWatermarkPictureIds[index]), u"PNG",
                            CImageLoader::kLoadAlpha | CImageLoader::kLoadHash);
        if (loader.GetPixels().empty() || loader.GetHash() != digests[index]) {
            *result = E_FAIL;
            return;
        }
        WatermarkPicture picture{loader.GetWidth(), loader.GetHeight(), loader.GetPixels()};
        m_yuvPictures[index] = picture;
        ConvertWatermarkToYuv(m_yuvPictures[index].pixels);
        m_rgbPictures[index] = std::move(picture);
    }
}

HRESULT CHaldorWatermark::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out != nullptr && riid == uuidof<IJXFilterProp>()) {
        return GetInterface(static_cast<IJXFilterProp*>(this), out);
    }
    return CTransInPlaceFilter::NonDelegatingQueryInterface(riid, out);
}

HRESULT CHaldorWatermark::CheckInputType(const AM_MEDIA_TYPE* type) {
    if (type == nullptr) {
        return E_POINTER;
    }
    const bool subtype = type->subtype == MEDIASUBTYPE_RGB32 ||
                         type->subtype == MEDIASUBTYPE_YUY2 || type->subtype == MEDIASUBTYPE_AYUV;
    return type->majortype == MEDIATYPE_Video && subtype && type->formattype == FORMAT_VideoInfo
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

WatermarkSizes CHaldorWatermark::PictureSizes() const {
    WatermarkSizes sizes{};
    for (std::size_t index = 0; index < sizes.size(); ++index) {
        sizes[index] = {static_cast<LONG>(m_rgbPictures[index].width),
                        static_cast<LONG>(m_rgbPictures[index].height)};
    }
    return sizes;
}

HRESULT CHaldorWatermark::Transform(IMediaSample* sample) {
    const AM_MEDIA_TYPE& type = StreamType();
    const VIDEOINFOHEADER* info = VideoInfoOf(type);
    BYTE* bytes = nullptr;
    if (info == nullptr || sample == nullptr || FAILED(sample->GetPointer(&bytes)) ||
        bytes == nullptr) {
        return E_INVALIDARG;
    }
    const BITMAPINFOHEADER& bitmap = info->bmiHeader;
    // A top-down frame would put the picture in the wrong corner.
    if (bitmap.biHeight < 0) {
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    const LONG width = bitmap.biWidth;
    const LONG height = bitmap.biHeight;
    const bool yuy2 = type.subtype == MEDIASUBTYPE_YUY2;
    const LONG bits = yuy2 ? 16 : 32;
    const LONGLONG stride = ((static_cast<LONGLONG>(width) * bits + 7) / 8 + 3) & ~LONGLONG{3};
    // The frame must lie within the sample: a short sample is never written past its end.
    if (width <= 0 || height <= 0 || stride * height > sample->GetActualDataLength()) {
        return E_INVALIDARG;
    }
    // Without the paint flag the frame passes untouched.
    if (TestFlagBits(kWatermarkPaintFlag) != S_OK) {
        return S_OK;
    }
    const WatermarkPlacement placement = PlaceWatermark(width, height, PictureSizes());
    if (yuy2) {
        return PaintWatermarkYuy2(bytes, static_cast<LONG>(stride), width, placement.rect,
                         m_yuvPictures[placement.picture]);
    }
    BITMAPINFOHEADER header = WatermarkHeader32(width, height);
    CImageDrawing frame;
    if (type.subtype == MEDIASUBTYPE_AYUV) {
        // AYUV's V, U, Y, A bytes blend as the four bytes of a 32-bit pixel; its rows run down.
        frame.Attach(bytes, &header, static_cast<LONG>(stride));
        return PaintWatermarkInto(frame, placement.rect, m_yuvPictures[placement.picture]);
    }
    // RGB32 rows run up: the top row is the last in memory.
    frame.Attach(bytes + (height - 1) * stride, &header, -static_cast<LONG>(stride));
    return PaintWatermarkInto(frame, placement.rect, m_rgbPictures[placement.picture]);
}

HRESULT CHaldorWatermark::GetFlags(ULONGLONG* flags) {
    if (flags == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_propertyLock);
    *flags = m_flags;
    return S_OK;
}

HRESULT CHaldorWatermark::SetFlags(ULONGLONG flags) {
    CAutoLock lock(&m_propertyLock);
    m_flags = flags;
    return S_OK;
}

HRESULT CHaldorWatermark::SetFlagBits(ULONGLONG mask) {
    CAutoLock lock(&m_propertyLock);
    m_flags |= mask;
    return S_OK;
}

HRESULT CHaldorWatermark::ClearFlagBits(ULONGLONG mask) {
    CAutoLock lock(&m_propertyLock);
    m_flags &= ~mask;
    return S_OK;
}

HRESULT CHaldorWatermark::TestFlagBits(ULONGLONG mask) {
    CAutoLock lock(&m_propertyLock);
    return (m_flags & mask) == mask ? S_OK : S_FALSE;
}
