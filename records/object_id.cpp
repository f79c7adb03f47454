#include "records/object_id.h"

namespace {

constexpr const WCHAR* kDeckLinkMonikerStart = u"@device:pnp:\\\\?\\decklink#avstream#";

}  // namespace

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

bool IsDeckLinkMoniker(const CString& text) {
    const CString start(kDeckLinkMonikerStart);
    return text.GetLength() >= start.GetLength() &&
           text.Left(start.GetLength()).CompareNoCase(start) == 0;
}

CString NormalizeDeckLinkMoniker(const CString& text) {
    if (!IsDeckLinkMoniker(text)) {
        return text;
    }
    const int brace = text.Find(u'{');
    return brace < 0 ? text : text.Left(brace);
}

CString MakeObjectId(const CString& prefix, const CString& id) {
    CString lower = id;
    lower.MakeLower();
    CString objectId;
    objectId.Format(u"obj-%s-%s", prefix.GetString(), NormalizeDeckLinkMoniker(lower).GetString());
    return objectId;
}

CString CVideoSourcePlace::BuildObjectId() const {
    const CString kind = GetItemSourceKind(type, item);
    return kind.IsEmpty() ? CString() : MakeObjectId(kind, item);
}
