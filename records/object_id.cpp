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

CString ClassifyDeviceSource(const CVideoSourcePlace& source) {
    return GetItemSourceKind(source.type, source.item);
}

bool NormalizeDeckLinkMoniker(CString& text) {
    const CString start(kDeckLinkMonikerStart);
    if (text.GetLength() < start.GetLength() ||
        text.Left(start.GetLength()).CompareNoCase(start) != 0) {
        return false;
    }
    if (const int brace = text.Find(u'{'); brace >= 0) {
        text.Truncate(brace);
    }
    return true;
}

CString MakeObjectId(const CString& prefix, const CString& id) {
    CString lower = id;
    lower.MakeLower();
    NormalizeDeckLinkMoniker(lower);
    CString objectId;
    objectId.Format(u"obj-%s-%s", prefix.GetString(), lower.GetString());
    return objectId;
}

CString CVideoSourcePlace::BuildObjectId() const {
    const CString kind = ClassifyDeviceSource(*this);
    return kind.IsEmpty() ? CString() : MakeObjectId(kind, item);
}
