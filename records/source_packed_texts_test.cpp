#include "records/source_place.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "common/xml/serialize_node_testing.h"

namespace source_packed_texts_test {
namespace {

using P = CVideoSourcePlace;

struct Group {
    const char* name;
    void (P::*format)(CString&) const;
    void (P::*parse)(PackedText);
    const char16_t* defaults;  // the text of a new record
    const char16_t* sample;    // the text of Sampled()
};

// A record whose every packed field differs from its default.
P Sampled() {
    P record;
    record.fdeinterlace = 2;
    record.InPoint = 5000000000;
    record.OutPoint = -7;
    record.OpWhenFinished = 3;
    record.StartOnLoad = 0;
    record.StartOnSrcShow = 1;
    record.RememberPosition = 0;
    record.LastPosition = 9223372036854775807;
    record.LastRunState = 2;
    record.ScrCapMethod = 1;
    record.ScrCapLayered = 0;
    record.ScrCapOptCapture1 = 0;
    record.ScrCapShowMouse = 0;
    record.ScrCapShowClicks = 0;
    record.ScrCapTrackWindowTitle = 1;
    record.GameCapShowMouse = 1;
    record.GameCapSurfSharing = 2;
    record.GameCapEnc = 3;
    record.GameCapAlpha = 4;
    record.GameCapPlSmooth = 5;
    record.GameCapFrameTimeLimit = -6;
    record.GameCapTrackActive = 7;
    record.GameCapTrackActiveFullscreen = 0;
    record.GameCapHideInactive = 8;
    record.BrowserSizeX = 1920;
    record.BrowserSizeY = -1080;
    record.BrowserTransparent = 0;
    record.BrowserRightClick = 1;
    record.BrowserInteraction = 0;
    record.BrowserCookieFlags = 2147483647;
    record.Browser60fps = 1;
    record.BrowserZoom = 0.1f;
    record.decay = 1e-30f;
    record.str = 3.4e38f;
    record.rad = 1.5f;
    record.color = 0xFFFFFFFF;
    record.trail = 0.25f;
    record.filtering = -2.75f;
    record.fill = -2147483647 - 1;
    return record;
}

const std::vector<Group> kGroups{
    {"File", &P::FormatFileSettings, &P::ParseFileSettings,
     u"fdeint:0|in:0|out:0|opfin:0|stld:1|stshw:0|rempos:1|lstpos:0|lstst:-1",
     u"fdeint:2|in:5000000000|out:-7|opfin:3|stld:0|stshw:1|rempos:0|"
     u"lstpos:9223372036854775807|lstst:2"},
    {"ScrCap", &P::FormatScreenCaptureSettings, &P::ParseScreenCaptureSettings,
     u"method:3|layer:1|excl:1|showm:1|showc:1|trktitle:0",
     u"method:1|layer:0|excl:0|showm:0|showc:0|trktitle:1"},
    {"GameCap", &P::FormatGameCaptureSettings, &P::ParseGameCaptureSettings,
     u"showm:0|ss:0|enc:0|alpha:0|plsm:0|gfrt:0|trkact:0|trkactfs:1|hideinact:0",
     u"showm:1|ss:2|enc:3|alpha:4|plsm:5|gfrt:-6|trkact:7|trkactfs:0|hideinact:8"},
    {"Browser", &P::FormatBrowserSettings, &P::ParseBrowserSettings,
     u"szx:0|szy:0|tnsp:1|rclk:0|intr:1|cookief:0|f60:0|z:1.000000000e+00",
     u"szx:1920|szy:-1080|tnsp:0|rclk:1|intr:0|cookief:2147483647|f60:1|z:1.000000015e-01"},
    {"tobiiconfig", &P::FormatEyeTrackerSettings, &P::ParseEyeTrackerSettings,
     u"decay:9.700000286e-01&str:8.999999762e-01&rad:7.000000030e-02&color:2155905152&"
     u"trail:0.000000000e+00&filtering:0.000000000e+00&fill:0",
     u"decay:1.000000003e-30&str:3.399999952e+38&rad:1.500000000e+00&color:4294967295&"
     u"trail:2.500000000e-01&filtering:-2.750000000e+00&fill:-2147483648"},
};

CString Formatted(const P& record, const Group& group) {
    CString text(u"previous text");
    (record.*group.format)(text);
    return text;
}

TEST(SourcePackedTextsTest, EachGroupIsWrittenInItsFormatWithItsFieldsInKeyOrder) {
    const P fresh;
    const P sampled = Sampled();
    for (const Group& group : kGroups) {
        EXPECT_EQ(Formatted(fresh, group), CString(group.defaults)) << group.name;
        EXPECT_EQ(Formatted(sampled, group), CString(group.sample)) << group.name;
    }
}

TEST(SourcePackedTextsTest, FormattingAndParsingGivesBackEveryValueExactly) {
    for (const Group& group : kGroups) {
        P read;
        (read.*group.parse)(group.sample);
        EXPECT_EQ(Formatted(read, group), CString(group.sample)) << group.name;
    }
    P read;
    read.ParseBrowserSettings(kGroups[3].sample);
    read.ParseEyeTrackerSettings(kGroups[4].sample);
    EXPECT_EQ(read.BrowserZoom, 0.1f);
    EXPECT_EQ(read.decay, 1e-30f);
    EXPECT_EQ(read.str, 3.4e38f);
}

TEST(SourcePackedTextsTest, AnEmptyOrNullTextGivesEveryFieldItsStartValue) {
    for (const WCHAR* text : {u"", static_cast<const WCHAR*>(nullptr)}) {
        for (const Group& group : kGroups) {
            P record = Sampled();
            record.GameCapFrameTimeLimit = 0;  // not reset by a parse; checked on its own below
            (record.*group.parse)(text);
            EXPECT_EQ(Formatted(record, group), CString(group.defaults)) << group.name;
        }
    }
}

TEST(SourcePackedTextsTest, OnlyTheGameCaptureFrameTimeLimitKeepsItsValue) {
    struct Case {
        const char16_t* text;
        INT64 expected;
    };
    const std::vector<Case> cases{
        {u"", 40},    {u"showm:1", 40},         {u"gfrt:33", 33},
        {u"gfrt", 0}, {u"gfrt:33|gfrt:12", 12}, {u"GFRT:33", 40},
    };
    for (const Case& c : cases) {
        P record;
        record.GameCapFrameTimeLimit = 40;
        record.GameCapTrackActiveFullscreen = 0;
        record.ParseGameCaptureSettings(c.text);
        EXPECT_EQ(record.GameCapFrameTimeLimit, c.expected) << Narrow(c.text);
        EXPECT_EQ(record.GameCapTrackActiveFullscreen, 1) << Narrow(c.text);
    }
}

TEST(SourcePackedTextsTest, ABrowserTextSetsItsKeysAndStartsTheOthersFromTheirDefaults) {
    struct Case {
        const char16_t* text;
        const char16_t* formatted;
    };
    const std::vector<Case> cases{
        {u"szx:1280|szy:720",
         u"szx:1280|szy:720|tnsp:1|rclk:0|intr:1|cookief:0|f60:0|z:1.000000000e+00"},
        // No colon: a key with an empty value, which reads as 0.
        {u"szx|szy:720", u"szx:0|szy:720|tnsp:1|rclk:0|intr:1|cookief:0|f60:0|z:1.000000000e+00"},
        // Keys match whole and case-sensitively; blanks belong to the key.
        {u"SZX:5| szy:6|szy :7|sz:8|szxx:9|tnsp:0",
         u"szx:0|szy:0|tnsp:0|rclk:0|intr:1|cookief:0|f60:0|z:1.000000000e+00"},
        // The later duplicate wins; further colons belong to the value.
        {u"szx:1|szx:2|z:2.5:3",
         u"szx:2|szy:0|tnsp:1|rclk:0|intr:1|cookief:0|f60:0|z:2.500000000e+00"},
        // Leading numbers; none gives 0; the 32-bit range saturates.
        {u"szx: 12ab|szy:xyz|rclk:-99999999999|intr:99999999999|z:abc",
         u"szx:12|szy:0|tnsp:1|rclk:-2147483648|intr:2147483647|cookief:0|f60:0|z:0.000000000e+00"},
        {u"||szx:3||", u"szx:3|szy:0|tnsp:1|rclk:0|intr:1|cookief:0|f60:0|z:1.000000000e+00"},
    };
    for (const Case& c : cases) {
        P record = Sampled();
        record.ParseBrowserSettings(c.text);
        CString text;
        record.FormatBrowserSettings(text);
        EXPECT_EQ(text, CString(c.formatted)) << Narrow(c.text);
    }
}

TEST(SourcePackedTextsTest, WideValuesSaturateOrWrapAsTheirTypesSay) {
    struct Case {
        const char16_t* text;
        INT64 inPoint;
        DWORD color;
    };
    constexpr INT64 kMax = std::numeric_limits<INT64>::max();
    constexpr INT64 kMin = std::numeric_limits<INT64>::min();
    const std::vector<Case> cases{
        {u"in:-1&color:-1", -1, 0xFFFFFFFF},
        {u"in:99999999999999999999&color:4294967296", kMax, 0xFFFFFFFF},
        {u"in:-99999999999999999999&color:-2", kMin, 0xFFFFFFFE},
        {u"in:12x&color:16711680", 12, 0x00FF0000},
    };
    for (const Case& c : cases) {
        P record;
        CString fileText(c.text);
        fileText.Replace(u'&', u'|');
        record.ParseFileSettings(fileText.GetString());
        record.ParseEyeTrackerSettings(c.text);
        EXPECT_EQ(record.InPoint, c.inPoint) << Narrow(c.text);
        EXPECT_EQ(record.color, c.color) << Narrow(c.text);
    }
}

TEST(SourcePackedTextsTest, TheEyeTrackerTextIsCutOnlyAtAmpersands) {
    P record;
    record.ParseEyeTrackerSettings(u"decay:0.5|str:0.2");
    EXPECT_EQ(record.decay, 0.5f);
    EXPECT_EQ(record.str, 0.9f);
    record.ParseEyeTrackerSettings(u"decay:0.5&str:0.2&fill:3");
    EXPECT_EQ(record.decay, 0.5f);
    EXPECT_EQ(record.str, 0.2f);
    EXPECT_EQ(record.fill, 3);
    EXPECT_EQ(record.rad, 0.07f);
}

TEST(SourcePackedTextsTest, TheFileTextIsCutOnlyAtBars) {
    P record;
    record.ParseFileSettings(u"in:7&out:9|stld:0");
    EXPECT_EQ(record.InPoint, 7);
    EXPECT_EQ(record.OutPoint, 0);
    EXPECT_EQ(record.StartOnLoad, 0);
    EXPECT_EQ(record.LastRunState, -1);
}

}  // namespace
}  // namespace source_packed_texts_test
