// The source settings record: everything persisted about one source. It is the base of the
// source object (sources/video_source.h), and its attributes stand on the item element beside
// the item's own ones.
//
// Four groups of fields have two forms: one attribute per field (written in mode 0) and one
// packed attribute per group (written in mode 1; texts in source_packed_texts.cpp). Reading takes
// both: the single attributes first, then the packed one, whose keys then decide every field of
// the group (a key it lacks gives the field its default; GameCapFrameTimeLimit keeps its value).
// The zoom rectangle and the eye-tracker settings have only the packed form.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "common/xml/serialize_node.h"
#include "platform/base/guid.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "records/item_packed_texts.h"
#include "records/source_playlist.h"

// What a source shows; 0 in a fresh record.
using SourceKind = INT;
constexpr SourceKind SOURCE_KIND_MEDIA_FILE = 1;
constexpr SourceKind SOURCE_KIND_CAPTURE_DEVICE = 2;
constexpr SourceKind SOURCE_KIND_PICTURE = 4;
constexpr SourceKind SOURCE_KIND_SCREEN = 5;
constexpr SourceKind SOURCE_KIND_ACTIVEX = 6;
constexpr SourceKind SOURCE_KIND_GAME = 7;
constexpr SourceKind SOURCE_KIND_WEB_PAGE = 8;
constexpr SourceKind SOURCE_KIND_3D_FILE = 9;
constexpr SourceKind SOURCE_KIND_PRESENTATION = 10;
constexpr SourceKind SOURCE_KIND_SCENE_REFERENCE = 11;
constexpr SourceKind SOURCE_KIND_GROUP = 12;
constexpr SourceKind SOURCE_KIND_OUTPUT_VIEWER = 13;
constexpr SourceKind SOURCE_KIND_WORKSPACE = 14;
constexpr SourceKind SOURCE_KIND_BACK_BUFFER = 15;

// The kinds whose text names a file or an address: the text decides the kind again when the
// source starts, and their file playlists play.
constexpr bool IsFileLikeSourceKind(SourceKind kind) {
    switch (kind) {
        case SOURCE_KIND_MEDIA_FILE:
        case SOURCE_KIND_PICTURE:
        case SOURCE_KIND_ACTIVEX:
        case SOURCE_KIND_WEB_PAGE:
        case SOURCE_KIND_3D_FILE:
        case SOURCE_KIND_PRESENTATION:
            return true;
        default:
            return false;
    }
}

class CVideoSourcePlace : public CXMLSerializable {
public:
    // The defaults below and a new random srcid.
    CVideoSourcePlace();
    CVideoSourcePlace(const CVideoSourcePlace&) = default;
    CVideoSourcePlace& operator=(const CVideoSourcePlace&) = default;

    // Takes every setting of `from`: the srcid, the presentation properties, the parsed cue
    // points and playlist and the statistic included. The sync group id stays: it names the
    // group this record's own source belongs to. What an object derived from the record holds
    // beyond the settings stays too.
    CVideoSourcePlace& Assign(const CVideoSourcePlace& from);
    // Whether `other` differs in a setting the source's engine objects are built from, so that
    // taking it means creating the source again: the kind, the source text and the sound device
    // of every source, and the settings that shape a source of the kind the two share (the table
    // in source_place.cpp). Texts compare exactly, letter case included; the other settings
    // reach a running source without a new creation.
    bool DiffersFrom(const CVideoSourcePlace& other) const;
    // The id this source's shared engine objects go by: MakeObjectId of its sharing kind and its
    // text (records/object_id.h); empty for a source that is not shared.
    CString BuildObjectId() const;

    // Reads or writes the fields as attributes of the item element, the presentation properties
    // as its "presproperty" children. A missing attribute, or an empty number, reads as the
    // field's default; a missing or malformed srcid keeps the id. StatsFramesRendered goes only
    // while the node's options hold "stats". After reading, the cue point list and the playlist
    // are rebuilt from their texts. False only when a presentation property failed.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // ---- Packed texts (source_packed_texts.cpp) ----
    // Format replaces `text` with the group's values; Parse sets every field of the group to its
    // start value and then applies the keys of `text` (null is the empty text).
    void FormatFileSettings(CString& text) const;
    void ParseFileSettings(PackedText text);
    void FormatScreenCaptureSettings(CString& text) const;
    void ParseScreenCaptureSettings(PackedText text);
    void FormatGameCaptureSettings(CString& text) const;
    // Keeps GameCapFrameTimeLimit unless the text has the key "gfrt".
    void ParseGameCaptureSettings(PackedText text);
    void FormatBrowserSettings(CString& text) const;
    void ParseBrowserSettings(PackedText text);
    void FormatEyeTrackerSettings(CString& text) const;
    void ParseEyeTrackerSettings(PackedText text);

