#include "records/source_place.h"

#include <type_traits>
#include <variant>

#include "platform/base/guid_text.h"
#include "records/field_exchange.h"

namespace {

// The tables' one-letter names, in a namespace of their own: the item record's table uses them
// too.
namespace source_place_fields {

using P = CVideoSourcePlace;
using F = FieldForm;

// The attributes from the name to the zoom rectangle, in exchange order.
const RecordField<P> kLeadingFields[]{
    AttributeField<P>{u"name", &P::name, 0},
    AttributeField<P>{u"cname", &P::cname, 0},
    AttributeField<P>{u"item", &P::item, 0},
    AttributeField<P>{u"itemaudio", &P::itemaudio, 0},
    AttributeField<P>{u"volume", &P::volume, 100},
    AttributeField<P>{u"mute", &P::mute, 0},
    AttributeField<P>{u"mutespk", &P::mutespk, -1},
    AttributeField<P>{u"keepaudio", &P::keepaudio, 0},
    AttributeField<P>{u"sounddev", &P::sounddev, 0},
    AttributeField<P>{u"hdr", &P::hdr, 0},
    AttributeField<P>{u"yuvtorgb", &P::yuvtorgb, 0},
    AttributeField<P>{u"mipmaps", &P::mipmaps, 0},
    AttributeField<P>{u"autoresdet", &P::autoresdet, 1},
    AttributeField<P>{u"keeploaded", &P::keeploaded, 0},
    AttributeField<P>{u"RefreshOnScnLoad", &P::RefreshOnScnLoad, 0},
    AttributeField<P>{u"RefreshOnSrcShow", &P::RefreshOnSrcShow, 0},
};

// The attributes after the zoom rectangle, in exchange order; the packed groups stand after
// their single attributes.
const RecordField<P> kFields[]{
    AttributeField<P>{u"or_enable", &P::or_enable, 0},
    AttributeField<P>{u"or_mode", &P::or_mode, 0},
    AttributeField<P>{u"or_angle", &P::or_angle, 0},
    AttributeField<P>{u"cc_pin", &P::cc_pin, 0},
    AttributeField<P>{u"key_pin", &P::key_pin, 0},
    AttributeField<P>{u"edgeeffect_pin", &P::edgeeffect_pin, 0},
    AttributeField<P>{u"effects_pin", &P::effects_pin, 0},
    AttributeField<P>{u"key_smartcamenable", &P::key_smartcamenable, 0},
    AttributeField<P>{u"key_smartcamconfig", &P::key_smartcamconfig, 0},
    AttributeField<P>{u"key_rssmartcamconfig", &P::key_rssmartcamconfig, 0},
    AttributeField<P>{u"key_xssmartcamconfig", &P::key_xssmartcamconfig, 0},
    AttributeField<P>{u"tobii", &P::tobii, 0},
    // The eye-tracker text is the only form of its values: absent, it gives their defaults.
    PackedAttribute<P>{u"tobiiconfig", &P::FormatEyeTrackerSettings, &P::ParseEyeTrackerSettings,
                       true},
    AttributeField<P>{u"LowPower", &P::LowPower, 2},
    AttributeField<P>{u"StreamDelay", &P::StreamDelay, 0},
    AttributeField<P>{u"ReduceDelay", &P::ReduceDelay, 0},
    AttributeField<P>{u"AudioDelay", &P::AudioDelay, 0},
    AttributeField<P>{u"AudioGainEnable", &P::AudioGainEnable, 0},
    AttributeField<P>{u"AudioGain", &P::AudioGain, 5},
    AttributeField<P>{u"AudioGainLatency", &P::AudioGainLatency, 1000},
    AttributeField<P>{u"LiveClockSync", &P::LiveClockSync, 0},
    AttributeField<P>{u"LiveDetectSignal", &P::LiveDetectSignal, 1},
    AttributeField<P>{u"LiveSrcMode", &P::LiveSrcMode, 0, F::NonZero},
    AttributeField<P>{u"FrametimeLimit", &P::FrametimeLimit, 0},
    AttributeField<P>{u"CuePoints", &P::CuePoints, 0},
    AttributeField<P>{u"FilePlaylist", &P::FilePlaylist, 0},
    AttributeField<P>{u"fdeinterlace", &P::fdeinterlace, 0, F::Single},
    AttributeField<P>{u"InPoint", &P::InPoint, 0, F::Single},
    AttributeField<P>{u"OutPoint", &P::OutPoint, 0, F::Single},
    AttributeField<P>{u"OpWhenFinished", &P::OpWhenFinished, 0, F::Single},
    AttributeField<P>{u"StartOnLoad", &P::StartOnLoad, 1, F::Single},
    AttributeField<P>{u"StartOnSrcShow", &P::StartOnSrcShow, 0, F::Single},
    AttributeField<P>{u"RememberPosition", &P::RememberPosition, 1, F::Single},
    AttributeField<P>{u"LastPosition", &P::LastPosition, 0, F::Single},
    AttributeField<P>{u"LastRunState", &P::LastRunState, -1, F::Single},
    PackedAttribute<P>{u"File", &P::FormatFileSettings, &P::ParseFileSettings},
    AttributeField<P>{u"DumpOnStart", &P::DumpOnStart, 0},
    AttributeField<P>{u"ScrCapMethod", &P::ScrCapMethod, 3, F::Single},
    AttributeField<P>{u"ScrCapLayered", &P::ScrCapLayered, 1, F::Single},
    AttributeField<P>{u"ScrCapOptCapture1", &P::ScrCapOptCapture1, 1, F::Single},
    AttributeField<P>{u"ScrCapShowMouse", &P::ScrCapShowMouse, 1, F::Single},
    AttributeField<P>{u"ScrCapShowClicks", &P::ScrCapShowClicks, 1, F::Single},
    AttributeField<P>{u"ScrCapTrackWindowTitle", &P::ScrCapTrackWindowTitle, 0, F::Single},
    PackedAttribute<P>{u"ScrCap", &P::FormatScreenCaptureSettings, &P::ParseScreenCaptureSettings},
    AttributeField<P>{u"GameCapShowMouse", &P::GameCapShowMouse, 0, F::Single},
    AttributeField<P>{u"GameCapSurfSharing", &P::GameCapSurfSharing, 0, F::Single},
    AttributeField<P>{u"GameCapEnc", &P::GameCapEnc, 0, F::Single},
    AttributeField<P>{u"GameCapAlpha", &P::GameCapAlpha, 0, F::Single},
    AttributeField<P>{u"GameCapPlSmooth", &P::GameCapPlSmooth, 0, F::Single},
    AttributeField<P>{u"GameCapFrameTimeLimit", &P::GameCapFrameTimeLimit, 0, F::SingleKept},
    AttributeField<P>{u"GameCapTrackActive", &P::GameCapTrackActive, 0, F::Single},
    AttributeField<P>{u"GameCapTrackActiveFullscreen", &P::GameCapTrackActiveFullscreen, 1,
                      F::Single},
    AttributeField<P>{u"GameCapHideInactive", &P::GameCapHideInactive, 0, F::Single},
    PackedAttribute<P>{u"GameCap", &P::FormatGameCaptureSettings, &P::ParseGameCaptureSettings},
    AttributeField<P>{u"GameCapFormat", &P::GameCapFormat, 0, F::NonZero},
    AttributeField<P>{u"BrowserJs", &P::BrowserJs, 0},
    AttributeField<P>{u"BrowserCookiePath", &P::BrowserCookiePath, 0},
    AttributeField<P>{u"BrowserSizeX", &P::BrowserSizeX, 0, F::Single},
    AttributeField<P>{u"BrowserSizeY", &P::BrowserSizeY, 0, F::Single},
    AttributeField<P>{u"BrowserTransparent", &P::BrowserTransparent, 1, F::Single},
    AttributeField<P>{u"BrowserRightClick", &P::BrowserRightClick, 0, F::Single},
    AttributeField<P>{u"BrowserInteraction", &P::BrowserInteraction, 1, F::Single},
    AttributeField<P>{u"BrowserCookieFlags", &P::BrowserCookieFlags, 0, F::Single},
    AttributeField<P>{u"Browser60fps", &P::Browser60fps, 0, F::Single},
    AttributeField<P>{u"BrowserZoom", &P::BrowserZoom, 1, F::Single},
    PackedAttribute<P>{u"Browser", &P::FormatBrowserSettings, &P::ParseBrowserSettings},
    AttributeField<P>{u"SwfWrapper", &P::SwfWrapper, 1},
    AttributeField<P>{u"DllGrant", &P::DllGrant, 0},
    AttributeField<P>{u"custom", &P::custom, 0},
};

// A setting whose change means creating the source again, for sources of one kind (0: every
// kind). Some settings matter only as on or off: a delay of 100 and one of 250 build the same
// engine objects, a delay and none do not.
struct CreationSetting {
    SourceKind kind;
    std::variant<INT P::*, INT64 P::*, CString P::*> member;
    bool onlyWhetherZero = false;
};

// The kind stands first: the kind-bound rows below are reached only when both kinds are equal.
const CreationSetting kCreationSettings[]{
    {0, &P::type},
    {0, &P::item},
    {0, &P::sounddev},
    {SOURCE_KIND_CAPTURE_DEVICE, &P::itemaudio},
    {SOURCE_KIND_CAPTURE_DEVICE, &P::key_smartcamenable},
    {SOURCE_KIND_CAPTURE_DEVICE, &P::StreamDelay, true},
    {SOURCE_KIND_CAPTURE_DEVICE, &P::LiveClockSync},
    {SOURCE_KIND_SCREEN, &P::ScrCapMethod},
    {SOURCE_KIND_WEB_PAGE, &P::systemWebBrowser},
    {SOURCE_KIND_WEB_PAGE, &P::BrowserJs},
    {SOURCE_KIND_WEB_PAGE, &P::BrowserTransparent},
    {SOURCE_KIND_WEB_PAGE, &P::BrowserCookiePath},
    {SOURCE_KIND_WEB_PAGE, &P::Browser60fps},
    {SOURCE_KIND_ACTIVEX, &P::SwfWrapper},
};

}  // namespace source_place_fields
}  // namespace

