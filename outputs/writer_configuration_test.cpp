#include "outputs/writer_configuration.h"

#include <gtest/gtest.h>

#include <string>

#include "common/xml/serialize_node_testing.h"
#include "common/xml/xml_parser2.h"
#include "outputs/output_entry.h"

namespace {

ChannelDescription ReadChannel(const std::u16string& xml) {
    ChannelDescription channel;
    EXPECT_EQ(ReadChannelDescription(xml.c_str(), channel).hr, S_OK);
    return channel;
}

WriterConfigurationInputs Inputs() {
    WriterConfigurationInputs inputs;
    inputs.streamGraphControl = u"<graphcontrol denyall=\"1\"/>";
    inputs.replayGraphControl = u"<graphcontrol denyall=\"0\"/>";
    inputs.rendererConfiguration = u"<d3d vsync=\"1\"/>";
    inputs.dx11rRendererFormats = u"<format subtype=\"R\"/>";
    inputs.dx11sRendererFormats = u"<format subtype=\"S\"/>";
    inputs.soundDevices = {u"<audio wasapi=\"default\"/>", u"", u"<audio wasapi=\"second\"/>"};
    inputs.eventWindow = 4242;
    inputs.sequenceNumber = 7;
    return inputs;
}

// The configuration of `channelXml` as a parsed document, for reading values by path.
CJXXMLParser2 Built(const std::u16string& channelXml, const WriterConfigurationInputs& inputs,
                    CString* text = nullptr) {
    const ChannelDescription channel = ReadChannel(channelXml);
    OutputTarget target;
    EXPECT_EQ(GetOutputTarget(channel, channel.file, target), S_OK);
    CString built;
    EXPECT_EQ(BuildWriterConfiguration(channel, target, inputs, built), S_OK);
    CJXXMLParser2 document;
    EXPECT_EQ(document.LoadXml(built.GetString()), S_OK);
    if (text != nullptr) {
        *text = built;
    }
    return document;
}

CString Value(CJXXMLParser2& document, const WCHAR* path) {
    return document.GetValueString(path, u"(absent)");
}

CString NodeXml(CJXXMLParser2& document, const WCHAR* path) {
    CString xml;
    document.GetNodeXmlString(path, true, xml, u"(absent)");
    return xml;
}

// The ids of a stream's effects, in order, joined by ",".
CString EffectIds(CJXXMLParser2& document, const WCHAR* stream) {
    CString ids;
    CString countPath;
    countPath.Format(u"%s\\effect", stream);
    const UINT count = document.CountElements(countPath.GetString());
    for (UINT index = 0; index < count; ++index) {
        CString path;
        path.Format(u"%s\\effect %u\\id", stream, index);
        ids += (index == 0 ? u"" : u",") + Value(document, path.GetString());
    }
    return ids;
}

constexpr const char16_t* kConfiguredRtmpChannel =
    u"<channel name=\"live\" rtmpUrl=\"rtmp://host/app\" streamName=\"KEY\" run=\"2\">"
    u"<configuration><video bitrate=\"2500000\" keyfrrate=\"2\"/>"
    u"<audio bitrate=\"0\" format=\"aac\"/></configuration></channel>";

TEST(WriterConfiguration, StreamDocumentIsExact) {
    CString text;
    Built(kConfiguredRtmpChannel, Inputs(), &text);
    EXPECT_EQ(
        text,
        u"<configure>"
        u"<graphcontrol denyall=\"1\"/>"
        u"<source type=\"graphsplitter\"/>"
        u"<target type=\"file\" filetype=\"flash\\rtmp\" "
        u"file=\"rtmp://host/app+KEY\\\\vid:libx264ext\"/>"
        u"<videostream native=\"0\" nodec=\"1\">"
        u"<params copysample=\"1\" nonblocking=\"1\" srcbuffers=\"8\"/></videostream>"
        u"<audiostream native=\"1\"><params copysample=\"1\" nonblocking=\"1\"/></audiostream>"
        u"<params><event window=\"4242\" message=\"1047\" instdata=\"7\"/></params>"
        u"<videocompressor><params bitrate=\"2500000\" keyrate=\"2\"/></videocompressor>"
        u"<audiocompressor format=\"aac\"><params bitrate=\"32000\"/></audiocompressor>"
        u"</configure>");
}

TEST(WriterConfiguration, FileTargetsAreStoredAsFileWithTheirDerivedType) {
    const struct {
        const char16_t* channel;
        const WCHAR* fileType;
        const WCHAR* file;
    } cases[] = {
        {u"<c name=\"a\" file=\"C:\\a.flv\"/>", u"flash\\flv", u"C:\\a.flv\\\\vid:libx264ext"},
        {u"<c name=\"a\" filetype=\"mp4\" file=\"C:\\a.mp4\"/>", u"unk\\mp4",
         u"C:\\a.mp4\\\\vid:libx264ext"},
        {u"<c name=\"a\" filetype=\"asf\" file=\"C:\\a.asf\"/>", u"asf", u"C:\\a.asf"},
    };
    for (const auto& c : cases) {
        CJXXMLParser2 document = Built(c.channel, Inputs());
        EXPECT_EQ(Value(document, u"target\\type"), u"file");
        EXPECT_EQ(Value(document, u"target\\filetype"), c.fileType);
        EXPECT_EQ(Value(document, u"target\\file"), c.file);
        EXPECT_EQ(EffectIds(document, u"videostream"), u"");
    }
    const struct {
        const WCHAR* derived;
        const WCHAR* stored;
    } types[] = {{u"flash\\rtmp", kTargetFile}, {u"flash\\flv", kTargetFile},
                 {u"unk\\mkv", kTargetFile},    {u"asf", kTargetFile},
                 {u"renderdev", u"renderdev"},  {u"renderclsid", u"renderclsid"},
                 {u"replay", u"replay"}};
    for (const auto& t : types) {
        EXPECT_EQ(StoredTargetType(t.derived), t.stored) << CStringA(t.derived).GetString();
    }
}

TEST(WriterConfiguration, ChannelGraphControlWinsOverTheStreamSetting) {
    CJXXMLParser2 document = Built(
        u"<c name=\"a\" file=\"x.flv\"><configuration>"
        u"<graphcontrol log=\"0\"><deny name=\"f\"/></graphcontrol></configuration></c>",
        Inputs());
    EXPECT_EQ(NodeXml(document, u"graphcontrol"),
              u"<graphcontrol log=\"0\"><deny name=\"f\"/></graphcontrol>");
}

TEST(WriterConfiguration, EncodedVideoConverterAndPriorityShapeTheVideoStream) {
    WriterConfigurationInputs inputs = Inputs();
    inputs.encodedVideo = true;
    inputs.frameRateConverterEffect = true;
    CJXXMLParser2 document = Built(
        u"<c name=\"a\" file=\"x.flv\"><configuration priority=\"-2\">"
        u"<video><renderformat subtype=\"NV12\" interlaceflags=\"0\" frametime=\"333333\" "
        u"cx=\"1280\" cy=\"720\"/></video></configuration></c>",
        inputs);
    EXPECT_EQ(Value(document, u"videostream\\native"), u"1");
    EXPECT_EQ(Value(document, u"videostream\\params\\nonblocking"), u"0");
    EXPECT_EQ(Value(document, u"videostream\\params\\threadpriority"), u"-2");
    EXPECT_EQ(EffectIds(document, u"videostream"), u"JXFrameRateConv");
    EXPECT_EQ(Value(document, u"target\\videosubtype"), u"NV12");
    EXPECT_EQ(Value(document, u"target\\videointerlaceflags"), u"0");
    EXPECT_EQ(Value(document, u"target\\frametime"), u"333333");
    EXPECT_EQ(Value(document, u"target\\videocx"), u"1280");
    EXPECT_EQ(Value(document, u"target\\videocy"), u"720");

    // Absent values are not copied, and raw pictures keep the non-blocking stream.
    CJXXMLParser2 plain = Built(u"<c name=\"a\" file=\"x.flv\"/>", Inputs());
    EXPECT_EQ(Value(plain, u"videostream\\native"), u"0");
    EXPECT_EQ(Value(plain, u"videostream\\params\\nonblocking"), u"1");
    for (const WCHAR* path : {u"videostream\\params\\threadpriority", u"target\\videosubtype",
                              u"target\\videocx", u"audiocompressor\\format"}) {
        EXPECT_EQ(Value(plain, path), u"(absent)") << CStringA(path).GetString();
    }
}

TEST(WriterConfiguration, RenderDeviceGetsTheDelayCorrectionAndOptionalDecoder) {
    CJXXMLParser2 document =
        Built(u"<c name=\"a\" filetype=\"renderdev\" file=\"@device:sw:out\"/>", Inputs());
    EXPECT_EQ(Value(document, u"target\\type"), u"renderdev");
    EXPECT_EQ(Value(document, u"target\\dev"), u"@device:sw:out");
    EXPECT_EQ(Value(document, u"audiostream\\native"), u"0");
    EXPECT_EQ(EffectIds(document, u"videostream"),
              u"JXStreamDelayVideo,JXStreamCorrInfo,JXYV12Decoder");
    EXPECT_EQ(Value(document, u"videostream\\effect 1\\clsid"), u"JXStreamCorr");
    EXPECT_EQ(Value(document, u"videostream\\effect 2\\clsid"),
              u"{A2C6D397-3EAE-4337-A083-B14C703C6028}");
    EXPECT_EQ(Value(document, u"videostream\\effect 2\\optional"), u"1");
    EXPECT_EQ(EffectIds(document, u"audiostream"), u"JXStreamDelayAudio");
}

TEST(WriterConfiguration, RenderClassSplitsAtTheFirstBar) {
    const struct {
        const char16_t* file;
        const WCHAR* clsid;
        const WCHAR* target;
    } cases[] = {
        {u"{1234}|C:\\out|x.raw", u"{1234}", u"C:\\out|x.raw"},
        {u"{1234}", u"{1234}", u""},
    };
    for (const auto& c : cases) {
        CJXXMLParser2 document = Built(
            u"<c name=\"a\" filetype=\"renderclsid\" file=\"" + std::u16string(c.file) + u"\"/>",
            Inputs());
        EXPECT_EQ(Value(document, u"target\\type"), u"renderclsid");
        EXPECT_EQ(Value(document, u"target\\clsid"), c.clsid);
        EXPECT_EQ(Value(document, u"target\\file"), c.target);
    }
}

TEST(WriterConfiguration, ReplayTakesItsGraphControlRendererAndSchedule) {
    for (const bool preferDx11 : {true, false}) {
        WriterConfigurationInputs inputs = Inputs();
        inputs.preferDx11Renderer = preferDx11;
        CJXXMLParser2 document = Built(
            u"<c name=\"r\" filetype=\"replay\"><configuration>"
            u"<graphcontrol log=\"0\"/></configuration></c>",
            inputs);
        EXPECT_EQ(NodeXml(document, u"graphcontrol"), u"<graphcontrol denyall=\"0\"/>");
        EXPECT_EQ(document.CountElements(u"graphcontrol"), 1u);
        EXPECT_EQ(Value(document, u"target\\type"), u"render");
        EXPECT_EQ(Value(document, u"target\\video"), u"1");
        EXPECT_EQ(Value(document, u"target\\audio"), u"1");
        EXPECT_EQ(NodeXml(document, u"target\\video"),
                  preferDx11 ? u"<video rendprior=\"DX11R\" trydirect=\"1\" trydecoder=\"1\" "
                               u"extcopy=\"1\"><d3d vsync=\"1\"/></video>"
                             : u"<video rendprior=\"DX11S\" trydirect=\"1\" trydecoder=\"1\" "
                               u"extcopy=\"1\"><d3d vsync=\"1\"/></video>");
        EXPECT_EQ(NodeXml(document, u"videostream\\nodecode"),
                  preferDx11 ? u"<nodecode><format subtype=\"R\"/></nodecode>"
                             : u"<nodecode><format subtype=\"S\"/></nodecode>");
        EXPECT_EQ(Value(document, u"videostream\\native"), u"0");
        EXPECT_EQ(Value(document, u"audiostream\\native"), u"0");
        EXPECT_EQ(EffectIds(document, u"videostream"),
                  u"JXStreamDelayVideo,ZorvicStreamScheduleVideo");
        EXPECT_EQ(EffectIds(document, u"audiostream"),
                  u"JXStreamDelayAudio,ZorvicStreamScheduleAudio,PCMForZorvicStreamScheduleAudio");
    }
    // The audio engine hands the schedule filter its sound as it is.
    WriterConfigurationInputs engine = Inputs();
    engine.audioEngine = true;
    CJXXMLParser2 document = Built(u"<c name=\"r\" filetype=\"replay\"/>", engine);
    EXPECT_EQ(EffectIds(document, u"audiostream"), u"JXStreamDelayAudio,ZorvicStreamScheduleAudio");
}

TEST(WriterConfiguration, ReplayGraphControlReachesTheGraphWithoutAStreamOne) {
    WriterConfigurationInputs inputs = Inputs();
    inputs.streamGraphControl = u"";
    CJXXMLParser2 document = Built(u"<c name=\"r\" filetype=\"replay\"/>", inputs);
    EXPECT_EQ(NodeXml(document, u"graphcontrol"), u"<graphcontrol denyall=\"0\"/>");
}

TEST(WriterConfiguration, ReplaySoundDeviceFallsBackToTheFirstText) {
    const struct {
        const char16_t* soundDevice;
        const WCHAR* audio;
    } cases[] = {
        {u"0", u"<audio wasapi=\"default\"/>"},
        {u"1", u"<audio wasapi=\"default\"/>"},  // text 1 is empty
        {u"2", u"<audio wasapi=\"second\"/>"},
        {u"3", u"<audio wasapi=\"default\"/>"},
        {u"-1", u"<audio wasapi=\"default\"/>"},
    };
    for (const auto& c : cases) {
        CJXXMLParser2 document =
            Built(u"<c name=\"r\" filetype=\"replay\"><configuration><audio sounddev=\"" +
                      std::u16string(c.soundDevice) + u"\"/></configuration></c>",
                  Inputs());
        EXPECT_EQ(NodeXml(document, u"target\\audio"), c.audio)
            << CStringA(c.soundDevice).GetString();
    }
    // No text at all: the target gets no audio renderer element.
    WriterConfigurationInputs silent = Inputs();
    silent.soundDevices = {};
    CJXXMLParser2 document = Built(u"<c name=\"r\" filetype=\"replay\"/>", silent);
    EXPECT_EQ(document.CountElements(u"target\\audio"), 0u);
}

TEST(WriterConfiguration, TextsThatAreNotXmlFailTheBuild) {
    const ChannelDescription channel = ReadChannel(u"<c name=\"r\" filetype=\"replay\"/>");
    OutputTarget target;
    ASSERT_EQ(GetOutputTarget(channel, channel.file, target), S_OK);
    for (CString WriterConfigurationInputs::*setting :
         {&WriterConfigurationInputs::replayGraphControl,
          &WriterConfigurationInputs::rendererConfiguration,
          &WriterConfigurationInputs::dx11sRendererFormats}) {
        WriterConfigurationInputs inputs = Inputs();
        inputs.*setting = u"<open";
        CString text = u"untouched";
        EXPECT_TRUE(FAILED(BuildWriterConfiguration(channel, target, inputs, text)));
        EXPECT_EQ(text, u"untouched");
    }
}

TEST(WriterConfiguration, StreamDelayByTarget) {
    const ChannelDescription replay =
        ReadChannel(u"<c name=\"r\" filetype=\"replay\" replaytime=\"50000000\"/>");
    const ChannelDescription noTime = ReadChannel(u"<c name=\"r\" filetype=\"replay\"/>");
    EXPECT_EQ(StreamDelayOf(kTargetRenderDevice, noTime), 1000000);
    EXPECT_EQ(StreamDelayOf(kTargetReplay, replay), 50000000);
    EXPECT_EQ(StreamDelayOf(kTargetReplay, noTime), 0);
    EXPECT_EQ(StreamDelayOf(kTargetRenderClass, replay), std::nullopt);
    EXPECT_EQ(StreamDelayOf(kTargetFile, replay), std::nullopt);
}

TEST(WriterConfiguration, LargeGraphControlIsCarriedWhole) {
    // Channel texts come from automation clients: a huge element is spliced once, not per part.
    std::u16string children;
    for (int index = 0; index < 50000; ++index) {
        children += u"<deny name=\"f" + std::u16string(1, u'a' + index % 26) + u"\"/>";
    }
    CJXXMLParser2 document = Built(u"<c name=\"a\" file=\"x.flv\"><configuration><graphcontrol>" +
                                       children + u"</graphcontrol></configuration></c>",
                                   Inputs());
    EXPECT_EQ(document.CountElements(u"graphcontrol\\deny"), 50000u);
}

TEST(WriterConfiguration, TrackDocumentIsExact) {
    ChannelAudioSettings audio;
    audio.bitrate = u"96000";
    audio.format = u"pcm";
    CString text;
    ASSERT_EQ(BuildTrackConfiguration(u"<graphcontrol denyall=\"1\"/>", audio, text), S_OK);
    EXPECT_EQ(
        text,
        u"<configure>"
        u"<graphcontrol denyall=\"1\"/>"
        u"<source type=\"graphsplitter\"/>"
        u"<target type=\"custom\"/>"
        u"<videostream><params/></videostream>"
        u"<audiostream native=\"1\"><params copysample=\"1\" nonblocking=\"1\"/></audiostream>"
        u"<params><event/></params>"
        u"<videocompressor><params/></videocompressor>"
        u"<audiocompressor format=\"pcm\"><params bitrate=\"96000\"/></audiocompressor>"
        u"</configure>");
    EXPECT_TRUE(FAILED(BuildTrackConfiguration(u"<graphcontrol", audio, text)));
}

TEST(WriterConfiguration, ReplayVideoDescriptionIsExact) {
    const ChannelDescription channel = ReadChannel(
        u"<c name=\"r\" filetype=\"replay\"><configuration>"
        u"<video yuvtorgb=\"1,0,0,0,0,1,0,0,0,0,1,0\"/></configuration></c>");
    ColourMatrix matrix = kIdentityColourMatrix;
    matrix[3] = 0.0625f;
    CString xml;
    ASSERT_EQ(BuildReplayVideoDescription(u"obj-{X}-5", matrix, channel, 99, 12, xml), S_OK);
    EXPECT_EQ(xml,
              u"<object id=\"obj-{X}-5\" type=\"video\"><bitmapinfoheader/>"
              u"<params mipmaps=\"0\" deinterlace=\"0\" postproc=\"\" rgbtoyuv=\""
              u"1.000000000e+00,0.000000000e+00,0.000000000e+00,6.250000000e-02,"
              u"0.000000000e+00,1.000000000e+00,0.000000000e+00,0.000000000e+00,"
              u"0.000000000e+00,0.000000000e+00,1.000000000e+00,0.000000000e+00\" "
              u"yuvtorgb=\"1,0,0,0,0,1,0,0,0,0,1,0\"/>"
              u"<event hWnd=\"99\" Msg=\"1052\" wParam=\"12\"/></object>");
}

}  // namespace
