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

using P = CVideoSourcePlace;

constexpr WCHAR kSeparator = u'|';
constexpr WCHAR kEyeTrackerSeparator = u'&';

constexpr std::array<PackedField<P>, 9> kFileFields{{
    {u"fdeint", &P::fdeinterlace, 0},
    {u"in", &P::InPoint, 0},
    {u"out", &P::OutPoint, 0},
    {u"opfin", &P::OpWhenFinished, 0},
    {u"stld", &P::StartOnLoad, 1},
    {u"stshw", &P::StartOnSrcShow, 0},
    {u"rempos", &P::RememberPosition, 1},
    {u"lstpos", &P::LastPosition, 0},
    {u"lstst", &P::LastRunState, -1},
}};

constexpr std::array<PackedField<P>, 6> kScreenCaptureFields{{
    {u"method", &P::ScrCapMethod, 3},
    {u"layer", &P::ScrCapLayered, 1},
    {u"excl", &P::ScrCapOptCapture1, 1},
    {u"showm", &P::ScrCapShowMouse, 1},
    {u"showc", &P::ScrCapShowClicks, 1},
    {u"trktitle", &P::ScrCapTrackWindowTitle, 0},
}};

constexpr std::array<PackedField<P>, 9> kGameCaptureFields{{
    {u"showm", &P::GameCapShowMouse, 0},
    {u"ss", &P::GameCapSurfSharing, 0},
    {u"enc", &P::GameCapEnc, 0},
    {u"alpha", &P::GameCapAlpha, 0},
    {u"plsm", &P::GameCapPlSmooth, 0},
    {u"gfrt", &P::GameCapFrameTimeLimit, std::nullopt},
    {u"trkact", &P::GameCapTrackActive, 0},
    {u"trkactfs", &P::GameCapTrackActiveFullscreen, 1},
    {u"hideinact", &P::GameCapHideInactive, 0},
}};

constexpr std::array<PackedField<P>, 8> kBrowserFields{{
    {u"szx", &P::BrowserSizeX, 0},
    {u"szy", &P::BrowserSizeY, 0},
    {u"tnsp", &P::BrowserTransparent, 1},
    {u"rclk", &P::BrowserRightClick, 0},
    {u"intr", &P::BrowserInteraction, 1},
    {u"cookief", &P::BrowserCookieFlags, 0},
    {u"f60", &P::Browser60fps, 0},
    {u"z", &P::BrowserZoom, 1.0},
}};

constexpr std::array<PackedField<P>, 7> kEyeTrackerFields{{
    {u"decay", &P::decay, 0.97},
    {u"str", &P::str, 0.9},
    {u"rad", &P::rad, 0.07},
    {u"color", &P::color, static_cast<double>(0x80808080u)},
    {u"trail", &P::trail, 0},
    {u"filtering", &P::filtering, 0},
    {u"fill", &P::fill, 0},
}};

}  // namespace

void CVideoSourcePlace::FormatFileSettings(CString& text) const {
    FormatPackedText(*this, kFileFields, kSeparator, text);
}

void CVideoSourcePlace::ParseFileSettings(const WCHAR* text) {
    ParsePackedText(*this, kFileFields, kSeparator, text);
}

void CVideoSourcePlace::FormatScreenCaptureSettings(CString& text) const {
    FormatPackedText(*this, kScreenCaptureFields, kSeparator, text);
}

void CVideoSourcePlace::ParseScreenCaptureSettings(const WCHAR* text) {
    ParsePackedText(*this, kScreenCaptureFields, kSeparator, text);
}

void CVideoSourcePlace::FormatGameCaptureSettings(CString& text) const {
    FormatPackedText(*this, kGameCaptureFields, kSeparator, text);
}

void CVideoSourcePlace::ParseGameCaptureSettings(const WCHAR* text) {
    ParsePackedText(*this, kGameCaptureFields, kSeparator, text);
}

void CVideoSourcePlace::FormatBrowserSettings(CString& text) const {
    FormatPackedText(*this, kBrowserFields, kSeparator, text);
}

void CVideoSourcePlace::ParseBrowserSettings(const WCHAR* text) {
    ParsePackedText(*this, kBrowserFields, kSeparator, text);
}

void CVideoSourcePlace::FormatEyeTrackerSettings(CString& text) const {
    FormatPackedText(*this, kEyeTrackerFields, kEyeTrackerSeparator, text);
}

void CVideoSourcePlace::ParseEyeTrackerSettings(const WCHAR* text) {
    ParsePackedText(*this, kEyeTrackerFields, kEyeTrackerSeparator, text);
}
