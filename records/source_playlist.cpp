#include "records/source_playlist.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "common/util/text_helpers.h"
#include "common/util/text_split.h"
#include "platform/text/number_parse.h"
#include "records/source_place.h"

namespace {

constexpr int kEntryFields = 10;

bool IsEnabled(const PlaylistEntry& entry) {
    return (entry.flags & PLAYLIST_ENTRY_ENABLED) != 0;
}

// The cue kind a token's last character gives, or -1 when it is no kind letter.
INT CueKindOf(WCHAR letter) {
    switch (letter) {
        case u'p':
            return 0;
        case u'r':
            return 1;
        case u's':
            return 2;
        case u'c':
            return 3;
        default:
            return -1;
    }
}

}  // namespace

bool PlaylistEntry::Parse(const WCHAR* text) {
    return Parse(text != nullptr ? std::u16string_view(text) : std::u16string_view());
}

// Every source with a playlist reads it on each load, so the fields are read where they stand.
bool PlaylistEntry::Parse(std::u16string_view text) {
    std::array<std::u16string_view, kEntryFields> fields;
    std::size_t count = 0;
    ForEachPiece(text, u'*', [&](std::u16string_view piece) {
        fields[count++] = piece;
        return count < fields.size();
    });
    if (count < fields.size()) {
        return false;
    }
    file = CString(fields[0]);
    second = CString(fields[1]);
    flags = ParseLong(fields[2], 10);
    const std::size_t comma = fields[3].find(u',');
    number = std::max<INT64>(ParseInt64(fields[3].substr(0, comma), 10), 0);
    CString repeatText(comma != std::u16string_view::npos ? fields[3].substr(comma + 1)
                                                          : std::u16string_view());
    repeatText.Trim();
    repeat = repeatText.IsEmpty() ? 1 : ParseLong(repeatText.str(), 10);
    volume = std::clamp<INT>(ParseLong(fields[4], 10), 0, 100);
    deinterlace = ParseLong(fields[5], 10);
    inPoint = ParseInt64(fields[6], 10);
    outPoint = ParseInt64(fields[7], 10);
    cuePoints = CString(fields[8]);
    tail = CString(fields[9]);
    return true;
}

bool PlaylistEntry::IsWritable() const {
    for (const CString* field : {&file, &second, &cuePoints, &tail}) {
        if (field->FindOneOf(u"*|") >= 0) {
            return false;
        }
    }
    return true;
}

bool PlaylistEntry::AppendTo(CString& text) const {
    if (!IsWritable()) {
        return false;
    }
    // "file*second*flags*number[,repeat]*volume*deinterlace*in*out*cues*tail" as "%s" and "%d"
    // write it (texts up to a NUL), piece by piece: a loaded presentation writes the playlists
    // it rebases.
    text += file.GetString();
    text += u'*';
    text += second.GetString();
    text += u'*';
    AppendDecimal(text, flags);
    text += u'*';
    AppendDecimal(text, number);
    if (repeat != 1) {
        text += u',';
        AppendDecimal(text, repeat);
    }
    for (const INT64 value : {INT64{volume}, INT64{deinterlace}, inPoint, outPoint}) {
        text += u'*';
        AppendDecimal(text, value);
    }
    text += u'*';
    text += cuePoints.GetString();
    text += u'*';
    text += tail.GetString();
    return true;
}

SourceTextParts SplitSourceText(const CString& sourceText) {
    std::vector<CString> pieces;
    SplitStringToVector(pieces, sourceText.GetString(), u'*');
    pieces.resize(3);
    return {pieces[0], pieces[1], pieces[2]};
}

void CVideoSourcePlace::ParseCuePoints() {
    cuePointList.clear();
    if (CuePoints.IsEmpty()) {
        return;  // most sources have none
    }
    ForEachPiece(std::u16string_view(CuePoints.GetString()), u',', [&](std::u16string_view token) {
        if (token.empty()) {
            return true;
        }
        CuePoint cue;
        const INT kind = CueKindOf(token.back());
        if (kind >= 0) {
            cue.kind = kind;
            token.remove_suffix(1);
        }
        cue.time = ParseInt64(token, 10);
        cuePointList.push_back(cue);
        return true;
    });
    std::stable_sort(cuePointList.begin(), cuePointList.end(),
                     [](const CuePoint& a, const CuePoint& b) { return a.time < b.time; });
}

INT CVideoSourcePlace::FindSelectedPlaylistEntry(INT& playCount) const {
    const SourceTextParts parts = SplitSourceText(item);
    for (std::size_t index = 0; index < playlist.size(); ++index) {
        const PlaylistEntry& entry = playlist[index];
        if (entry.file == parts.file && entry.second == parts.second) {
            playCount = std::max<INT>(ParseLong(parts.count.GetString(), 10), 0);
            return static_cast<INT>(index);
        }
    }
    playCount = 0;
    return -1;
}

