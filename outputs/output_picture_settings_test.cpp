#include "outputs/output_picture_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr SIZE kDialogSize{1280, 720};

ChannelDescription Read(const std::u16string& attributes, const std::u16string& video = u"",
                        const std::u16string& videoChildren = u"") {
    const std::u16string xml = u"<channel name=\"out\" " + attributes + u"><configuration><video " +
                               video + u">" + videoChildren + u"</video></configuration></channel>";
    ChannelDescription channel;
    EXPECT_EQ(ReadChannelDescription(xml.c_str(), channel).hr, S_OK);
    return channel;
}

CZorvicStreamingOutputSet Settings(const ChannelDescription& channel) {
    CZorvicStreamingOutputSet settings;
    EXPECT_EQ(ReadOutputPictureSettings(channel, kDialogSize, settings), S_OK);
    return settings;
}

TEST(OutputPictureSettings, TheFirstPictureAttributeChoosesWhatIsShown) {
    struct Case {
        std::u16string attributes;
        INT kind;
        const WCHAR* sourceId;
    };
    const Case cases[] = {
        {u"", kOutputSourceView, u"workspace_wm-0"},
        {u"view=\"2\"", kOutputSourceView, u"workspace_wm-2"},
        {u"view=\"3x\" videoitem=\"{item}\"", kOutputSourceView, u"workspace_wm-3"},
        {u"videoitem=\"{item}\" scene=\"s1\"", kOutputSourceItem, u"{item}"},
        {u"videoitemsource=\"{item}\" scene=\"s1\"", kOutputSourceItemSource, u"{item}"},
        {u"scene=\"Scene 2\"", kOutputSourceScene, u"Scene 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        const CZorvicStreamingOutputSet settings = Settings(Read(c.attributes));
        EXPECT_EQ(settings.sourceKind, c.kind);
        EXPECT_EQ(settings.sourceId, c.sourceId);
    }
}

TEST(OutputPictureSettings, ASizeWithoutBothSidesIsTheDialogsOutputSize) {
    struct Case {
        std::u16string video;
        INT width;
        INT height;
    };
    const Case cases[] = {
        {u"width=\"1920\" height=\"0\"", 1280, 720},
        {u"width=\"-4\" height=\"1080\"", 1280, 720},
        {u"", 1280, 720},
        {u"width=\"1920\" height=\"1080\"", 1920, 1080},
        {u"width=\"1\" height=\"1\"", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        const CZorvicStreamingOutputSet settings = Settings(Read(u"", c.video));
        EXPECT_EQ(settings.width, c.width);
        EXPECT_EQ(settings.height, c.height);
    }
}

TEST(OutputPictureSettings, FitAndPadComeFromTheChannel) {
    const CZorvicStreamingOutputSet settings = Settings(
        Read(u"", u"mipmap=\"1\" aspectmode=\"crop\"",
             u"<pad color=\"16711680\" left=\"4\" top=\"-3\" right=\"8\" bottom=\"2\" />"));
    EXPECT_EQ(settings.mipmap, 1);
    EXPECT_EQ(settings.aspectMode, u"crop");
    EXPECT_EQ(settings.padColour, 0x00FF0000u);
    EXPECT_EQ(settings.padLeft, 4);
    EXPECT_EQ(settings.padTop, 0);
    EXPECT_EQ(settings.padRight, 8);
    EXPECT_EQ(settings.padBottom, 2);
    EXPECT_EQ(Settings(Read(u"")).aspectMode, u"smart");
}

// Noise shows nothing of the channel's picture: no source, no fit, no pad, whatever it says.
TEST(OutputPictureSettings, NoiseKeepsNoSourceFitOrPad) {
    const CZorvicStreamingOutputSet settings =
        Settings(Read(u"scene=\"s1\"", u"noise=\"1\" mipmap=\"1\" aspectmode=\"crop\"",
                      u"<pad color=\"255\" left=\"9\" />"));
    const CZorvicStreamingOutputSet defaults;
    EXPECT_EQ(settings.noise, 1);
    EXPECT_TRUE(settings.sourceId.IsEmpty());
    EXPECT_EQ(settings.sourceKind, kOutputSourceView);
    EXPECT_EQ(settings.mipmap, 0);
    EXPECT_EQ(settings.aspectMode, defaults.aspectMode);
    EXPECT_EQ(settings.padColour, defaults.padColour);
    EXPECT_EQ(settings.padLeft, 0);
    EXPECT_EQ(settings.width, 1280);
}

TEST(OutputPictureSettings, APixelFormatBringsItsFieldsAndTheChannelsMatrix) {
    const CZorvicStreamingOutputSet settings =
        Settings(Read(u"",
                      u"biCompression=\"842094158\" biBitCount=\"12\" ConvMethod=\"2\" "
                      u"OutArgb=\"1\" OutPremul=\"0\" rgbtoyuv=\"1,2,3,4,5,6,7,8,9,10,11,12\""));
    EXPECT_EQ(settings.biCompression, 842094158u);
    EXPECT_EQ(settings.biBitCount, 12u);
    EXPECT_EQ(settings.convMethod, 2u);
    EXPECT_EQ(settings.outArgb, 1u);
    EXPECT_EQ(settings.outPremul, 0u);
    EXPECT_EQ(settings.colourMatrix, (ColourMatrix{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// Without a pixel format the render engine composes its own way, so a matrix alone changes
// nothing, and sharing a composition is not spoilt by it.
TEST(OutputPictureSettings, AMatrixWithoutAPixelFormatIsNotUsed) {
    const CZorvicStreamingOutputSet settings =
        Settings(Read(u"", u"rgbtoyuv=\"1,2,3,4,5,6,7,8,9,10,11,12\""));
    EXPECT_EQ(settings.colourMatrix, kDefaultColourMatrix);
}

// A hardware encoder picks its own input format: the channel's pixel fields are not taken.
TEST(OutputPictureSettings, AHardwareCodecKeepsTheDefaultPixelFormat) {
    const CZorvicStreamingOutputSet settings =
        Settings(Read(u"",
                      u"hwcodec=\"h264_hw\" biCompression=\"842094158\" biBitCount=\"12\" "
                      u"ConvMethod=\"2\" OutArgb=\"1\" OutPremul=\"0\" "
                      u"rgbtoyuv=\"1,2,3,4,5,6,7,8,9,10,11,12\""));
    const CZorvicStreamingOutputSet defaults;
    EXPECT_EQ(settings.biCompression, 0u);
    EXPECT_EQ(settings.biBitCount, 0u);
    EXPECT_EQ(settings.convMethod, 0u);
    EXPECT_EQ(settings.outArgb, 0u);
    EXPECT_EQ(settings.outPremul, defaults.outPremul);
    EXPECT_EQ(settings.colourMatrix, kDefaultColourMatrix);
}

// The reader refuses a negative view; a record made otherwise is refused here as well.
TEST(OutputPictureSettings, ANegativeViewIsRefusedAndNothingIsWritten) {
    ChannelDescription channel = Read(u"scene=\"s1\"");
    channel.picture = ChannelPictureSource{ChannelPictureSource::Kind::kView, u"-1", -1};
    CZorvicStreamingOutputSet settings;
    settings.sourceId = u"untouched";
    EXPECT_EQ(ReadOutputPictureSettings(channel, kDialogSize, settings), E_INVALIDARG);
    EXPECT_EQ(settings.sourceId, u"untouched");
}

}  // namespace
