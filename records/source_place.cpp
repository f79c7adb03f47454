#include "records/source_place.h"

#include "platform/base/guid_text.h"
#include "records/packed_exchange.h"

namespace {}  // namespace

CVideoSourcePlace::CVideoSourcePlace() {
    CoCreateGuid(&srcid);
}

bool CVideoSourcePlace::ExchangeXml(CXMLSerializeNode& node) {
    // Single attributes of the packed groups are written in mode 0, the packed ones in mode 1;
    // any other mode writes neither. Reading takes both.
    const bool singles = node.loading || node.mode == 0;
    const bool packedMode = node.mode == 1;
    auto always = [&](const WCHAR* name, auto& field, const auto& loadDefault) {
        node.ExchangeField(name, NODE_ATTRIBUTE, field, loadDefault);
    };
    auto single = [&](const WCHAR* name, auto& field, const auto& loadDefault) {
        if (singles) {
            always(name, field, loadDefault);
        }
    };
    // Written only when not 0, always read.
    auto nonZero = [&](const WCHAR* name, auto& field) {
        if (node.loading || field != 0) {
            always(name, field, 0);
        }
    };

    // A missing or malformed srcid leaves the source its identity.
    const GUID currentId = srcid;
    always(u"srcid", srcid, currentId);
    // The kind travels as an unsigned 32-bit value.
    DWORD kind = static_cast<DWORD>(type);
    always(u"type", kind, 0u);
    type = static_cast<SourceKind>(kind);
    always(u"name", name, CString());
    always(u"cname", cname, CString());
    always(u"item", item, CString());
    always(u"itemaudio", itemaudio, CString());
    always(u"volume", volume, 100);
    always(u"mute", mute, 0);
    always(u"mutespk", mutespk, -1);
    always(u"keepaudio", keepaudio, 0);
    always(u"sounddev", sounddev, 0);
    always(u"hdr", hdr, 0);
    always(u"yuvtorgb", yuvtorgb, CString());
    always(u"mipmaps", mipmaps, 0);
    always(u"autoresdet", autoresdet, 1);
    always(u"keeploaded", keeploaded, 0);
    always(u"RefreshOnScnLoad", RefreshOnScnLoad, 0);
    always(u"RefreshOnSrcShow", RefreshOnSrcShow, 0);

    // The zoom rectangle has only the packed form; a missing one is the whole picture, while an
    // empty one parses to four zeros.
    if (node.loading) {
        zoom = RectF{0, 0, 1, 1};
    }
    ExchangePacked(
        node, u"zoom", true, false, [&](CString& text) { FormatRectF(zoom, text); },
        [&](const WCHAR* text) { ParseRectF(zoom, text); });

    always(u"or_enable", or_enable, 0);
    always(u"or_mode", or_mode, 0);
    always(u"or_angle", or_angle, 0);
    always(u"cc_pin", cc_pin, 0);
    always(u"key_pin", key_pin, 0);
    always(u"edgeeffect_pin", edgeeffect_pin, 0);
    always(u"effects_pin", effects_pin, 0);
    always(u"key_smartcamenable", key_smartcamenable, 0);
    always(u"key_smartcamconfig", key_smartcamconfig, CString());
    always(u"key_rssmartcamconfig", key_rssmartcamconfig, CString());
    always(u"key_xssmartcamconfig", key_xssmartcamconfig, CString());
    always(u"tobii", tobii, 0);

    // The eye-tracker text is the only form; a missing one parses as empty, giving the defaults.
    if (node.loading) {
        ParseEyeTrackerSettings(u"");
    }
    ExchangePacked(
        node, u"tobiiconfig", true, false, [&](CString& text) { FormatEyeTrackerSettings(text); },
        [&](const WCHAR* text) { ParseEyeTrackerSettings(text); });

    always(u"LowPower", LowPower, 2);
    always(u"StreamDelay", StreamDelay, INT64{0});
    always(u"ReduceDelay", ReduceDelay, 0);
    always(u"AudioDelay", AudioDelay, INT64{0});
    always(u"AudioGainEnable", AudioGainEnable, 0);
    always(u"AudioGain", AudioGain, 5);
    always(u"AudioGainLatency", AudioGainLatency, 1000);
    always(u"LiveClockSync", LiveClockSync, 0);
    always(u"LiveDetectSignal", LiveDetectSignal, 1);
    nonZero(u"LiveSrcMode", LiveSrcMode);
    always(u"FrametimeLimit", FrametimeLimit, INT64{0});
    always(u"CuePoints", CuePoints, CString());
    always(u"FilePlaylist", FilePlaylist, CString());

    single(u"fdeinterlace", fdeinterlace, 0);
    single(u"InPoint", InPoint, INT64{0});
    single(u"OutPoint", OutPoint, INT64{0});
    single(u"OpWhenFinished", OpWhenFinished, 0);
    single(u"StartOnLoad", StartOnLoad, 1);
    single(u"StartOnSrcShow", StartOnSrcShow, 0);
    single(u"RememberPosition", RememberPosition, 1);
    single(u"LastPosition", LastPosition, INT64{0});
    single(u"LastRunState", LastRunState, -1);
    ExchangePacked(
        node, u"File", packedMode, false, [&](CString& text) { FormatFileSettings(text); },
        [&](const WCHAR* text) { ParseFileSettings(text); });

    always(u"DumpOnStart", DumpOnStart, 0);

    single(u"ScrCapMethod", ScrCapMethod, 3);
    single(u"ScrCapLayered", ScrCapLayered, 1);
    single(u"ScrCapOptCapture1", ScrCapOptCapture1, 1);
    single(u"ScrCapShowMouse", ScrCapShowMouse, 1);
    single(u"ScrCapShowClicks", ScrCapShowClicks, 1);
    single(u"ScrCapTrackWindowTitle", ScrCapTrackWindowTitle, 0);
    ExchangePacked(
        node, u"ScrCap", packedMode, false,
        [&](CString& text) { FormatScreenCaptureSettings(text); },
        [&](const WCHAR* text) { ParseScreenCaptureSettings(text); });

    single(u"GameCapShowMouse", GameCapShowMouse, 0);
    single(u"GameCapSurfSharing", GameCapSurfSharing, 0);
    single(u"GameCapEnc", GameCapEnc, 0);
    single(u"GameCapAlpha", GameCapAlpha, 0);
    single(u"GameCapPlSmooth", GameCapPlSmooth, 0);
    single(u"GameCapFrameTimeLimit", GameCapFrameTimeLimit, INT64{0});
    single(u"GameCapTrackActive", GameCapTrackActive, 0);
    single(u"GameCapTrackActiveFullscreen", GameCapTrackActiveFullscreen, 1);
    single(u"GameCapHideInactive", GameCapHideInactive, 0);
    ExchangePacked(
        node, u"GameCap", packedMode, false,
        [&](CString& text) { FormatGameCaptureSettings(text); },
        [&](const WCHAR* text) { ParseGameCaptureSettings(text); });
    nonZero(u"GameCapFormat", GameCapFormat);

    always(u"BrowserJs", BrowserJs, CString());
    always(u"BrowserCookiePath", BrowserCookiePath, CString());
    single(u"BrowserSizeX", BrowserSizeX, 0);
    single(u"BrowserSizeY", BrowserSizeY, 0);
    single(u"BrowserTransparent", BrowserTransparent, 1);
    single(u"BrowserRightClick", BrowserRightClick, 0);
    single(u"BrowserInteraction", BrowserInteraction, 1);
    single(u"BrowserCookieFlags", BrowserCookieFlags, 0);
    single(u"Browser60fps", Browser60fps, 0);
    single(u"BrowserZoom", BrowserZoom, 1.0f);
    ExchangePacked(
        node, u"Browser", packedMode, false, [&](CString& text) { FormatBrowserSettings(text); },
        [&](const WCHAR* text) { ParseBrowserSettings(text); });

    always(u"SwfWrapper", SwfWrapper, 1);
    always(u"DllGrant", DllGrant, CString());
    always(u"custom", custom, CString());

    const bool result = node.ExchangeStringMap(u"presproperty", presproperty);

    if (node.options.contains(CString(u"stats"))) {
        always(u"StatsFramesRendered", StatsFramesRendered, INT64{0});
    }

    if (node.loading) {
        ParseCuePoints();
        RebuildPlaylist();
    }
    return result;
}
