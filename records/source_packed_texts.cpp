// The packed settings texts of a source: the file playback, screen capture, game capture and
// browser groups in mode 1, and the eye-tracker overlay settings always, each one attribute of
// key:value pieces:
//
//   "File" fdeint:%d|in:%I64d|out:%I64d|opfin:%d|stld:%d|stshw:%d|rempos:%d|lstpos:%I64d|lstst:%d
//   "ScrCap"      method:%d|layer:%d|excl:%d|showm:%d|showc:%d|trktitle:%d
//   "GameCap" showm:%d|ss:%d|enc:%d|alpha:%d|plsm:%d|gfrt:%I64d|trkact:%d|trkactfs:%d|hideinact:%d
//   "Browser"     szx:%d|szy:%d|tnsp:%d|rclk:%d|intr:%d|cookief:%d|f60:%d|z:%.9e
//   "tobiiconfig" decay:%.9e&str:%.9e&rad:%.9e&color:%u&trail:%.9e&filtering:%.9e&fill:%d

#include <array>

#include "records/packed_text.h"
#include "records/source_place.h"

namespace {

using SourcePlace = CVideoSourcePlace;

constexpr WCHAR kEyeTrackerSeparator = u'&';

constexpr std::array<PackedField<SourcePlace>, 9> kFileFields{{
    {u"fdeint", &SourcePlace::fdeinterlace, 0},
    {u"in", &SourcePlace::InPoint, 0},
    {u"out", &SourcePlace::OutPoint, 0},
    {u"opfin", &SourcePlace::OpWhenFinished, 0},
    {u"stld", &SourcePlace::StartOnLoad, 1},
    {u"stshw", &SourcePlace::StartOnSrcShow, 0},
    {u"rempos", &SourcePlace::RememberPosition, 1},
    {u"lstpos", &SourcePlace::LastPosition, 0},
    {u"lstst", &SourcePlace::LastRunState, -1},
}};

constexpr std::array<PackedField<SourcePlace>, 6> kScreenCaptureFields{{
    {u"method", &SourcePlace::ScrCapMethod, 3},
    {u"layer", &SourcePlace::ScrCapLayered, 1},
    {u"excl", &SourcePlace::ScrCapOptCapture1, 1},
    {u"showm", &SourcePlace::ScrCapShowMouse, 1},
    {u"showc", &SourcePlace::ScrCapShowClicks, 1},
    {u"trktitle", &SourcePlace::ScrCapTrackWindowTitle, 0},
}};

constexpr std::array<PackedField<SourcePlace>, 9> kGameCaptureFields{{
    {u"showm", &SourcePlace::GameCapShowMouse, 0},
    {u"ss", &SourcePlace::GameCapSurfSharing, 0},
    {u"enc", &SourcePlace::GameCapEnc, 0},
    {u"alpha", &SourcePlace::GameCapAlpha, 0},
    {u"plsm", &SourcePlace::GameCapPlSmooth, 0},
    {u"gfrt", &SourcePlace::GameCapFrameTimeLimit, std::nullopt},
    {u"trkact", &SourcePlace::GameCapTrackActive, 0},
    {u"trkactfs", &SourcePlace::GameCapTrackActiveFullscreen, 1},
    {u"hideinact", &SourcePlace::GameCapHideInactive, 0},
}};

constexpr std::array<PackedField<SourcePlace>, 8> kBrowserFields{{
    {u"szx", &SourcePlace::BrowserSizeX, 0},
    {u"szy", &SourcePlace::BrowserSizeY, 0},
    {u"tnsp", &SourcePlace::BrowserTransparent, 1},
    {u"rclk", &SourcePlace::BrowserRightClick, 0},
    {u"intr", &SourcePlace::BrowserInteraction, 1},
    {u"cookief", &SourcePlace::BrowserCookieFlags, 0},
    {u"f60", &SourcePlace::Browser60fps, 0},
    {u"z", &SourcePlace::BrowserZoom, 1.0},
}};

constexpr std::array<PackedField<SourcePlace>, 7> kEyeTrackerFields{{
    {u"decay", &SourcePlace::decay, 0.97},
    {u"str", &SourcePlace::str, 0.9},
    {u"rad", &SourcePlace::rad, 0.07},
    {u"color", &SourcePlace::color, static_cast<double>(0x80808080u)},
    {u"trail", &SourcePlace::trail, 0},
    {u"filtering", &SourcePlace::filtering, 0},
    {u"fill", &SourcePlace::fill, 0},
}};

// The show position piece of a file-playback text, which is no field of the source.
template <class Char>
void ReadShowPositionPiece(std::basic_string_view<Char> key, std::basic_string_view<Char> value,
                           std::optional<INT>& position) {
    if (PackedKeyEquals(u"shwpos", key)) {
        position = ReadPackedInt32(value);
    }
}

}  // namespace

void CVideoSourcePlace::FormatFileSettings(CString& text) const {
    FormatPackedText(*this, kFileFields, kPackedSeparator, text);
}

void CVideoSourcePlace::ParseFileSettings(PackedText text) {
    fileShowPosition.reset();
    ParsePackedText(*this, kFileFields, kPackedSeparator, text, [this](auto key, auto value) {
        ReadShowPositionPiece(key, value, fileShowPosition);
    });
}

std::optional<INT> ShowPositionOfFileText(PackedText text) {
    std::optional<INT> position;
    text.Visit([&](auto view) {
        ForEachPackedPair(view, kPackedSeparator, [&](auto key, auto value) {
            ReadShowPositionPiece(key, value, position);
        });
    });
    return position;
}

void CVideoSourcePlace::FormatScreenCaptureSettings(CString& text) const {
    FormatPackedText(*this, kScreenCaptureFields, kPackedSeparator, text);
}

void CVideoSourcePlace::ParseScreenCaptureSettings(PackedText text) {
    ParsePackedText(*this, kScreenCaptureFields, kPackedSeparator, text);
}

void CVideoSourcePlace::FormatGameCaptureSettings(CString& text) const {
    FormatPackedText(*this, kGameCaptureFields, kPackedSeparator, text);
}

void CVideoSourcePlace::ParseGameCaptureSettings(PackedText text) {
    ParsePackedText(*this, kGameCaptureFields, kPackedSeparator, text);
}

void CVideoSourcePlace::FormatBrowserSettings(CString& text) const {
    FormatPackedText(*this, kBrowserFields, kPackedSeparator, text);
}

void CVideoSourcePlace::ParseBrowserSettings(PackedText text) {
    ParsePackedText(*this, kBrowserFields, kPackedSeparator, text);
}

void CVideoSourcePlace::FormatEyeTrackerSettings(CString& text) const {
    FormatPackedText(*this, kEyeTrackerFields, kEyeTrackerSeparator, text);
}

void CVideoSourcePlace::ParseEyeTrackerSettings(PackedText text) {
    ParsePackedText(*this, kEyeTrackerFields, kEyeTrackerSeparator, text);
}
