#include "outputs/channel_description.h"

#include "outputs/colour_matrix.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A channel named "out" with `attributes` and `children`.
CString OutChannel(const std::u16string& attributes, const std::u16string& children = u"") {
    return CString(
        (u"<channel name=\"out\" " + attributes + u">" + children + u"</channel>").c_str());
}

CString Video(const std::u16string& attributes) {
    return OutChannel(u"", u"<configuration><video " + attributes + u"/></configuration>");
}

CString Audio(const std::u16string& attributes) {
    return OutChannel(u"", u"<configuration><audio " + attributes + u"/></configuration>");
}

ChannelDescription ReadOk(const CString& xml) {
    ChannelDescription channel;
    const ChannelReadResult result = ReadChannelDescription(xml, channel);
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_TRUE(result.reason.IsEmpty());
    return channel;
}

bool Contains(const CString& text, const WCHAR* part) {
    return text.Find(part) >= 0;
}

TEST(ChannelDescription, MinimalChannelTakesEveryDefault) {
    const ChannelDescription channel = ReadOk(u"<anyroot name=\"cam\"/>");
    EXPECT_EQ(channel.name, u"cam");
    EXPECT_EQ(channel.fileType, u"flv");
    EXPECT_TRUE(channel.streamName.IsEmpty());
    EXPECT_EQ(channel.run, 1);
    EXPECT_EQ(channel.replayTime, 0);
    EXPECT_EQ(channel.picture.kind, ChannelPictureSource::Kind::kView);
    EXPECT_EQ(channel.picture.text, u"0");
    EXPECT_FALSE(channel.metaXml.has_value());
    EXPECT_FALSE(channel.graphControlXml.has_value());
    EXPECT_FALSE(channel.priority.has_value());
    EXPECT_EQ(channel.video.codec, u"libx264ext");
    EXPECT_EQ(channel.video.bitrate, u"400000");
    EXPECT_EQ(channel.video.keyFrameRate, u"4");
    EXPECT_EQ(channel.video.aspectMode, u"smart");
    EXPECT_EQ(channel.video.padColour, 0xFF000000u);
    EXPECT_EQ(channel.video.outPremul, 1u);
    EXPECT_EQ(channel.video.frameTimeMode, 1);
    EXPECT_TRUE(channel.video.rgbToYuv.IsEmpty());
    EXPECT_FALSE(channel.video.renderCx.has_value());
    EXPECT_EQ(channel.audio.bitrate, u"32000");
    EXPECT_FALSE(channel.audio.format.has_value());
}

