#include "records/source_playlist.h"

#include <algorithm>
#include <utility>
#include <vector>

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
    std::vector<CString> fields;
    SplitStringToVector(fields, text != nullptr ? text : u"", u'*');
    if (fields.size() < kEntryFields) {
        return false;
    }
    file = fields[0];
    second = fields[1];
    flags = ParseLong(fields[2].GetString(), 10);
    CString numberText;
    CString repeatText;
    SplitAtChar(numberText, repeatText, fields[3].GetString(), u',');
    number = std::max<INT64>(ParseInt64(numberText.GetString(), 10), 0);
    repeatText.Trim();
    repeat = repeatText.IsEmpty() ? 1 : ParseLong(repeatText.GetString(), 10);
    volume = std::clamp<INT>(ParseLong(fields[4].GetString(), 10), 0, 100);
    deinterlace = ParseLong(fields[5].GetString(), 10);
    inPoint = ParseInt64(fields[6].GetString(), 10);
    outPoint = ParseInt64(fields[7].GetString(), 10);
    cuePoints = fields[8];
    tail = fields[9];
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
    CString repeatSuffix;
    if (repeat != 1) {
        repeatSuffix.Format(u",%d", repeat);
    }
    text.AppendFormat(u"%s*%s*%d*%I64d%s*%d*%d*%I64d*%I64d*%s*%s", file, second, flags, number,
                      repeatSuffix, volume, deinterlace, inPoint, outPoint, cuePoints, tail);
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
    std::vector<CString> tokens;
    SplitStringToVector(tokens, CuePoints.GetString(), u',');
    for (CString& token : tokens) {
        if (token.IsEmpty()) {
            continue;
        }
        CuePoint cue;
        const INT kind = CueKindOf(token[token.GetLength() - 1]);
        if (kind >= 0) {
            cue.kind = kind;
            token.Truncate(token.GetLength() - 1);
        }
        cue.time = ParseInt64(token.GetString(), 10);
        cuePointList.push_back(cue);
    }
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
    std::vector<CString> pieces;
    SplitStringToVector(pieces, FilePlaylist.GetString(), u'|');
    for (const CString& piece : pieces) {
        PlaylistEntry entry;
        if (entry.Parse(piece.GetString())) {
            playlist.push_back(std::move(entry));
        }
    }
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