bool CVideoSourcePlace::GetSelectedPlaylistValue(INT& volumeOut) const {
    INT playCount = 0;
    const INT index = FindSelectedPlaylistEntry(playCount);
    if (index < 0) {
        return false;
    }
    volumeOut = playlist[static_cast<std::size_t>(index)].volume;
    return true;
}

bool CVideoSourcePlace::ApplyPlaylistEntry(const PlaylistEntry& entry, INT playCount) {
    // The entry may live in the playlist, which nothing below changes.
    const SourceTextParts parts = SplitSourceText(item);
    if (entry.file != parts.file || entry.second != parts.second) {
        InPoint = entry.inPoint;
        OutPoint = entry.outPoint;
        CuePoints = entry.cuePoints;
        fdeinterlace = entry.deinterlace;
        ParseCuePoints();
    }
    if (playCount < 1) {
        item.Format(u"%s*%s", entry.file, entry.second);
    } else {
        item.Format(u"%s*%s*%d", entry.file, entry.second, playCount);
    }
    type = SOURCE_KIND_MEDIA_FILE;
    return entry.file != parts.file;
}

INT CVideoSourcePlace::AdvancePlaylist() {
    if (!IsFileLikeSourceKind(type) || playlist.empty()) {
        return 0;
    }
    INT playCount = 0;
    const INT selected = FindSelectedPlaylistEntry(playCount);
    if (selected >= 0) {
        const PlaylistEntry& entry = playlist[static_cast<std::size_t>(selected)];
        // Unsigned, so that a count at the 32-bit limit wraps to 0 instead of overflowing.
        const INT next = static_cast<INT>((static_cast<DWORD>(playCount) + 1u) & 0x7FFFFFFFu);
        if (entry.repeat == 0 || (entry.repeat > 0 && next < entry.repeat)) {
            return ApplyPlaylistEntry(entry, next) ? 1 : 2;
        }
    }
    const std::size_t start = selected >= 0 ? static_cast<std::size_t>(selected) + 1 : 0;
    for (std::size_t index = start; index < playlist.size(); ++index) {
        if (IsEnabled(playlist[index])) {
            return ApplyPlaylistEntry(playlist[index], 0) ? 1 : 2;
        }
    }
    return 0;
}

INT CVideoSourcePlace::RestartPlaylist() {
    if (!IsFileLikeSourceKind(type) || playlist.empty()) {
        return 0;
    }
    const auto first = std::find_if(playlist.begin(), playlist.end(), IsEnabled);
    if (first == playlist.end()) {
        return 0;
    }
    return ApplyPlaylistEntry(*first, 0) ? 1 : 2;
}

void CVideoSourcePlace::RebuildPlaylist() {
    playlist.clear();
    if (FilePlaylist.IsEmpty()) {
        return;  // most sources have none
    }
    ForEachPiece(std::u16string_view(FilePlaylist.GetString()), u'|',
                 [&](std::u16string_view piece) {
                     PlaylistEntry entry;
                     if (entry.Parse(piece)) {
                         playlist.push_back(std::move(entry));
                     }
                     return true;
                 });
}

bool CVideoSourcePlace::FormatPlaylist() {
    CString text;
    for (const PlaylistEntry& entry : playlist) {
        if (!text.IsEmpty()) {
            text += u'|';
        }
        if (!entry.AppendTo(text)) {
            return false;
        }
    }
    FilePlaylist = std::move(text);
    return true;
}

bool CVideoSourcePlace::StorePlaylistPosition() {
    INT playCount = 0;
    const INT selected = FindSelectedPlaylistEntry(playCount);
    if (selected < 0) {
        return true;
    }
    PlaylistEntry& entry = playlist[static_cast<std::size_t>(selected)];
    const PlaylistEntry stored = entry;
    entry.inPoint = InPoint;
    entry.outPoint = OutPoint;
    entry.cuePoints = CuePoints;
    entry.deinterlace = fdeinterlace;
    if (!FormatPlaylist()) {
        entry = stored;
        return false;
    }
    return true;
}

void CVideoSourcePlace::LoadPlaylistPosition() {
    INT playCount = 0;
    const INT selected = FindSelectedPlaylistEntry(playCount);
    if (selected < 0) {
        return;
    }
    const PlaylistEntry& entry = playlist[static_cast<std::size_t>(selected)];
    InPoint = entry.inPoint;
    OutPoint = entry.outPoint;
    CuePoints = entry.cuePoints;
    fdeinterlace = entry.deinterlace;
    ParseCuePoints();
}
