#include "sources/item_source_kind.h"

#include "sources/video_source.h"

CString GetItemSourceKind(SourceKind kind, const CString& text) {
    if (kind == SOURCE_KIND_CAPTURE_DEVICE) {
        return CString(u"moniker");
    }
    CString upper = text;
    upper.MakeUpper();
    if (kind == SOURCE_KIND_MEDIA_FILE && upper.str().ends_with(u".ZHS")) {
        return CString(u"extsrc");
    }
    return CString();
}
