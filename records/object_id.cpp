#include "records/object_id.h"

#include <string>
#include <string_view>

#include "platform/text/wide_chars.h"

namespace {

constexpr const WCHAR* kDeckLinkMonikerStart = u"@device:pnp:\\\\?\\decklink#avstream#";
constexpr std::u16string_view kExternalSourceExtension = u".zhs";

// Whether `text` ends with the external source extension in any letter case. Every loaded item
// asks, so the text is not copied.
bool HasExternalSourceExtension(const std::u16string& text) {
    return text.size() >= kExternalSourceExtension.size() &&
           _wcsicmp(text.data() + text.size() - kExternalSourceExtension.size(),
                    kExternalSourceExtension.data()) == 0;
}

}  // namespace

CString GetItemSourceKind(SourceKind kind, const CString& text) {
    if (kind == SOURCE_KIND_CAPTURE_DEVICE) {
        return CString(u"moniker");
    }
    if (kind == SOURCE_KIND_MEDIA_FILE && HasExternalSourceExtension(text.str())) {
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
