#include "platform/picture/picture_decoders.h"

#include <cstring>

namespace haldor::picture {
namespace {

bool StartsWith(const BYTE* bytes, std::size_t size, const char* prefix, std::size_t length) {
    return size >= length && std::memcmp(bytes, prefix, length) == 0;
}

}  // namespace

PictureFormat SniffPictureFormat(const BYTE* bytes, std::size_t size) {
    if (bytes == nullptr) {
        return PictureFormat::kUnknown;
    }
    if (StartsWith(bytes, size, "\x89PNG\r\n\x1A\n", 8)) {
        return PictureFormat::kPng;
    }
    if (StartsWith(bytes, size, "\xFF\xD8\xFF", 3)) {
        return PictureFormat::kJpeg;
    }
    if (StartsWith(bytes, size, "GIF87a", 6) || StartsWith(bytes, size, "GIF89a", 6)) {
        return PictureFormat::kGif;
    }
    if (StartsWith(bytes, size, "BM", 2)) {
        return PictureFormat::kBmp;
    }
    return PictureFormat::kUnknown;
}

HRESULT DecodePicture(const BYTE* bytes, std::size_t size, DecodedPicture* picture) {
    switch (SniffPictureFormat(bytes, size)) {
        case PictureFormat::kBmp:
            return DecodeBmp(bytes, size, picture);
        case PictureFormat::kPng:
            return DecodePng(bytes, size, picture);
        case PictureFormat::kJpeg:
            return DecodeJpeg(bytes, size, picture);
        case PictureFormat::kGif:
            return DecodeGif(bytes, size, picture);
        case PictureFormat::kUnknown:
            break;
    }
    return E_FAIL;
}

}  // namespace haldor::picture
