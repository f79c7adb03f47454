#include "platform/picture/icon_resources.h"

#include "platform/base/hresult.h"
#include "platform/controls/icons.h"
#include "platform/picture/picture_bitmap.h"
#include "platform/picture/picture_decoders.h"

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    HRSRC resource = FindResourceW(static_cast<HMODULE>(instance), name, RT_ICON);
    if (resource == nullptr) {
        return nullptr;
    }
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, resource)));
    haldor::picture::DecodedPicture picture;
    if (bytes == nullptr || FAILED(haldor::picture::DecodePicture(
                                bytes, SizeofResource(nullptr, resource), &picture))) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return haldor::picture::CreateIconFromPicture(picture);
}

namespace haldor::picture {

HICON CreateIconFromPicture(const DecodedPicture& picture) {
    BYTE* bits = nullptr;
    HBITMAP colour = CreatePictureBitmap(picture, 32, &bits, nullptr);
    if (colour == nullptr) {
        return nullptr;
    }
    ICONINFO info{TRUE, 0, 0, nullptr, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    return icon;
}

}  // namespace haldor::picture
