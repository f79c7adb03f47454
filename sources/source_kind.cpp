#include "sources/source_text.h"
#include "sources/video_source.h"

namespace {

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
    return IsFileLikeSourceKind(type) ? ClassifySourceText(item, animated) : type;
}
