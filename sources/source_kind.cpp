#include "sources/source_text.h"
#include "sources/video_source.h"

namespace {

// Kinds whose text names a file or an address, so that the text decides the kind again.
bool IsFileLike(SourceKind kind) {
    switch (kind) {
        case SOURCE_KIND_MEDIA_FILE:
        case SOURCE_KIND_PICTURE:
        case SOURCE_KIND_ACTIVEX:
        case SOURCE_KIND_WEB_PAGE:
        case SOURCE_KIND_3D_FILE:
        case SOURCE_KIND_PRESENTATION:
            return true;
        default:
            return false;
    }
}

// 4 when the program's picture resource decodes, else 1 (also when it cannot be loaded).
SourceKind ClassifyBuiltInPicture(HRSRC resource) {
    HGLOBAL data = LoadResource(nullptr, resource);
    const void* bytes = data != nullptr ? LockResource(data) : nullptr;
    const DWORD count = SizeofResource(nullptr, resource);
    return CheckPictureData(static_cast<const BYTE*>(bytes), count) == 0 ? SOURCE_KIND_PICTURE
                                                                         : SOURCE_KIND_MEDIA_FILE;
}

}  // namespace

SourceKind CVideoSource::ResolveKind(INT& animated) const {
    if (builtInPicture != nullptr) {
        const bool picturePair = type == SOURCE_KIND_MEDIA_FILE || type == SOURCE_KIND_PICTURE;
        return picturePair ? ClassifyBuiltInPicture(builtInPicture) : type;
    }
    return IsFileLike(type) ? ClassifySourceText(item, animated) : type;
}
