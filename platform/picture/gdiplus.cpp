#include "platform/picture/gdiplus.h"

#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <set>
#include <string_view>

#include "platform/picture/bmp_codec.h"
#include "platform/picture/jpeg_encoder.h"
#include "platform/picture/picture_decoders.h"
#include "platform/picture/picture_testing.h"
#include "platform/picture/png_encoder.h"

namespace Gdiplus {
namespace {

struct StartupState {
    std::mutex lock;
    std::set<ULONG_PTR> tokens;
    ULONG_PTR nextToken = 1;
    bool startupFails = false;
};

StartupState& Startups() {
    static StartupState state;
    return state;
}

bool IsRunning() {
    StartupState& state = Startups();
    std::lock_guard<std::mutex> guard(state.lock);
    return !state.tokens.empty();
}

enum class EncoderKind { kBmp, kJpeg, kPng };

struct StandInEncoder {
    ImageCodecInfo info;
    EncoderKind kind;
};

// The class ids are this stand-in's own; callers find encoders by MIME type.
constexpr StandInEncoder kStandInEncoders[] = {
    {{{0x6c1e7a10, 0x3d2b, 0x4f51, {0x9a, 0x61, 0x2e, 0x0c, 0x5d, 0x7b, 0x41, 0x01}}, u"image/bmp"},
     EncoderKind::kBmp},
    {{{0x6c1e7a10, 0x3d2b, 0x4f51, {0x9a, 0x61, 0x2e, 0x0c, 0x5d, 0x7b, 0x41, 0x02}},
      u"image/jpeg"},
     EncoderKind::kJpeg},
    {{{0x6c1e7a10, 0x3d2b, 0x4f51, {0x9a, 0x61, 0x2e, 0x0c, 0x5d, 0x7b, 0x41, 0x03}}, u"image/png"},
     EncoderKind::kPng},
};
constexpr UINT kStandInEncoderCount = static_cast<UINT>(std::size(kStandInEncoders));

const StandInEncoder* FindStandInEncoder(const CLSID& clsid) {
    for (const StandInEncoder& encoder : kStandInEncoders) {
        if (encoder.info.Clsid == clsid) {
            return &encoder;
        }
    }
    return nullptr;
}

// The JPEG quality the parameters ask for (GDI+'s default of 75 without one); false for a
// parameter the JPEG encoder does not take or a value outside 0..100.
bool ReadJpegQuality(const EncoderParameters* parameters, int* quality) {
    *quality = 75;
    if (parameters == nullptr) {
        return true;
    }
    for (UINT i = 0; i < parameters->Count; ++i) {
        const EncoderParameter& parameter = parameters->Parameter[i];
        if (parameter.Guid != EncoderQuality || parameter.NumberOfValues != 1 ||
            parameter.Type != EncoderParameterValueTypeLong || parameter.Value == nullptr) {
            return false;
        }
        const ULONG value = *static_cast<const ULONG*>(parameter.Value);
        if (value > 100) {
            return false;
        }
        *quality = static_cast<int>(value);
    }
    return true;
}

// A bottom-up 24-bit .bmp file of the pixels.
HRESULT EncodeBmp24(const haldor::picture::DecodedPicture& picture, std::vector<BYTE>* file) {
    const std::size_t rowBytes = (static_cast<std::size_t>(picture.width) * 3 + 3) / 4 * 4;
    const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(picture.height);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = picture.width;
    header.biHeight = picture.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    const auto headers =
        haldor::picture::MakeBmpFileHeaders(header, static_cast<std::uint32_t>(pixelBytes));
    file->assign(headers.begin(), headers.end());
    file->resize(headers.size() + pixelBytes);
    for (int y = 0; y < picture.height; ++y) {
        const BYTE* source =
            picture.pixels.data() + static_cast<std::size_t>(picture.height - 1 - y) *
                                        static_cast<std::size_t>(picture.width) * 4;
        BYTE* target = file->data() + headers.size() + rowBytes * static_cast<std::size_t>(y);
        for (int x = 0; x < picture.width; ++x, source += 4, target += 3) {
            std::memcpy(target, source, 3);
        }
    }
    return S_OK;
}

}  // namespace

const GUID EncoderQuality = {
    0x1d5be4b5, 0xfa4a, 0x452d, {0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7, 0xeb}};

Status GetImageEncodersSize(UINT* count, UINT* size) {
    if (count == nullptr || size == nullptr) {
        return InvalidParameter;
    }
    *count = kStandInEncoderCount;
    *size = kStandInEncoderCount * static_cast<UINT>(sizeof(ImageCodecInfo));
    return Ok;
}

Status GetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders) {
    if (encoders == nullptr || count != kStandInEncoderCount ||
        size != kStandInEncoderCount * sizeof(ImageCodecInfo)) {
        return InvalidParameter;
    }
    for (UINT i = 0; i < count; ++i) {
        encoders[i] = kStandInEncoders[i].info;
    }
    return Ok;
}

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output) {
    if (token == nullptr || input == nullptr || input->GdiplusVersion != 1) {
        return InvalidParameter;
    }
    StartupState& state = Startups();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.startupFails) {
        return GenericError;
    }
    *token = state.nextToken++;
    state.tokens.insert(*token);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
    StartupState& state = Startups();
    std::lock_guard<std::mutex> guard(state.lock);
    state.tokens.erase(token);
}