    // ---- Playlist and cue points (source_playlist.cpp) ----
    // Rebuilds the cue point list from CuePoints, sorted by time.
    void ParseCuePoints();
    // The index of the selected entry, or -1; `playCount` gets the source text's count (0 when
    // negative or when nothing is selected).
    INT FindSelectedPlaylistEntry(INT& playCount) const;
    // The selected entry's volume; false, with `volume` untouched, when nothing is selected.
    bool GetSelectedPlaylistValue(INT& volume) const;
    // Makes the entry current: takes its position settings unless it is already the current one,
    // writes the source text with the play count (none below 1) and sets the kind to media file.
    // True when its file differs from the old source text's file.
    bool ApplyPlaylistEntry(const PlaylistEntry& entry, INT playCount);
    // At the end of the current file: plays the selected entry again while its repeat count
    // allows, else the next enabled entry. 0 nothing changed, 1 another file is current, 2 the
    // same file is current again.
    INT AdvancePlaylist();
    // Makes the first enabled entry current; results as AdvancePlaylist.
    INT RestartPlaylist();
    // Rebuilds the playlist from FilePlaylist; entries of fewer than ten fields are dropped.
    void RebuildPlaylist();
    // Rewrites FilePlaylist from the playlist. False, with FilePlaylist unchanged, when an entry
    // cannot be written (PlaylistEntry::IsWritable).
    bool FormatPlaylist();
    // Copies the current position settings into the selected entry and rewrites FilePlaylist;
    // nothing without a selected entry. False only when the playlist could not be written with
    // the new settings (such as CuePoints holding "*" or "|"): the entry and FilePlaylist then
    // stay as they were.
    bool StorePlaylistPosition();
    // Copies the selected entry's position settings into the current ones and rebuilds the cue
    // point list; nothing without a selected entry.
    void LoadPlaylistPosition();

    GUID srcid = GUID_NULL;
    SourceKind type = 0;
    CString name;
    CString cname;
    CString item;  // the source text: file, address, device or description, by kind
    CString itemaudio;
    INT volume = 100;
    INT mute = 0;
    INT mutespk = -1;
    INT keepaudio = 0;
    INT sounddev = 0;
    INT fdeinterlace = 0;
    INT hdr = 0;
    CString yuvtorgb;
    INT mipmaps = 0;
    INT autoresdet = 1;
    INT keeploaded = 0;
    INT RefreshOnScnLoad = 0;
    INT RefreshOnSrcShow = 0;
    // The shown region of the source's picture, as fractions of it.
    RectF zoom{0, 0, 1, 1};
    INT or_enable = 0;
    INT or_mode = 0;
    INT or_angle = 0;
    // Pin flags of the items' settings, held once per source.
    INT cc_pin = 0;
    INT key_pin = 0;
    INT edgeeffect_pin = 0;
    INT effects_pin = 0;
    INT key_smartcamenable = 0;
    CString key_smartcamconfig;
    CString key_rssmartcamconfig;
    CString key_xssmartcamconfig;
    // Eye-tracker overlay; its settings persist together as "tobiiconfig".
    INT tobii = 0;
    float decay = 0.97f;
    float str = 0.9f;   // strength
    float rad = 0.07f;  // radius
    float trail = 0;
    float filtering = 0;
    INT fill = 0;
    DWORD color = 0x80808080;  // ARGB
    // While no item shows the source: 0 keeps running, 2 pauses, anything else stops.
    INT LowPower = 2;
    INT64 StreamDelay = 0;
    INT ReduceDelay = 0;
    INT64 AudioDelay = 0;
    INT AudioGainEnable = 0;
    INT AudioGain = 5;
    INT AudioGainLatency = 1000;
    INT LiveClockSync = 0;
    INT LiveDetectSignal = 1;
    INT LiveSrcMode = 0;
    INT64 FrametimeLimit = 0;
    // File playback.
    INT64 InPoint = 0;
    INT64 OutPoint = 0;
    CString CuePoints;
    CString FilePlaylist;
    INT OpWhenFinished = 0;
    INT StartOnLoad = 1;
    INT StartOnSrcShow = 0;
    INT RememberPosition = 1;
    INT64 LastPosition = 0;
    INT LastRunState = -1;
    INT DumpOnStart = 0;
    // Screen capture.
    INT ScrCapMethod = 3;
    INT ScrCapLayered = 1;
    INT ScrCapOptCapture1 = 1;
    INT ScrCapShowMouse = 1;
    INT ScrCapShowClicks = 1;
    INT ScrCapTrackWindowTitle = 0;
    // Game capture.
    INT GameCapShowMouse = 0;
    INT GameCapSurfSharing = 0;
    INT GameCapEnc = 0;
    INT GameCapAlpha = 0;
    INT GameCapPlSmooth = 0;
    INT64 GameCapFrameTimeLimit = 0;
    INT GameCapTrackActive = 0;
    INT GameCapTrackActiveFullscreen = 1;
    INT GameCapHideInactive = 0;
    DWORD GameCapFormat = 0;
    // 1 when item creation chose the system web browser control to show a page instead of the
    // browser component; never persisted.
    INT systemWebBrowser = 0;
    // Browser; a width or height below 1 takes the size from the items.
    CString BrowserJs;
    INT BrowserSizeX = 0;
    INT BrowserSizeY = 0;
    INT BrowserTransparent = 1;
    INT BrowserRightClick = 0;
    INT BrowserInteraction = 1;
    CString BrowserCookiePath;
    INT BrowserCookieFlags = 0;
    INT Browser60fps = 0;
    float BrowserZoom = 1.0f;
    INT SwfWrapper = 1;  // a Flash source runs inside the wrapper movie
    CString DllGrant;    // stored only; the plug-in host checks it before honouring it
    CString custom;
    std::map<CString, CString> presproperty;
    // The playback sync group the source belongs to, written by the source when it joins one;
    // never persisted.
    GUID syncGroupId = GUID_NULL;
    // Derived from CuePoints and FilePlaylist; never persisted.
    std::vector<CuePoint> cuePointList;
    std::vector<PlaylistEntry> playlist;
    INT64 StatsFramesRendered = 0;
    // The "shwpos" key of the "File" text the last read found (see ShowPositionOfFileText): the
    // item that shows the source takes it as its show position. Never persisted.
    std::optional<INT> fileShowPosition;
};

// The value of the last "shwpos" key of a file-playback text ("File"), read as a packed integer;
// none when the text has no such key.
std::optional<INT> ShowPositionOfFileText(PackedText text);
