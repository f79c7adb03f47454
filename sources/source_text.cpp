#include "sources/source_text.h"

#include <string_view>

#include "common/imaging/image_loader.h"

namespace {

enum class Match { kPrefix, kSuffix };

struct KindRule {
    Match match;
    std::u16string_view pattern;  // lower case
    SourceKind kind;
};

// Tried in order on the lower-cased main part of a text that is no picture; the first match
// gives the kind.
constexpr KindRule kKindRules[] = {
    {Match::kPrefix, u"http://", SOURCE_KIND_WEB_PAGE},
    {Match::kPrefix, u"https://", SOURCE_KIND_WEB_PAGE},
    {Match::kPrefix, u"chrome://", SOURCE_KIND_WEB_PAGE},
    {Match::kSuffix, u".htm", SOURCE_KIND_WEB_PAGE},
    {Match::kSuffix, u".html", SOURCE_KIND_WEB_PAGE},
    {Match::kSuffix, u".mht", SOURCE_KIND_WEB_PAGE},
    {Match::kPrefix, u"html:", SOURCE_KIND_WEB_PAGE},
    {Match::kPrefix, u"htmlurl:", SOURCE_KIND_WEB_PAGE},
    {Match::kSuffix, u".3ds", SOURCE_KIND_3D_FILE},
    {Match::kSuffix, u".ppt", SOURCE_KIND_PRESENTATION},
    {Match::kSuffix, u".pptx", SOURCE_KIND_PRESENTATION},
};

bool KindRuleMatches(const KindRule& rule, std::u16string_view text) {
    return rule.match == Match::kPrefix ? text.starts_with(rule.pattern)
                                        : text.ends_with(rule.pattern);
}

// The text before the first `separator`; the whole text without one.
CString CutAt(const CString& text, WCHAR separator) {
    const int at = text.Find(separator);
    return at < 0 ? text : text.Left(at);
}

}  // namespace

SourceKind ClassifySourceText(const CString& text, INT& animated) {
    if (text.str().starts_with(u"<")) {
        return SOURCE_KIND_WEB_PAGE;
    }
    CString main = CutAt(text, u'*');
    const bool picture = CheckPictureFile(main) == 0;
    main.MakeLower();
    if (picture) {
        if (main.str().ends_with(u".gif")) {
            animated = 1;
            return SOURCE_KIND_MEDIA_FILE;
        }
        return SOURCE_KIND_PICTURE;
    }
    const CString address = CutAt(main, u'?');
    for (const KindRule& rule : kKindRules) {
        if (KindRuleMatches(rule, address.str())) {
            return rule.kind;
        }
    }
    return SOURCE_KIND_MEDIA_FILE;
}

INT CheckPictureFile(const WCHAR* text) {
    if (text == nullptr || !EnsureGdiplusStarted()) {
        return 1;
    }
    // The loader reads "mmapfile:" texts from the shared section of that name.
    CImageLoader loader;
    return loader.LoadFile(text, 0) == S_OK ? 0 : 1;
}

INT CheckPictureData(const BYTE* bytes, std::size_t count) {
    if (bytes == nullptr || count == 0) {
        return 1;
    }
    CImageLoader loader;
    return loader.LoadMemory(bytes, count, 0) == S_OK ? 0 : 1;
}

void SplitSourceText(CString& main, CString& extra, const CString& text) {
    const int star = text.Find(u'*');
    if (star < 0 || text.str().starts_with(u"<") || text.str().starts_with(u"htmlurl:")) {
        main = text;
        extra.Empty();
        return;
    }
    main = text.Left(star);
    extra = text.Mid(star + 1);
}
