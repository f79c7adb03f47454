#include "engines/browser/chromium/frame_decode.h"

#include "common/util/base64.h"
#include "platform/picture/picture_decoders.h"

namespace haldor::chromium {

HRESULT DecodeFramePicture(std::string_view base64, DecodedFrame* frame) {
    static const Base64DecodeTable table;
    std::vector<BYTE> png(Base64DecodeTable::Base64DecodedLength(base64.size()));
    SIZE_T room = png.size();
    if (png.empty() ||
        FAILED(table.Base64Decode(base64.data(), base64.size(), png.data(), &room))) {
        return E_FAIL;
    }
    picture::DecodedPicture decoded;
    const HRESULT hr = picture::DecodePng(png.data(), room, &decoded);
    if (FAILED(hr)) {
        return hr;
    }
    frame->width = decoded.width;
    frame->height = decoded.height;
    frame->pixels = std::move(decoded.pixels);
    return S_OK;
}

}  // namespace haldor::chromium