Bitmap::Bitmap(const BYTE* bytes, std::size_t size) : status_(Ok) {
    if (!IsRunning()) {
        status_ = GdiplusNotInitialized;
        return;
    }
    const HRESULT hr = haldor::picture::DecodePicture(bytes, size, &picture_);
    if (FAILED(hr)) {
        status_ = hr == E_OUTOFMEMORY || hr == haldor::picture::kPixelBudgetExhausted
                      ? OutOfMemory
                      : InvalidParameter;
    }
}

Status Bitmap::Save(std::vector<BYTE>* file, const CLSID* encoder,
                    const EncoderParameters* parameters) const {
    if (file == nullptr || encoder == nullptr || status_ != Ok) {
        return InvalidParameter;
    }
    file->clear();
    const StandInEncoder* found = FindStandInEncoder(*encoder);
    if (found == nullptr) {
        return InvalidParameter;
    }
    HRESULT hr = E_FAIL;
    try {
        switch (found->kind) {
            case EncoderKind::kBmp:
                hr = EncodeBmp24(picture_, file);
                break;
            case EncoderKind::kJpeg: {
                int quality = 0;
                if (!ReadJpegQuality(parameters, &quality)) {
                    return InvalidParameter;
                }
                hr = haldor::picture::EncodeJpeg(
                    picture_.width, picture_.height, picture_.pixels.data(),
                    static_cast<std::ptrdiff_t>(picture_.width) * 4, quality, file);
                break;
            }
            case EncoderKind::kPng:
                hr = haldor::picture::EncodeOpaquePng(
                    picture_.width, picture_.height, picture_.pixels.data(),
                    static_cast<std::ptrdiff_t>(picture_.width) * 4, file);
                break;
        }
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        file->clear();
        return hr == E_OUTOFMEMORY ? OutOfMemory : GenericError;
    }
    return Ok;
}

PixelFormat Bitmap::GetPixelFormat() const {
    return picture_.alpha == haldor::picture::PictureAlpha::kOpaque ? PixelFormat24bppRGB
                                                                    : PixelFormat32bppARGB;
}

}  // namespace Gdiplus

namespace picture_testing {

ScopedGdiplusStartupFailure::ScopedGdiplusStartupFailure() {
    Gdiplus::StartupState& state = Gdiplus::Startups();
    std::lock_guard<std::mutex> guard(state.lock);
    state.startupFails = true;
}

ScopedGdiplusStartupFailure::~ScopedGdiplusStartupFailure() {
    Gdiplus::StartupState& state = Gdiplus::Startups();
    std::lock_guard<std::mutex> guard(state.lock);
    state.startupFails = false;
}

}  // namespace picture_testing