// A rate whose leading number is at least 1 goes to the encoders as written; any other text
// gives the default.
TEST(ChannelDescription, RatesKeepTheirTextOrTakeTheirDefault) {
    struct Case {
        CString xml;
        std::function<CString(const ChannelDescription&)> field;
        const WCHAR* expected;
    };
    const auto bitrate = [](const ChannelDescription& c) { return c.video.bitrate; };
    const auto keyFrameRate = [](const ChannelDescription& c) { return c.video.keyFrameRate; };
    const auto audioBitrate = [](const ChannelDescription& c) { return c.audio.bitrate; };
    const Case cases[] = {
        {Video(u"bitrate=\"12abc\""), bitrate, u"12abc"},
        {Video(u"bitrate=\" 2500000\""), bitrate, u" 2500000"},
        {Video(u"bitrate=\"\""), bitrate, u"400000"},
        {Video(u"bitrate=\"0x10\""), bitrate, u"400000"},
        {Video(u"bitrate=\"-5\""), bitrate, u"400000"},
        {Video(u"keyfrrate=\"0\""), keyFrameRate, u"4"},
        {Video(u"keyfrrate=\"2\""), keyFrameRate, u"2"},
        {Audio(u"bitrate=\"-1\""), audioBitrate, u"32000"},
        {Audio(u"bitrate=\"64000\""), audioBitrate, u"64000"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        ChannelDescription channel;
        ASSERT_EQ(ReadChannelDescription(cases[i].xml, channel).hr, S_OK) << "case " << i;
        EXPECT_EQ(cases[i].field(channel), cases[i].expected) << "case " << i;
    }
}

// Each number as read from the text, after its clamp.
TEST(ChannelDescription, NumbersReadTheirLeadingDecimalAndClamp) {
    struct Case {
        CString xml;
        std::function<INT64(const ChannelDescription&)> field;
        INT64 expected;
    };
    const auto width = [](const ChannelDescription& c) -> INT64 { return c.video.width; };
    const auto height = [](const ChannelDescription& c) -> INT64 { return c.video.height; };
    const Case cases[] = {
        {Video(u"width=\"1280\" height=\"720\""), height, 720},
        {Video(u"width=\"1280\" height=\"0\""), width, 0},
        {Video(u"width=\"-1\" height=\"720\""), height, 0},
        // The largest side an output may have is a side it may have.
        {Video(u"width=\"16384\" height=\"720\""), width, kMaxChannelOutputSide},
        {Video(u"width=\"1280\" height=\"16384\""), height, kMaxChannelOutputSide},
        {OutChannel(u"", u"<configuration><video><pad right=\"16384\"/></video></configuration>"),
         [](const auto& c) -> INT64 { return c.video.padRight; }, kMaxChannelOutputSide},
        {OutChannel(u"", u"<configuration><video><pad left=\"-3\"/></video></configuration>"),
         [](const auto& c) -> INT64 { return c.video.padLeft; }, 0},
        {OutChannel(u"", u"<configuration><video><pad top=\"7\"/></video></configuration>"),
         [](const auto& c) -> INT64 { return c.video.padTop; }, 7},
        {OutChannel(u"",
                    u"<configuration><video><pad color=\"4294967296\"/></video></configuration>"),
         [](const auto& c) -> INT64 { return c.video.padColour; }, 0},
        {OutChannel(u"", u"<configuration><video><pad color=\"-1\"/></video></configuration>"),
         [](const auto& c) -> INT64 { return c.video.padColour; }, 0xFFFFFFFF},
        {Video(u"biCompression=\"-1\""),
         [](const auto& c) -> INT64 { return c.video.biCompression; }, 4294967295},
        {Video(u"OutPremul=\"0\""), [](const auto& c) -> INT64 { return c.video.outPremul; }, 0},
        {Video(u"frametime=\"333333xyz\""),
         [](const auto& c) -> INT64 { return c.video.frameTime; }, 333333},
        {OutChannel(u"replaytime=\"\""), [](const auto& c) -> INT64 { return c.replayTime; }, 0},
        {OutChannel(u"replaytime=\"50000000000\""),
         [](const auto& c) -> INT64 { return c.replayTime; }, 50000000000},
        // The longest replay time kept is a time it keeps.
        {OutChannel(u"replaytime=\"864000000000\""),
         [](const auto& c) -> INT64 { return c.replayTime; }, kMaxChannelReplayTime},
        {OutChannel(u"run=\"2\""), [](const auto& c) -> INT64 { return c.run; }, 2},
        {OutChannel(u"run=\"x\""), [](const auto& c) -> INT64 { return c.run; }, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        ChannelDescription channel;
        const ChannelReadResult result = ReadChannelDescription(cases[i].xml, channel);
        ASSERT_EQ(result.hr, S_OK) << "case " << i;
        EXPECT_EQ(cases[i].field(channel), cases[i].expected) << "case " << i;
    }
}

// A matrix text is kept as given; one of another count than twelve is no matrix, which the
// output replaces by its default, so it is no reason to refuse the channel.
TEST(ChannelDescription, ColourMatrixTextsAreKept) {
    for (const WCHAR* text :
         {u"0.257,0.504,0.098,16, -0.148,-0.291,0.439,128,0.439,-0.368,-0.071,128x",
          u"1,2,3,4,5,6,7,8,9,10,11", u"1,2,3,4,5,6,7,8,9,10,11,12,"}) {
        const ChannelDescription channel =
            ReadOk(Video(u"rgbtoyuv=\"" + std::u16string(text) + u"\" yuvtorgb=\"" + text + u"\""));
        EXPECT_EQ(channel.video.rgbToYuv, text);
        EXPECT_EQ(channel.video.yuvToRgb, text);
    }
}

TEST(ChannelDescription, FirstPresentPictureAttributeWins) {
    using Kind = ChannelPictureSource::Kind;
    struct Case {
        std::u16string attributes;
        Kind kind;
        const WCHAR* text;
    };
    const Case cases[] = {
        {u"scene=\"s1\" videoitemsource=\"src\"", Kind::kVideoItemSource, u"src"},
        {u"scene=\"s1\" videoitem=\"it\" view=\"\"", Kind::kView, u""},
        {u"view=\"2x\"", Kind::kView, u"2x"},
        {u"scene=\"s1\"", Kind::kScene, u"s1"},
        {u"videoitem=\"it\" scene=\"s1\"", Kind::kVideoItem, u"it"},
    };
    for (const Case& c : cases) {
        const ChannelDescription channel = ReadOk(OutChannel(c.attributes));
        EXPECT_EQ(channel.picture.kind, c.kind);
        EXPECT_EQ(channel.picture.text, c.text);
    }
}

TEST(ChannelDescription, PresentOnlyValuesAreKeptWhenGiven) {
    const ChannelDescription channel = ReadOk(
        OutChannel(u"filetype=\"mp4\" file=\"C:\\a.mp4\"",
                   u"<meta><title>Live</title></meta><configuration ctxshareid=\"s\" priority=\"\">"
                   u"<graphcontrol mode=\"x\"/><video><renderformat cx=\"1920\"/></video>"
                   u"<audio format=\"aac\"/></configuration>"));
    ASSERT_TRUE(channel.metaXml.has_value());
    EXPECT_TRUE(Contains(*channel.metaXml, u"<title>Live</title>"));
    ASSERT_TRUE(channel.graphControlXml.has_value());
    EXPECT_TRUE(Contains(*channel.graphControlXml, u"mode=\"x\""));
    EXPECT_EQ(channel.priority, CString(u""));
    EXPECT_EQ(channel.shareId, u"s");
    EXPECT_EQ(channel.video.renderCx, CString(u"1920"));
    EXPECT_FALSE(channel.video.renderCy.has_value());
    EXPECT_EQ(channel.audio.format, CString(u"aac"));
    EXPECT_EQ(channel.fileType, u"mp4");
    EXPECT_EQ(channel.file, u"C:\\a.mp4");
}

TEST(ChannelDescription, NamedAndPlainFileTypesAreAccepted) {
    for (const WCHAR* type : {u"", u"flv", u"replay", u"renderdev", u"renderclsid", u"asf", u"mp4",
                              u"MKV", u"abcdefghijklmnop"}) {
        const ChannelDescription channel =
            ReadOk(OutChannel(u"filetype=\"" + std::u16string(type) + u"\""));
        EXPECT_EQ(channel.fileType, type);
    }
}

// A refused channel leaves the caller's record as it was and says which value was wrong.
TEST(ChannelDescription, RefusesBadChannels) {
    struct Case {
        CString xml;
        HRESULT hr;
        const WCHAR* reasonPart;
    };
    const Case cases[] = {
        {u"<channel name=\"a\"", E_INVALIDARG, u"not XML"},
        {u"", E_INVALIDARG, u"not XML"},
        {u"<channel/>", E_INVALIDARG, u"no name"},
        {u"<channel name=\"\" file=\"x\"/>", E_INVALIDARG, u"no name"},
        {OutChannel(u"filetype=\"mp4\\x\""), E_INVALIDARG, u"filetype"},
        {OutChannel(u"filetype=\"..\""), E_INVALIDARG, u"filetype"},
        {OutChannel(u"filetype=\"abcdefghijklmnopq\""), E_INVALIDARG, u"filetype"},
        {Video(u"bitrate=\"2147483648\""), E_INVALIDARG, u"bitrate"},
        {Video(u"keyfrrate=\"-2147483649\""), E_INVALIDARG, u"keyfrrate"},
        {Video(u"biCompression=\"4294967296\""), E_INVALIDARG, u"biCompression"},
        {OutChannel(u"replaytime=\"-1\""), E_INVALIDARG, u"replaytime"},
        {OutChannel(u"replaytime=\"99999999999999999999\""), E_INVALIDARG, u"replaytime"},
        {Video(u"frametime=\"-400000\""), E_INVALIDARG, u"frametime"},
        {Video(u"width=\"16385\" height=\"720\""), E_INVALIDARG, u"width"},
        {Video(u"width=\"1280\" height=\"100000\""), E_INVALIDARG, u"height"},
        {OutChannel(u"view=\"-1\""), E_INVALIDARG, u"view"},
        {OutChannel(u"replaytime=\"864000000001\""), E_INVALIDARG, u"replaytime"},
        {OutChannel(u"", u"<configuration><video><pad left=\"16385\"/></video></configuration>"),
         E_INVALIDARG, u"left"},
        {OutChannel(u"",
                    u"<configuration><video><pad bottom=\"2147483647\"/></video></configuration>"),
         E_INVALIDARG, u"bottom"},
        {Video(u"yuvtorgb=\"1,2,3,4,5,6,7,8,9,10,11,1e40\""), E_INVALIDARG, u"yuvtorgb"},
        {Video(u"rgbtoyuv=\"1e99,2,3,4,5,6,7,8,9,10,11,12\""), E_INVALIDARG, u"rgbtoyuv"},
        {Video(u"rgbtoyuv=\"nan,2,3,4,5,6,7,8,9,10,11,12\""), E_INVALIDARG, u"rgbtoyuv"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        ChannelDescription channel;
        channel.name = u"untouched";
        const ChannelReadResult result = ReadChannelDescription(cases[i].xml, channel);
        EXPECT_EQ(result.hr, cases[i].hr) << "case " << i;
        EXPECT_TRUE(Contains(result.reason, cases[i].reasonPart)) << "case " << i;
        EXPECT_EQ(channel.name, u"untouched") << "case " << i;
    }
}

TEST(ChannelDescription, RefusalReasonNeverHoldsTheStreamKey) {
    ChannelDescription channel;
    const ChannelReadResult result = ReadChannelDescription(
        OutChannel(u"streamName=\"live_secret_key\" filetype=\"a/b\""), channel);
    EXPECT_EQ(result.hr, E_INVALIDARG);
    EXPECT_FALSE(Contains(result.reason, u"secret"));
}

// Outside input: a long matrix text is no matrix once past its thirteenth number, and long
// values are read whole, in one pass each.
TEST(ChannelDescription, LargeCraftedChannelTexts) {
    std::u16string commas(2'000'000, u',');
    ChannelDescription channel;
    ChannelReadResult result =
        ReadChannelDescription(Video(u"rgbtoyuv=\"" + commas + u"\""), channel);
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_FALSE(ReadTwelveNumbers(channel.video.rgbToYuv).has_value());

    const std::u16string digits(1'000'000, u'9');
    result = ReadChannelDescription(Video(u"bitrate=\"" + digits + u"\""), channel);
    EXPECT_EQ(result.hr, E_INVALIDARG);

    const std::u16string longName(1'000'000, u'n');
    const std::u16string many(200'000, u'x');
    std::u16string children;
    for (int i = 0; i < 20'000; ++i) {
        children += u"<meta/>";
    }
    result = ReadChannelDescription(CString((u"<channel name=\"" + longName + u"\" file=\"" + many +
                                             u"\">" + children + u"</channel>")
                                                .c_str()),
                                    channel);
    ASSERT_EQ(result.hr, S_OK);
    EXPECT_EQ(channel.name.GetLength(), 1'000'000);
    EXPECT_EQ(channel.file.GetLength(), 200'000);
    EXPECT_TRUE(channel.metaXml.has_value());
}

TEST(MaskChannelText, HidesTheStreamKeyAndKeepsTheRest) {
    const CString masked = MaskChannelText(
        u"<channel name=\"main\" rtmpUrl=\"rtmp://live.example/app\" "
        u"streamName=\"sk_&amp;_12345\"><configuration ctxshareid=\"a\"/></channel>");
    EXPECT_FALSE(Contains(masked, u"sk_"));
    EXPECT_FALSE(Contains(masked, u"12345"));
    ChannelDescription channel;
    ASSERT_EQ(ReadChannelDescription(masked, channel).hr, S_OK);
    EXPECT_EQ(channel.streamName, u"****");
    EXPECT_EQ(channel.name, u"main");
    EXPECT_EQ(channel.rtmpUrl, u"rtmp://live.example/app");
    EXPECT_EQ(channel.shareId, u"a");
}

TEST(MaskChannelText, ChannelWithoutKeyIsShownUnmasked) {
    for (const WCHAR* xml : {u"<channel name=\"rec\" file=\"C:\\r.mp4\"/>",
                             u"<channel name=\"rec\" streamName=\"\"/>"}) {
        const CString masked = MaskChannelText(xml);
        EXPECT_FALSE(Contains(masked, u"****"));
        ChannelDescription channel;
        ASSERT_EQ(ReadChannelDescription(masked, channel).hr, S_OK);
        EXPECT_EQ(channel.name, u"rec");
        EXPECT_TRUE(channel.streamName.IsEmpty());
    }
}

TEST(MaskChannelText, TextThatIsNotXmlIsNotShown) {
    for (const WCHAR* xml : {u"<channel streamName=\"live_key\"", u"streamName=live_key", u""}) {
        const CString masked = MaskChannelText(xml);
        EXPECT_FALSE(Contains(masked, u"live_key"));
        EXPECT_FALSE(masked.IsEmpty());
    }
    EXPECT_FALSE(MaskChannelText(nullptr).IsEmpty());
}

TEST(MaskChannelText, LargeCraftedText) {
    const std::u16string key(1'000'000, u'k');
    const CString masked =
        MaskChannelText(CString((u"<channel name=\"n\" streamName=\"" + key + u"\"/>").c_str()));
    EXPECT_LT(masked.GetLength(), 200);
    EXPECT_TRUE(Contains(masked, u"****"));
}

}  // namespace
