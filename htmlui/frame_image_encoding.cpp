#include "htmlui/frame_image_encoding.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "common/util/base64.h"
#include "platform/gdi/bitmap_layout.h"
#include "platform/picture/gdiplus.h"

namespace {

// The frame as the bytes of a .bmp file: the file header, then the frame as it is.
HRESULT FrameAsBmpFile(const BYTE* frame, std::vector<BYTE>* file) {
    BITMAPINFOHEADER header;
    std::memcpy(&header, frame, sizeof(header));
    const std::uint64_t frameBytes =
        std::uint64_t{header.biSize} + std::uint64_t{header.biSizeImage};
    const std::uint64_t fileBytes = sizeof(BITMAPFILEHEADER) + frameBytes;
    if (fileBytes > std::numeric_limits<DWORD>::max()) {
        return E_FAIL;
    }
    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = 0x4D42;  // "BM"
    fileHeader.bfSize = static_cast<DWORD>(fileBytes);
    fileHeader.bfOffBits = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + header.biSize);
    file->resize(static_cast<std::size_t>(fileBytes));
    std::memcpy(file->data(), &fileHeader, sizeof(fileHeader));
    std::memcpy(file->data() + sizeof(fileHeader), frame, static_cast<std::size_t>(frameBytes));
    return S_OK;
}

// The encoder whose MIME type is exactly `mimeType`; false when none is.
bool FindEncoderByMimeType(const CString& mimeType, CLSID* clsid) {
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0) {
        return false;
    }
    std::vector<Gdiplus::ImageCodecInfo> encoders(count);
    if (Gdiplus::GetImageEncoders(count, size, encoders.data()) != Gdiplus::Ok) {
        return false;
    }
    for (const Gdiplus::ImageCodecInfo& encoder : encoders) {
        if (mimeType.Compare(encoder.MimeType) == 0) {
            *clsid = encoder.Clsid;
            return true;
        }
    }
    return false;
}

}  // namespace

HRESULT EncodeFrameToBase64Image(CString& text, const BYTE* frame, const CString& imageType,
                                 LONG quality) {
    if (frame == nullptr) {
        return E_POINTER;
    }
    try {
        std::vector<BYTE> bmpFile;
        HRESULT hr = FrameAsBmpFile(frame, &bmpFile);
        if (FAILED(hr)) {
            return hr;
        }
        CString mimeType;
        mimeType.Format(u"image/%s", imageType.GetString());
        CLSID encoder{};
        if (!FindEncoderByMimeType(mimeType, &encoder)) {
            return E_FAIL;
        }
        // A quality above 100, read as unsigned (so any negative one too), gives 70.
        ULONG qualityValue = static_cast<ULONG>(quality) <= 100 ? static_cast<ULONG>(quality) : 70;
        Gdiplus::EncoderParameters parameters{};
        parameters.Count = 1;
        parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
        parameters.Parameter[0].NumberOfValues = 1;
        parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
        parameters.Parameter[0].Value = &qualityValue;

        Gdiplus::Bitmap bitmap(bmpFile.data(), bmpFile.size());
        if (bitmap.GetLastStatus() != Gdiplus::Ok) {
            return bitmap.GetLastStatus() == Gdiplus::OutOfMemory ? E_OUTOFMEMORY : E_FAIL;
        }
        // Only the JPEG encoder takes a quality; the others are saved without parameters.
        const bool takesQuality = mimeType.Compare(u"image/jpeg") == 0;
        std::vector<BYTE> encoded;
        const Gdiplus::Status saved =
            bitmap.Save(&encoded, &encoder, takesQuality ? &parameters : nullptr);
        if (saved == Gdiplus::OutOfMemory) {
            return E_OUTOFMEMORY;
        }
        if (saved != Gdiplus::Ok || encoded.empty() ||
            encoded.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            return E_FAIL;
        }
        CStringA base64;
        hr = Base64DecodeTable::Base64EncodeToString(encoded.data(), encoded.size(), base64);
        if (FAILED(hr)) {
            return hr;
        }
        text = CString(base64);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
