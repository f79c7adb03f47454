#include "sources/source_key_table.h"

#include <algorithm>
#include <unordered_map>

namespace haldor::sources::props {
namespace {

std::vector<SourceKeyRow> MakeRows() {
    std::vector<SourceKeyRow> rows;
    AppendSourceCommandRows(rows);
    AppendSourceIdentityRows(rows);
    AppendSourceAudioRows(rows);
    AppendSourceStreamRows(rows);
    AppendSourceEffectRows(rows);
    AppendSourceRenderRows(rows);
    AppendSourcePlaybackRows(rows);
    AppendSourceKindRows(rows);
    AppendSourceBrowserRows(rows);
    AppendSourceReplayRows(rows);
    AppendSourceDeviceRows(rows);
    AppendSourceControlRows(rows);
    AppendSourceSyncRows(rows);
    return rows;
}

using RowIndex = std::unordered_map<std::u16string_view, const SourceKeyRow*>;

// Whole names and family prefixes, each found by its hash. Every prefix ends with ':', so a name
// is tried as a family member only at its colons, and no further than the longest prefix: a
// name full of colons costs no more than one of the prefixes' length.
struct SourceKeyIndex {
    RowIndex whole;
    RowIndex families;
    std::size_t longestPrefix = 0;
};

SourceKeyIndex MakeIndex(std::span<const SourceKeyRow> rows) {
    SourceKeyIndex index;
    index.whole.reserve(rows.size());
    for (const SourceKeyRow& row : rows) {
        if (row.match == SourceKeyMatch::kWhole) {
            index.whole.emplace(row.name, &row);
        } else {
            index.families.emplace(row.name, &row);
            index.longestPrefix = std::max(index.longestPrefix, row.name.size());
        }
    }
    return index;
}

CString ListedName(const SourceKeyRow& row) {
    return row.match == SourceKeyMatch::kWhole ? CString(row.name) : CString(row.name) + u"MEMBER";
}

CString KindName(SourceKind kind) {
    switch (kind) {
        case SOURCE_KIND_MEDIA_FILE:
            return u"clip";
        case SOURCE_KIND_CAPTURE_DEVICE:
            return u"camera";
        case SOURCE_KIND_PICTURE:
            return u"picture";
        case SOURCE_KIND_SCREEN:
            return u"screen";
        case SOURCE_KIND_ACTIVEX:
            return u"control";
        case SOURCE_KIND_GAME:
            return u"game";
        case SOURCE_KIND_WEB_PAGE:
            return u"web page";
        case SOURCE_KIND_3D_FILE:
            return u"3D file";
        case SOURCE_KIND_PRESENTATION:
            return u"slide show";
        case SOURCE_KIND_SCENE_REFERENCE:
            return u"scene";
        case SOURCE_KIND_GROUP:
            return u"group";
        case SOURCE_KIND_OUTPUT_VIEWER:
            return u"output viewer";
        default:
            break;
    }
    CString text;
    text.Format(u"kind %d", static_cast<int>(kind));
    return text;
}

}  // namespace

std::span<const SourceKeyRow> SourceKeyRows() {
    static const std::vector<SourceKeyRow> rows = MakeRows();
    return rows;
}

const SourceKeyRow* FindSourceKeyRow(std::u16string_view name) {
    static const SourceKeyIndex index = MakeIndex(SourceKeyRows());
    if (const auto found = index.whole.find(name); found != index.whole.end()) {
        return found->second;
    }
    const std::size_t reach = std::min(name.size(), index.longestPrefix);
    for (std::size_t colon = name.find(u':'); colon < reach; colon = name.find(u':', colon + 1)) {
        if (const auto found = index.families.find(name.substr(0, colon + 1));
            found != index.families.end()) {
            return found->second;
        }
    }
    return nullptr;
}

CString SourceKindsText(std::span<const SourceKind> kinds) {
    if (kinds.empty()) {
        return u"source";
    }
    CString text;
    for (const SourceKind kind : kinds) {
        text += (text.IsEmpty() ? CString() : CString(u",")) + KindName(kind);
    }
    return text;
}

CString SourceKeyListing() {
    CString listing;
    for (const SourceKeyRow& row : SourceKeyRows()) {
        listing += ListedName(row) + u"\t" +
                   CString(haldor::items::props::ItemKeyDirectionsText(row.directions)) + u"\t" +
                   SourceKindsText(row.kinds) + u"\t" + CString(row.values) + u"\n";
    }
    return listing;
}

}  // namespace haldor::sources::props
