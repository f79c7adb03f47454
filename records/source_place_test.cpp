#include "records/source_place.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "common/util/text_helpers.h"
#include "common/xml/serialize_node_testing.h"
#include "platform/base/guid_text.h"
#include "records/record_exchange_test_support.h"

namespace source_place_test {
namespace {

using P = CVideoSourcePlace;
using Row = FieldRow<P>;
using W = Written;
using namespace record_exchange;

constexpr GUID kGroup{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

std::vector<float> Zoom(const P& record) {
    return {record.zoom.left, record.zoom.top, record.zoom.right, record.zoom.bottom};
}

// The exchange, row by row in its order. Packed attributes and "srcid" have no member here;
// the eye-tracker values have no attribute of their own.
struct SourceExchange {
    using Record = P;
    static const std::vector<Row>& Rows();

    static std::vector<std::string> Extras(const P& record) {
        CString id;
        GuidToString(id, record.srcid);
        std::vector<std::string> extras{"srcid=" + Narrow(id)};
        for (const float side : Zoom(record)) {
            extras.push_back("zoom=" + FloatText(side));
        }
        for (const auto& [key, value] : record.presproperty) {
            extras.push_back("presproperty=" + Narrow(key) + " " + Narrow(value));
        }
        return extras;
    }

    static void SampleExtras(P& record) {
        record.type = -5;
        record.srcid = kSampleGuid;
        record.zoom = {0.125f, 0.25f, 0.75f, 0.1f};
        record.presproperty = {{u"b", u"two"}, {u"a", u"one <&>"}};
    }
};

const std::vector<Row>& SourceExchange::Rows() {
    static const std::vector<Row> rows{
        {u"srcid", {}, W::Always, 0},
        {u"type", &P::type, W::Always, 0},
        {u"name", &P::name, W::Always, 0},
        {u"cname", &P::cname, W::Always, 0},
        {u"item", &P::item, W::Always, 0},
        {u"itemaudio", &P::itemaudio, W::Always, 0},
        {u"volume", &P::volume, W::Always, 100},
        {u"mute", &P::mute, W::Always, 0},
        {u"mutespk", &P::mutespk, W::Always, -1},
        {u"keepaudio", &P::keepaudio, W::Always, 0},
        {u"sounddev", &P::sounddev, W::Always, 0},
        {u"hdr", &P::hdr, W::Always, 0},
        {u"yuvtorgb", &P::yuvtorgb, W::Always, 0},
        {u"mipmaps", &P::mipmaps, W::Always, 0},
        {u"autoresdet", &P::autoresdet, W::Always, 1},
        {u"keeploaded", &P::keeploaded, W::Always, 0},
        {u"RefreshOnScnLoad", &P::RefreshOnScnLoad, W::Always, 0},
        {u"RefreshOnSrcShow", &P::RefreshOnSrcShow, W::Always, 0},
        {u"zoom", {}, W::Always, 0},
        {u"or_enable", &P::or_enable, W::Always, 0},
        {u"or_mode", &P::or_mode, W::Always, 0},
        {u"or_angle", &P::or_angle, W::Always, 0},
        {u"cc_pin", &P::cc_pin, W::Always, 0},
        {u"key_pin", &P::key_pin, W::Always, 0},
        {u"edgeeffect_pin", &P::edgeeffect_pin, W::Always, 0},
        {u"effects_pin", &P::effects_pin, W::Always, 0},
        {u"key_smartcamenable", &P::key_smartcamenable, W::Always, 0},
        {u"key_smartcamconfig", &P::key_smartcamconfig, W::Always, 0},
        {u"key_rssmartcamconfig", &P::key_rssmartcamconfig, W::Always, 0},
        {u"key_xssmartcamconfig", &P::key_xssmartcamconfig, W::Always, 0},
        {u"tobii", &P::tobii, W::Always, 0},
        {u"tobiiconfig", {}, W::Always, 0},
        {nullptr, &P::decay, W::Never, 0.97f},
        {nullptr, &P::str, W::Never, 0.9f},
        {nullptr, &P::rad, W::Never, 0.07f},
        {nullptr, &P::color, W::Never, 0x80808080u},
        {nullptr, &P::trail, W::Never, 0},
        {nullptr, &P::filtering, W::Never, 0},
        {nullptr, &P::fill, W::Never, 0},
        {u"LowPower", &P::LowPower, W::Always, 2},
        {u"StreamDelay", &P::StreamDelay, W::Always, 0},
        {u"ReduceDelay", &P::ReduceDelay, W::Always, 0},
        {u"AudioDelay", &P::AudioDelay, W::Always, 0},
        {u"AudioGainEnable", &P::AudioGainEnable, W::Always, 0},
        {u"AudioGain", &P::AudioGain, W::Always, 5},
        {u"AudioGainLatency", &P::AudioGainLatency, W::Always, 1000},
        {u"LiveClockSync", &P::LiveClockSync, W::Always, 0},
        {u"LiveDetectSignal", &P::LiveDetectSignal, W::Always, 1},
        {u"LiveSrcMode", &P::LiveSrcMode, W::NonZero, 0},
        {u"FrametimeLimit", &P::FrametimeLimit, W::Always, 0},
        {u"CuePoints", &P::CuePoints, W::Always, 0},
        {u"FilePlaylist", &P::FilePlaylist, W::Always, 0},
        {u"fdeinterlace", &P::fdeinterlace, W::Mode0, 0},
        {u"InPoint", &P::InPoint, W::Mode0, 0},
        {u"OutPoint", &P::OutPoint, W::Mode0, 0},
        {u"OpWhenFinished", &P::OpWhenFinished, W::Mode0, 0},
        {u"StartOnLoad", &P::StartOnLoad, W::Mode0, 1},
        {u"StartOnSrcShow", &P::StartOnSrcShow, W::Mode0, 0},
        {u"RememberPosition", &P::RememberPosition, W::Mode0, 1},
        {u"LastPosition", &P::LastPosition, W::Mode0, 0},
        {u"LastRunState", &P::LastRunState, W::Mode0, -1},
        {u"File", {}, W::Packed, 0},
        {u"DumpOnStart", &P::DumpOnStart, W::Always, 0},
        {u"ScrCapMethod", &P::ScrCapMethod, W::Mode0, 3},
        {u"ScrCapLayered", &P::ScrCapLayered, W::Mode0, 1},
        {u"ScrCapOptCapture1", &P::ScrCapOptCapture1, W::Mode0, 1},
        {u"ScrCapShowMouse", &P::ScrCapShowMouse, W::Mode0, 1},
        {u"ScrCapShowClicks", &P::ScrCapShowClicks, W::Mode0, 1},
        {u"ScrCapTrackWindowTitle", &P::ScrCapTrackWindowTitle, W::Mode0, 0},
        {u"ScrCap", {}, W::Packed, 0},
        {u"GameCapShowMouse", &P::GameCapShowMouse, W::Mode0, 0},
        {u"GameCapSurfSharing", &P::GameCapSurfSharing, W::Mode0, 0},
        {u"GameCapEnc", &P::GameCapEnc, W::Mode0, 0},
        {u"GameCapAlpha", &P::GameCapAlpha, W::Mode0, 0},
        {u"GameCapPlSmooth", &P::GameCapPlSmooth, W::Mode0, 0},
        {u"GameCapFrameTimeLimit", &P::GameCapFrameTimeLimit, W::Mode0, 0},
        {u"GameCapTrackActive", &P::GameCapTrackActive, W::Mode0, 0},
        {u"GameCapTrackActiveFullscreen", &P::GameCapTrackActiveFullscreen, W::Mode0, 1},
        {u"GameCapHideInactive", &P::GameCapHideInactive, W::Mode0, 0},
        {u"GameCap", {}, W::Packed, 0},
        {u"GameCapFormat", &P::GameCapFormat, W::NonZero, 0},
        {u"BrowserJs", &P::BrowserJs, W::Always, 0},
        {u"BrowserCookiePath", &P::BrowserCookiePath, W::Always, 0},
        {u"BrowserSizeX", &P::BrowserSizeX, W::Mode0, 0},
        {u"BrowserSizeY", &P::BrowserSizeY, W::Mode0, 0},
        {u"BrowserTransparent", &P::BrowserTransparent, W::Mode0, 1},
        {u"BrowserRightClick", &P::BrowserRightClick, W::Mode0, 0},
        {u"BrowserInteraction", &P::BrowserInteraction, W::Mode0, 1},
        {u"BrowserCookieFlags", &P::BrowserCookieFlags, W::Mode0, 0},
        {u"Browser60fps", &P::Browser60fps, W::Mode0, 0},
        {u"BrowserZoom", &P::BrowserZoom, W::Mode0, 1},
        {u"Browser", {}, W::Packed, 0},
        {u"SwfWrapper", &P::SwfWrapper, W::Always, 1},
        {u"DllGrant", &P::DllGrant, W::Always, 0},
        {u"custom", &P::custom, W::Always, 0},
        {u"StatsFramesRendered", &P::StatsFramesRendered, W::Stats, 0},
    };
    return rows;
}

INSTANTIATE_TYPED_TEST_SUITE_P(Source, RecordExchangeTest, SourceExchange);

P Sampled() {
    return record_exchange::Sampled<SourceExchange>();
}

// ---- Construction ----

TEST(SourcePlaceTest, ANewRecordHasAFreshSrcidAndTheWholePicture) {
    const P record;
    const P other;
    EXPECT_EQ(Zoom(record), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_NE(record.srcid, GUID_NULL);
    EXPECT_NE(record.srcid, other.srcid);
    EXPECT_TRUE(record.presproperty.empty());
    EXPECT_TRUE(record.cuePointList.empty());
    EXPECT_TRUE(record.playlist.empty());
    EXPECT_EQ(record.systemWebBrowser, 0);
    EXPECT_EQ(record.syncGroupId, GUID_NULL);
}

// ---- Writing ----

TEST(SourcePlaceTest, FieldsAreWrittenInTheTextFormsOfTheirTypes) {
    P record;
    record.srcid = kSampleGuid;
    record.type = -5;
    record.GameCapFormat = 0xFFFFFFFF;
    record.StreamDelay = -9000000000;
    record.BrowserZoom = 0.1f;
    record.zoom = {0.5f, 0, 1, 0.25f};
    struct Case {
        int mode;
        const char16_t* attribute;
        const char16_t* text;
    };
    const std::vector<Case> cases{
        {0, u"srcid", u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"},
        {0, u"type", u"4294967291"},
        {0, u"GameCapFormat", u"4294967295"},
        {0, u"StreamDelay", u"-9000000000"},
        {0, u"mutespk", u"-1"},
        {0, u"BrowserZoom", u"1.000000015e-01"},
        {0, u"name", u""},
        {0, u"zoom", u"l:5.000000000e-01|t:0.000000000e+00|r:1.000000000e+00|b:2.500000000e-01"},
        {1, u"zoom", u"l:5.000000000e-01|t:0.000000000e+00|r:1.000000000e+00|b:2.500000000e-01"},
        {0, u"tobiiconfig",
         u"decay:9.700000286e-01&str:8.999999762e-01&rad:7.000000030e-02&color:2155905152&"
         u"trail:0.000000000e+00&filtering:0.000000000e+00&fill:0"},
        {1, u"File", u"fdeint:0|in:0|out:0|opfin:0|stld:1|stshw:0|rempos:1|lstpos:0|lstst:-1"},
        {1, u"ScrCap", u"method:3|layer:1|excl:1|showm:1|showc:1|trktitle:0"},
        {1, u"GameCap",
         u"showm:0|ss:0|enc:0|alpha:0|plsm:0|gfrt:0|trkact:0|trkactfs:1|hideinact:0"},
        {1, u"Browser", u"szx:0|szy:0|tnsp:1|rclk:0|intr:1|cookief:0|f60:0|z:1.000000015e-01"},
    };
    const CString written[] = {Write(record, 0), Write(record, 1)};
    for (const Case& c : cases) {
        EXPECT_EQ(AttributeOf(written[c.mode], c.attribute), CString(c.text))
            << "mode " << c.mode << " " << Narrow(c.attribute);
    }
}

TEST(SourcePlaceTest, PresentationPropertiesAreChildElementsInKeyOrder) {
    P record;
    record.presproperty = {{u"zeta", u"last"}, {u"alpha", u"first <&>"}, {u"", u"empty key"}};
    const CString xml = Write(record, 0);
    EXPECT_NE(xml.Find(u"<presproperty __map_id=\"\">empty key</presproperty>"
                       u"<presproperty __map_id=\"alpha\">first &lt;&amp;&gt;</presproperty>"
                       u"<presproperty __map_id=\"zeta\">last</presproperty></item>"),
              -1)
        << Narrow(xml);
}

// ---- Reading ----

TEST(SourcePlaceTest, AnElementWithoutAttributesKeepsTheSrcidAndClearsTheRest) {
    P record = Sampled();
    record.cuePointList.push_back({1, 1});
    record.systemWebBrowser = 1;
    record.syncGroupId = kGroup;
    EXPECT_TRUE(Read(CString(u"<item/>"), record));
    EXPECT_EQ(Zoom(record), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(record.srcid, kSampleGuid) << "a missing srcid keeps the id";
    EXPECT_EQ(record.systemWebBrowser, 1) << "never persisted, so never read";
    EXPECT_EQ(record.syncGroupId, kGroup) << "never persisted, so never read";
    EXPECT_TRUE(record.presproperty.empty());
    EXPECT_TRUE(record.cuePointList.empty());
    EXPECT_TRUE(record.playlist.empty());
}

TEST(SourcePlaceTest, PresentAndMalformedValuesReadAsTheRulesSay) {
    struct Case {
        const char16_t* attributes;
        const char* field;
        std::string expected;
    };
    auto volume = [](const P& r) { return std::to_string(r.volume); };
    auto type = [](const P& r) { return std::to_string(r.type); };
    auto lastRunState = [](const P& r) { return std::to_string(r.LastRunState); };
    auto name = [](const P& r) { return Narrow(r.name); };
    auto srcid = [](const P& r) {
        CString text;
        GuidToString(text, r.srcid);
        return Narrow(text);
    };
    auto zoom = [](const P& r) {
        std::string text;
        for (const float value : Zoom(r)) {
            text += FloatText(value) + " ";
        }
        return text;
    };
    auto streamDelay = [](const P& r) { return std::to_string(r.StreamDelay); };
    auto format = [](const P& r) { return std::to_string(r.GameCapFormat); };
    using Getter = std::string (*)(const P&);
    const std::string kSampledId = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
    const std::string kZoomWhole =
        FloatText(0) + " " + FloatText(0) + " " + FloatText(1) + " " + FloatText(1) + " ";
    const std::string kZoomZero =
        FloatText(0) + " " + FloatText(0) + " " + FloatText(0) + " " + FloatText(0) + " ";
    const std::vector<std::pair<Case, Getter>> cases{
        {{u"volume=\"\"", "volume", "100"}, volume},
        {{u"volume=\"xyz\"", "volume", "0"}, volume},
        {{u"volume=\"12ab\"", "volume", "12"}, volume},
        {{u"volume=\" -3\"", "volume", "-3"}, volume},
        {{u"volume=\"99999999999\"", "volume", "2147483647"}, volume},
        {{u"LastRunState=\"\"", "LastRunState", "-1"}, lastRunState},
        {{u"type=\"4294967297\"", "type", "1"}, type},
        {{u"type=\"-1\"", "type", "-1"}, type},
        {{u"type=\"\"", "type", "0"}, type},
        {{u"name=\"\"", "name", ""}, name},
        {{u"srcid=\"\"", "srcid", kSampledId}, srcid},
        {{u"srcid=\"{0A1B2C3D-4E5F-6071\"", "srcid", kSampledId}, srcid},
        {{u"srcid=\"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f0\"", "srcid", kSampledId}, srcid},
        {{u"srcid=\"{11111111-2222-3333-4444-555555555555}\"", "srcid",
          "{11111111-2222-3333-4444-555555555555}"},
         srcid},
        {{u"", "zoom", kZoomWhole}, zoom},
        {{u"zoom=\"\"", "zoom", kZoomZero}, zoom},
        {{u"zoom=\"l:0.5|R:3\"", "zoom",
          FloatText(0.5f) + " " + FloatText(0) + " " + FloatText(0) + " " + FloatText(0) + " "},
         zoom},
        {{u"StreamDelay=\"-99999999999999999999\"", "StreamDelay", "-9223372036854775808"},
         streamDelay},
        {{u"GameCapFormat=\"-1\"", "GameCapFormat", "4294967295"}, format},
    };
    for (const auto& [c, get] : cases) {
        P record = Sampled();
        Read(Element(c.attributes), record);
        EXPECT_EQ(get(record), c.expected) << Narrow(c.attributes);
    }
}

TEST(SourcePlaceTest, APackedAttributeDecidesItsWholeGroupOverTheSingleAttributes) {
    P record = Sampled();
    Read(Element(u"InPoint=\"5\" StartOnLoad=\"0\" LastRunState=\"4\" File=\"in:7\" "
                 u"GameCapFrameTimeLimit=\"40\" GameCapTrackActiveFullscreen=\"0\" "
                 u"GameCap=\"showm:1\" ScrCapMethod=\"1\" BrowserSizeX=\"640\" Browser=\"\" "
                 u"tobiiconfig=\"fill:2\""),
         record);
    CString text;
    record.FormatFileSettings(text);
    EXPECT_EQ(text, u"fdeint:0|in:7|out:0|opfin:0|stld:1|stshw:0|rempos:1|lstpos:0|lstst:-1");
    record.FormatGameCaptureSettings(text);
    EXPECT_EQ(text, u"showm:1|ss:0|enc:0|alpha:0|plsm:0|gfrt:40|trkact:0|trkactfs:1|hideinact:0");
    // Without its packed attribute a group keeps what the single attributes said.
    record.FormatScreenCaptureSettings(text);
    EXPECT_EQ(text, u"method:1|layer:1|excl:1|showm:1|showc:1|trktitle:0");
    record.FormatBrowserSettings(text);
    EXPECT_EQ(text, u"szx:0|szy:0|tnsp:1|rclk:0|intr:1|cookief:0|f60:0|z:1.000000000e+00");
    EXPECT_EQ(record.fill, 2);
    EXPECT_EQ(record.decay, 0.97f);
}

TEST(SourcePlaceTest, TheStatisticTravelsOnlyWithTheStatsOption) {
    struct Case {
        bool writeStats;
        bool readStats;
        INT64 expected;
    };
    const std::vector<Case> cases{
        {true, true, 77},
        {false, true, 0},    // asked for but missing: the default
        {true, false, 123},  // not asked for: neither read nor changed
        {false, false, 123},
    };
    for (const Case& c : cases) {
        P source;
        source.StatsFramesRendered = 77;
        const CString xml = Write(source, 0, c.writeStats);
        EXPECT_EQ(xml.Find(u"StatsFramesRendered=\"77\"") >= 0, c.writeStats) << Narrow(xml);
        P read;
        read.StatsFramesRendered = 123;
        Read(xml, read, c.readStats);
        EXPECT_EQ(read.StatsFramesRendered, c.expected)
            << "write " << c.writeStats << " read " << c.readStats;
    }
}

TEST(SourcePlaceTest, ReadingReplacesThePresentationPropertiesAndALaterKeyWins) {
    P record;
    record.presproperty = {{u"old", u"gone"}};
    EXPECT_TRUE(
        Read(u"<item><presproperty __map_id=\"k\">1</presproperty>"
             u"<presproperty __map_id=\"j\">x</presproperty>"
             u"<presproperty __map_id=\"k\">2</presproperty></item>",
             record));
    EXPECT_EQ(record.presproperty, (std::map<CString, CString>{{u"j", u"x"}, {u"k", u"2"}}));
}

TEST(SourcePlaceTest, ReadingRebuildsTheCuePointsAndThePlaylistFromTheirTexts) {
    P record;
    record.playlist.resize(3);
    Read(Element(u"CuePoints=\"300s,100\" "
                 u"FilePlaylist=\"a.mp4*0*1*0*80*0*10*20*5p*|short*1|b.mp4**0*0,3*100*1*0*0**\" "
                 u"item=\"a.mp4*0\" InPoint=\"99\""),
         record);
    ASSERT_EQ(record.cuePointList.size(), 2u);
    EXPECT_EQ(record.cuePointList[0].time, 100);
    EXPECT_EQ(record.cuePointList[1].time, 300);
    EXPECT_EQ(record.cuePointList[1].kind, 2);
    ASSERT_EQ(record.playlist.size(), 2u);
    EXPECT_EQ(record.playlist[0].file, u"a.mp4");
    EXPECT_EQ(record.playlist[0].volume, 80);
    EXPECT_EQ(record.playlist[1].repeat, 3);
    EXPECT_EQ(record.playlist[1].flags, 0);
    // The current settings are not taken from the selected entry at load.
    EXPECT_EQ(record.InPoint, 99);
    // Read again from an element without the texts (or with empty ones), it holds neither.
    for (const char16_t* attributes : {u"InPoint=\"1\"", u"CuePoints=\"\" FilePlaylist=\"\""}) {
        P again = record;
        Read(Element(attributes), again);
        EXPECT_TRUE(again.cuePointList.empty()) << Narrow(attributes);
        EXPECT_TRUE(again.playlist.empty()) << Narrow(attributes);
    }
}

// ---- Copying the settings ----

std::vector<std::string> Values(const P& record) {
    return record_exchange::Values(record, SourceExchange::Rows());
}

std::string PlaylistText(const P& record) {
    CString text;
    for (const PlaylistEntry& entry : record.playlist) {
        EXPECT_TRUE(entry.AppendTo(text));
        text += u'|';
    }
    for (const CuePoint& cue : record.cuePointList) {
        text.AppendFormat(u"cue %I64d %d,", cue.time, cue.kind);
    }
    return Narrow(text);
}

// A source object over the record: what it holds beside the settings is its own.
struct LiveSource : P {
    int engineObjects = 0;
};

TEST(SourcePlaceTest, AssignTakesEverySettingButTheSyncGroupAndWhatTheObjectHoldsBeside) {
    P from = Sampled();
    from.systemWebBrowser = 1;
    from.syncGroupId = kSampleGuid;
    from.CuePoints = u"30s,10";
    from.FilePlaylist = u"a.mp4*0*1*0,2*80*1*10*20*5p*t|b.mp4**0*0*100*0*0*0**";
    from.ParseCuePoints();
    from.RebuildPlaylist();

    LiveSource target;
    target.presproperty = {{u"stale", u"gone"}};
    target.syncGroupId = kGroup;
    target.engineObjects = 7;
    EXPECT_EQ(&target.Assign(from), &target);

    EXPECT_EQ(Values(target), Values(from));
    EXPECT_EQ(SourceExchange::Extras(target), SourceExchange::Extras(from))
        << "srcid, zoom and the presentation properties, the stale one gone";
    EXPECT_EQ(target.systemWebBrowser, 1);
    EXPECT_EQ(PlaylistText(target), PlaylistText(from));
    EXPECT_EQ(target.playlist.size(), 2u);
    EXPECT_EQ(target.cuePointList.size(), 2u);
    EXPECT_EQ(target.syncGroupId, kGroup) << "the group of the target's own source";
    EXPECT_EQ(target.engineObjects, 7);

    const std::vector<std::string> before = Values(target);
    EXPECT_EQ(&target.Assign(target), &target);
    EXPECT_EQ(Values(target), before);
    EXPECT_EQ(PlaylistText(target), PlaylistText(from));
}

// The settings a source is created from, by the kinds they count for.
bool CountsForKind(const std::string& attribute, SourceKind kind) {
    if (attribute == "type" || attribute == "item" || attribute == "sounddev") {
        return true;
    }
    switch (kind) {
        case SOURCE_KIND_CAPTURE_DEVICE:
            return attribute == "itemaudio" || attribute == "key_smartcamenable" ||
                   attribute == "StreamDelay" || attribute == "LiveClockSync";
        case SOURCE_KIND_SCREEN:
            return attribute == "ScrCapMethod";
        case SOURCE_KIND_WEB_PAGE:
            return attribute == "BrowserJs" || attribute == "BrowserTransparent" ||
                   attribute == "BrowserCookiePath" || attribute == "Browser60fps";
        case SOURCE_KIND_ACTIVEX:
            return attribute == "SwfWrapper";
        default:
            return false;
    }
}

// Gives the row's member another value than it has.
void Change(P& record, const Row& row) {
    std::visit(
        [&](auto member) {
            if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                using Value = std::remove_reference_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, CString>) {
                    record.*member += u"x";
                } else {
                    record.*member += static_cast<Value>(1);
                }
            }
        },
        row.member);
}

TEST(SourcePlaceTest, EachPersistedSettingAloneDiffersExactlyForTheKindsItCountsFor) {
    for (const SourceKind kind : {0, 1, 2, 4, 5, 6, 7, 8, 12}) {
        for (const Row& row : SourceExchange::Rows()) {
            if (!HasMember(row)) {
                continue;
            }
            P mine;
            mine.type = kind;
            P other = mine;
            Change(other, row);
            const bool expected = row.attribute != nullptr && CountsForKind(NameOf(row), kind);
            EXPECT_EQ(mine.DiffersFrom(other), expected) << NameOf(row) << " kind " << kind;
            EXPECT_EQ(other.DiffersFrom(mine), expected) << NameOf(row) << " kind " << kind;
        }
    }
}

TEST(SourcePlaceTest, DiffersFromComparesTextsExactlyAndSomeSettingsOnlyAsOnOrOff) {
    struct Case {
        const char* what;
        SourceKind kind;
        void (*mine)(P&);
        void (*other)(P&);
        bool differs;
    };
    const std::vector<Case> cases{
        {"name only", 8, [](P& r) { r.name = u"a"; }, [](P& r) { r.name = u"b"; }, false},
        {"item letter case", 1, [](P& r) { r.item = u"a.mp4"; }, [](P& r) { r.item = u"A.mp4"; },
         true},
        {"BrowserJs letter case", 8, [](P& r) { r.BrowserJs = u"x()"; },
         [](P& r) { r.BrowserJs = u"X()"; }, true},
        {"delays 100 and 250", 2, [](P& r) { r.StreamDelay = 100; },
         [](P& r) { r.StreamDelay = 250; }, false},
        {"delays 0 and 250", 2, [](P&) {}, [](P& r) { r.StreamDelay = 250; }, true},
        {"delays -1 and 0", 2, [](P& r) { r.StreamDelay = -1; }, [](P&) {}, true},
        {"delays 0 and 250, not a device", 1, [](P&) {}, [](P& r) { r.StreamDelay = 250; }, false},
        {"web browser mark", 8, [](P&) {}, [](P& r) { r.systemWebBrowser = 1; }, true},
        {"web browser mark, not a page", 6, [](P&) {}, [](P& r) { r.systemWebBrowser = 1; }, false},
        {"srcid", 8, [](P&) {}, [](P& r) { r.srcid = kSampleGuid; }, false},
        {"sync group", 2, [](P&) {}, [](P& r) { r.syncGroupId = kGroup; }, false},
        {"presentation property", 2, [](P&) {}, [](P& r) { r.presproperty[u"k"] = u"v"; }, false},
        {"parsed lists", 1, [](P&) {},
         [](P& r) {
             r.cuePointList.push_back({1, 1});
             r.playlist.emplace_back();
         },
         false},
        {"zoom", 4, [](P&) {}, [](P& r) { r.zoom.right = 0.5f; }, false},
    };
    for (const Case& c : cases) {
        P mine;
        mine.type = c.kind;
        P other = mine;
        c.mine(mine);
        c.other(other);
        EXPECT_EQ(mine.DiffersFrom(other), c.differs) << c.what;
        EXPECT_EQ(other.DiffersFrom(mine), c.differs) << c.what;
    }
}

}  // namespace
}  // namespace source_place_test
