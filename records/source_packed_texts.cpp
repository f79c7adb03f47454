#include "records/source_packed_texts.h"

#include <array>
#include <optional>
#include <span>
#include <variant>

#include "common/util/number_parse.h"
#include "records/item_packed_texts.h"
#include "records/source_place.h"

namespace {

using P = CVideoSourcePlace;

// One key of a group. A field without a start value keeps its value when a parse begins.
struct SourceField {
    const char16_t* key;
    std::variant<INT P::*, INT64 P::*, DWORD P::*, float P::*> field;
    std::optional<double> start;
};

constexpr WCHAR kSeparator = u'|';
constexpr WCHAR kEyeTrackerSeparator = u'&';

const std::array<SourceField, 9> kFileFields{{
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

const std::array<SourceField, 6> kScreenCaptureFields{{
    {u"method", &P::ScrCapMethod, 3},
    {u"layer", &P::ScrCapLayered, 1},
    {u"excl", &P::ScrCapOptCapture1, 1},
    {u"showm", &P::ScrCapShowMouse, 1},
    {u"showc", &P::ScrCapShowClicks, 1},
    {u"trktitle", &P::ScrCapTrackWindowTitle, 0},
}};

const std::array<SourceField, 9> kGameCaptureFields{{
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

const std::array<SourceField, 8> kBrowserFields{{
    {u"szx", &P::BrowserSizeX, 0},
    {u"szy", &P::BrowserSizeY, 0},
    {u"tnsp", &P::BrowserTransparent, 1},
    {u"rclk", &P::BrowserRightClick, 0},
    {u"intr", &P::BrowserInteraction, 1},
    {u"cookief", &P::BrowserCookieFlags, 0},
    {u"f60", &P::Browser60fps, 0},
    {u"z", &P::BrowserZoom, 1.0},
}};

const std::array<SourceField, 7> kEyeTrackerFields{{
    {u"decay", &P::decay, 0.97},
    {u"str", &P::str, 0.9},
    {u"rad", &P::rad, 0.07},
    {u"color", &P::color, static_cast<double>(0x80808080u)},
    {u"trail", &P::trail, 0},
    {u"filtering", &P::filtering, 0},
    {u"fill", &P::fill, 0},
}};

void AppendValue(CString& text, INT value) {
    text.AppendFormat(u"%d", value);
}

void AppendValue(CString& text, INT64 value) {
    text.AppendFormat(u"%I64d", value);
}

void AppendValue(CString& text, DWORD value) {
    text.AppendFormat(u"%u", value);
}

void AppendValue(CString& text, float value) {
    text.AppendFormat(u"%.9e", static_cast<double>(value));
}

void ReadValue(std::u16string_view value, INT& field) {
    field = ReadPackedInt32(value);
}

void ReadValue(std::u16string_view value, INT64& field) {
    field = ReadPackedInt64(value);
}

void ReadValue(std::u16string_view value, DWORD& field) {
    field = ReadPackedUInt32(value);
}

void ReadValue(std::u16string_view value, float& field) {
    field = ReadPackedFloat(value);
}

void FormatGroup(const P& record, std::span<const SourceField> fields, WCHAR separator,
                 CString& text) {
    text.Empty();
    for (const SourceField& field : fields) {
        if (!text.IsEmpty()) {
            text += separator;
        }
        text += field.key;
        text += u':';
        std::visit([&](auto member) { AppendValue(text, record.*member); }, field.field);
    }
}

void ParseGroup(P& record, std::span<const SourceField> fields, WCHAR separator,
                const WCHAR* text) {
    for (const SourceField& field : fields) {
        if (field.start) {
            std::visit(
                [&](auto member) {
                    using Value = std::remove_reference_t<decltype(record.*member)>;
                    record.*member = static_cast<Value>(*field.start);
                },
                field.field);
        }
    }
    ForEachPackedPair(text, separator, [&](std::u16string_view key, std::u16string_view value) {
        for (const SourceField& field : fields) {
            if (field.key == key) {
                std::visit([&](auto member) { ReadValue(value, record.*member); }, field.field);
                return;
            }
        }
    });
}

}  // namespace

INT64 ReadPackedInt64(std::u16string_view value) {
    return ParseInt64(value, 10);
}

DWORD ReadPackedUInt32(std::u16string_view value) {
    return ParseULong(value, 10);
}

void CVideoSourcePlace::FormatFileSettings(CString& text) const {
    FormatGroup(*this, kFileFields, kSeparator, text);
}

void CVideoSourcePlace::ParseFileSettings(const WCHAR* text) {
    ParseGroup(*this, kFileFields, kSeparator, text);
}

void CVideoSourcePlace::FormatScreenCaptureSettings(CString& text) const {
    FormatGroup(*this, kScreenCaptureFields, kSeparator, text);
}

void CVideoSourcePlace::ParseScreenCaptureSettings(const WCHAR* text) {
    ParseGroup(*this, kScreenCaptureFields, kSeparator, text);
}

void CVideoSourcePlace::FormatGameCaptureSettings(CString& text) const {
    FormatGroup(*this, kGameCaptureFields, kSeparator, text);
}

void CVideoSourcePlace::ParseGameCaptureSettings(const WCHAR* text) {
    ParseGroup(*this, kGameCaptureFields, kSeparator, text);
}

void CVideoSourcePlace::FormatBrowserSettings(CString& text) const {
    FormatGroup(*this, kBrowserFields, kSeparator, text);
}

void CVideoSourcePlace::ParseBrowserSettings(const WCHAR* text) {
    ParseGroup(*this, kBrowserFields, kSeparator, text);
}

void CVideoSourcePlace::FormatEyeTrackerSettings(CString& text) const {
    FormatGroup(*this, kEyeTrackerFields, kEyeTrackerSeparator, text);
}

void CVideoSourcePlace::ParseEyeTrackerSettings(const WCHAR* text) {
    ParseGroup(*this, kEyeTrackerFields, kEyeTrackerSeparator, text);
}
