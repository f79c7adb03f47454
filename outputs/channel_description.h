// The channel text of an output read once into a plain record: every value the output manager
// and the encoder and writer builders use, with its default and clamp applied, so that none of
// them reads the XML again and a bad channel is refused before any running output is touched.
//
// Numbers are read as their leading decimal number ("12abc" is 12, text without one is 0), as
// every writer of channel texts expects. A number whose leading digits leave the range of its
// field is refused rather than saturated, and so is a value no output can use (see
// ReadChannelDescription).
#pragma once

#include <optional>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// The picture an output shows; the first attribute present of view, videoitem, videoitemsource
// and scene chooses it, none of them gives view 0.
struct ChannelPictureSource {
    enum class Kind { kView, kVideoItem, kVideoItemSource, kScene };
    Kind kind = Kind::kView;
    CString text = u"0";
    // The view's number for kView (never negative: a negative view is refused).
    INT view = 0;
};

struct ChannelVideoSettings {
    CString codec = u"libx264ext";
    CString hwcodec;
    // Rates as the encoders are given them: the channel's text when its leading number is at
    // least 1 ("2500k" stays "2500k"), else the default.
    CString bitrate = u"400000";
    CString keyFrameRate = u"4";
    // 0 when the dialog's output size is to be used (either side given below 1).
    INT width = 0;
    INT height = 0;
    INT noise = 0;
    INT mipmap = 0;
    CString aspectMode = u"smart";
    UINT padColour = 0xFF000000u;  // 0xAARRGGBB
    INT padLeft = 0;
    INT padTop = 0;
    INT padRight = 0;
    INT padBottom = 0;
    UINT biCompression = 0;
    UINT biBitCount = 0;
    UINT convMethod = 0;
    UINT outArgb = 0;
    UINT outPremul = 1;
    // Matrix texts as given (outputs/colour_matrix.h reads them); empty when absent.
    CString rgbToYuv;
    CString yuvToRgb;
    INT64 frameTime = 0;  // 100 ns units
    INT frameTimeMode = 1;
    INT64 frameTimeModeReset = 0;
    INT frameTimeMaxInsertFrames = 0;
    // The render format is copied to the writer target attribute by attribute, only those given.
    std::optional<CString> renderSubtype;
    std::optional<CString> renderInterlaceFlags;
    std::optional<CString> renderFrameTime;
    std::optional<CString> renderCx;
    std::optional<CString> renderCy;
};

struct ChannelAudioSettings {
    CString codec;
    CString bitrate = u"32000";  // as the video rates
    std::optional<CString> format;
    INT enable = 0;
    INT soundDevice = 0;
    INT multitrack = 0;
};

struct ChannelDescription {
    CString name;
    CString rtmpUrl;
    CString streamName;
    CString file;
    CString fileType = u"flv";
    CString extraConfig;
    INT64 replayTime = 0;  // 100 ns units
    INT run = 1;
    ChannelPictureSource picture;
    std::optional<CString> metaXml;          // the `meta` element as XML text
    CString shareId;                         // configuration\ctxshareid
    std::optional<CString> graphControlXml;  // the `configuration\graphcontrol` element
    std::optional<CString> priority;
    ChannelVideoSettings video;
    ChannelAudioSettings audio;
};

// The largest output side in pixels; a wider or taller output, or a wider pad, is refused.
inline constexpr INT kMaxChannelOutputSide = 16384;
// The longest replay delay, 100 ns units: one day.
inline constexpr INT64 kMaxChannelReplayTime = 864'000'000'000;

struct ChannelReadResult {
    // S_OK; the parse failure's code for text that is not XML; E_INVALIDARG for every refusal.
    HRESULT hr = S_OK;
    // Why the channel was refused, in words for the log; empty on success. Never holds the
    // stream key.
    CString reason;
};

// Reads `xml` (any root element name) into `channel`, which is written only on success.
// Refused: text that is not XML, an empty name, a file type that is neither one of the named
// kinds ("flv", "replay", "renderdev", "renderclsid", "asf") nor a plain file extension (1 to 16
// ASCII letters and digits), an integer whose leading number leaves its field's range, a negative
// replay or frame time, a replay time above kMaxChannelReplayTime, a negative view, an output
// side or pad above kMaxChannelOutputSide, and a
// colour matrix of twelve numbers of which one is not finite (a text of another count is no
// matrix, and the output takes its default).
ChannelReadResult ReadChannelDescription(const WCHAR* xml, ChannelDescription& channel);

// The channel text as it may be shown in the log, on a page or in an event: the stream key is
// replaced by a fixed mask. Text that is not XML is not shown at all, as the key could be
// anywhere in it.
CString MaskChannelText(const WCHAR* xml);
