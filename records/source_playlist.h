// The file playlist of a source and the cue points of the file that plays now.
//
// "FilePlaylist" holds entries joined by "|"; an entry is ten fields joined by "*":
//   file*second*flags*number[,repeat]*volume*deinterlace*inPoint*outPoint*cuePoints*tail
// The stored format has no escape: every character of a text field stands for itself, and an
// escape would misread the texts stored so far (addresses carry "%2A" of their own). So an entry
// whose text holds "*" or "|" is refused on writing rather than split into fields or entries it
// never had. "CuePoints" holds tokens joined by ",": a decimal time, optionally ended by the kind
// letter p (0), r (1), s (2) or c (3).
//
// The source text of a playlist source is "file*second" or "file*second*count": the selected
// entry is the first whose file and second texts equal its first two parts, and the count is how
// often that entry has already played. The playlist operations themselves are members of the
// source settings record (records/source_place.h).
#pragma once

#include <string_view>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

struct CuePoint {
    INT64 time = 0;  // in the unit of the source's media position, like "InPoint"
    INT kind = 0;    // 0 none or "p", 1 "r", 2 "s", 3 "c"
};

// The flag of an entry that advancing and restarting may choose.
constexpr INT PLAYLIST_ENTRY_ENABLED = 1;

struct PlaylistEntry {
    // Fills the entry from one entry text. False, with the entry unchanged, when the text has
    // fewer than ten fields; fields after the tenth are ignored. Numbers are decimal and saturate
    // at their type's limits. The fourth field is the number before its first "," (a negative
    // one reads as 0) and the repeat count after it, trimmed (1 when there is no "," or nothing
    // follows it); the volume is clamped to 0..100. A null text is the empty text.
    bool Parse(const WCHAR* text);
    bool Parse(std::u16string_view text);
    // Whether the entry can be written: none of its texts holds "*" or "|".
    bool IsWritable() const;
    // Appends the entry text to `text`; the repeat suffix is written only when the repeat is not
    // 1. False, appending nothing, when the entry is not writable.
    bool AppendTo(CString& text) const;

    INT flags = PLAYLIST_ENTRY_ENABLED;  // other bits are kept as they are
    CString file;
    CString second;
    INT64 number = 0;  // stored and written back, never interpreted
    INT repeat = 1;    // plays before the playlist moves on; 0 without end, negative moves on
    INT volume = 100;  // percent
    INT64 inPoint = 0;
    INT64 outPoint = 0;
    CString cuePoints;
    INT deinterlace = 0;
    CString tail;  // stored and written back, never interpreted
};

// The three parts of a source text cut at "*": file, second text and play-count text. Missing
// parts are empty, parts after the third are dropped.
struct SourceTextParts {
    CString file;
    CString second;
    CString count;
};
SourceTextParts SplitSourceText(const CString& sourceText);