CVideoSourcePlace::CVideoSourcePlace() {
    CoCreateGuid(&srcid);
}

bool CVideoSourcePlace::ExchangeXml(CXMLSerializeNode& node) {
    if (node.loading) {
        fileShowPosition.reset();
    }
    // A missing or malformed srcid leaves the source its identity.
    const GUID currentId = srcid;
    node.ExchangeField(u"srcid", NODE_ATTRIBUTE, srcid, currentId);
    // The kind travels as an unsigned 32-bit value.
    DWORD kind = static_cast<DWORD>(type);
    node.ExchangeField(u"type", NODE_ATTRIBUTE, kind, 0u);
    type = static_cast<SourceKind>(kind);
    ExchangeRecordFields<CVideoSourcePlace>(node, *this, source_place_fields::kLeadingFields);

    // The zoom rectangle has only the packed form; a missing one is the whole picture, while an
    // empty one parses to four zeros.
    if (node.loading) {
        zoom = RectF{0, 0, 1, 1};
    }
    ExchangePacked(
        node, u"zoom", true, false, [&](CString& text) { FormatRectF(zoom, text); },
        [&](PackedText text) { ParseRectF(zoom, text); });

    ExchangeRecordFields<CVideoSourcePlace>(node, *this, source_place_fields::kFields);

    const bool result = node.ExchangeStringMap(u"presproperty", presproperty);

    if (node.options.contains(CString(u"stats"))) {
        node.ExchangeField(u"StatsFramesRendered", NODE_ATTRIBUTE, StatsFramesRendered, INT64{0});
    }

    if (node.loading) {
        ParseCuePoints();
        RebuildPlaylist();
    }
    return result;
}

CVideoSourcePlace& CVideoSourcePlace::Assign(const CVideoSourcePlace& from) {
    // The group id mirrors the group this record's source object joined; taking another's would
    // make the source name a group it is not in.
    const GUID ownGroup = syncGroupId;
    *this = from;
    syncGroupId = ownGroup;
    return *this;
}

bool CVideoSourcePlace::DiffersFrom(const CVideoSourcePlace& other) const {
    for (const source_place_fields::CreationSetting& setting :
         source_place_fields::kCreationSettings) {
        if (setting.kind != 0 && setting.kind != other.type) {
            continue;
        }
        const bool differs = std::visit(
            [&](auto member) {
                if (setting.onlyWhetherZero) {
                    using Value = std::remove_reference_t<decltype(this->*member)>;
                    return (this->*member == Value()) != (other.*member == Value());
                }
                return this->*member != other.*member;
            },
            setting.member);
        if (differs) {
            return true;
        }
    }
    return false;
}
