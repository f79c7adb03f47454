#include "outputs/encoder_descriptions.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "common/xml/xml_parser2.h"

namespace {

const HWND kEventWindow = reinterpret_cast<HWND>(std::intptr_t{0x1234});
const EncoderEventTarget kEvents{kEventWindow, 17};

TEST(EncoderGraphConfiguration, TemplateLaysOutTheGraphAndItsEffects) {
    const CString graphControl = u"<graphcontrol denyall=\"1\" />\n";
    EXPECT_EQ(EncoderGraphConfigurationTemplate(graphControl, true),
              u"<configure>\n<graphcontrol denyall=\"1\" />\n"
              u"\t<source type=\"graphsplitter\" />\n"
              u"\t<target type=\"graphsplitter\" />\n"
              u"\t<videostream native=\"0\" nodec=\"1\">\n"
              u"\t\t<params copysample=\"1\" nonblocking=\"1\" srcbuffers=\"8\" />\n"
              u"<effect id=\"JXFrameRateConv\" />\n"
              u"<effect id=\"VideoEncoder\" />\n"
              u"\t</videostream>\n"
              u"\t<audiostream native=\"1\">\n"
              u"\t\t<params copysample=\"1\" />\n"
              u"\t</audiostream>\n"
              u"\t<params><event /></params>\n"
              u"\t<videocompressor><params /></videocompressor>\n"
              u"\t<audiocompressor><params /></audiocompressor>\n"
              u"</configure>");
    EXPECT_EQ(EncoderGraphConfigurationTemplate(u"", false),
              u"<configure>\n"
              u"\t<source type=\"graphsplitter\" />\n"
              u"\t<target type=\"graphsplitter\" />\n"
              u"\t<videostream native=\"0\" nodec=\"1\">\n"
              u"\t\t<params copysample=\"1\" nonblocking=\"1\" srcbuffers=\"8\" />\n"
              u"<effect id=\"VideoEncoder\" />\n"
              u"\t</videostream>\n"
              u"\t<audiostream native=\"1\">\n"
              u"\t\t<params copysample=\"1\" />\n"
              u"\t</audiostream>\n"
              u"\t<params><event /></params>\n"
              u"\t<videocompressor><params /></videocompressor>\n"
              u"\t<audiocompressor><params /></audiocompressor>\n"
              u"</configure>");
}

TEST(EncoderGraphConfiguration, EventsGoToTheDialogWithTheOwnersSequence) {
    CString configuration;
    ASSERT_EQ(
        EncoderGraphConfiguration(u"<graphcontrol denyall=\"1\" />", false, kEvents, configuration),
        S_OK);
    CJXXMLParser2 read;
    ASSERT_EQ(read.LoadXml(configuration), S_OK);
    EXPECT_EQ(read.GetValueString(u"params\\event\\window", nullptr), u"4660");
    EXPECT_EQ(read.GetValueString(u"params\\event\\message", nullptr), u"1043");
    EXPECT_EQ(read.GetValueString(u"params\\event\\instdata", nullptr), u"17");
    // The stream's own params element is not the one the events are set on.
    EXPECT_EQ(read.GetValueString(u"videostream\\params\\window", u"none"), u"none");
    EXPECT_EQ(read.GetValueString(u"graphcontrol\\denyall", nullptr), u"1");
}

TEST(EncoderGraphConfiguration, AGraphControlTextThatIsNoXmlFails) {
    CString configuration = u"unchanged";
    EXPECT_TRUE(FAILED(EncoderGraphConfiguration(u"<graphcontrol", true, kEvents, configuration)));
    EXPECT_EQ(configuration, u"unchanged");
}

HardwareEncoderRequest Request() {
    HardwareEncoderRequest request;
    request.objectId = u"workspace_wm_enc-{A}-3";
    request.compositionId = u"workspace-resize-{B}-2";
    request.colourMatrix = ColourMatrix{0.5f, -0.25f, 1, 0, 0, 1, 0, 0.0625f, 0, 0, 1, 2};
    request.hwcodec = u"h264_hw";
    return request;
}

TEST(HardwareEncoderDescription, NamesTheCompositionCodecMatrixAndEvents) {
    HardwareEncoderRequest request = Request();
    request.frameTime = 333333;
    CString description;
    ASSERT_EQ(HardwareEncoderDescription(request, kEvents, description), S_OK);
    CJXXMLParser2 read;
    ASSERT_EQ(read.LoadXml(description), S_OK);
    EXPECT_EQ(read.GetValueString(u"id", nullptr), u"workspace_wm_enc-{A}-3");
    EXPECT_EQ(read.GetValueString(u"type", nullptr), u"encode");
    EXPECT_EQ(read.CountElements(u"bitmapinfoheader"), 1u);
    EXPECT_EQ(read.GetValueString(u"data\\filename", nullptr), u"h264_hw");
    EXPECT_EQ(read.GetValueString(u"data\\value", nullptr), u"workspace-resize-{B}-2");
    EXPECT_EQ(read.GetValueString(u"params\\rgbtoyuv", nullptr),
              u"5.000000000e-01,-2.500000000e-01,1.000000000e+00,0.000000000e+00,"
              u"0.000000000e+00,1.000000000e+00,0.000000000e+00,6.250000000e-02,"
              u"0.000000000e+00,0.000000000e+00,1.000000000e+00,2.000000000e+00");
    EXPECT_EQ(read.GetValueString(u"params\\sceneftime", nullptr), u"333333");
    EXPECT_EQ(read.GetValueString(u"event\\hWnd", nullptr), u"4660");
    EXPECT_EQ(read.GetValueString(u"event\\Msg", nullptr), u"1043");
    EXPECT_EQ(read.GetValueString(u"event\\lParam", nullptr), u"17");
}

TEST(HardwareEncoderDescription, WithoutAFrameTimeTheSceneRateIsKept) {
    CString description;
    ASSERT_EQ(HardwareEncoderDescription(Request(), kEvents, description), S_OK);
    CJXXMLParser2 read;
    ASSERT_EQ(read.LoadXml(description), S_OK);
    EXPECT_EQ(read.GetValueString(u"params\\sceneftime", u"absent"), u"absent");
}

// The codec name is the channel's text: it stays one value, whatever characters it holds.
TEST(HardwareEncoderDescription, TheCodecNameCannotChangeTheDescription) {
    HardwareEncoderRequest request = Request();
    request.hwcodec = u"x\" value=\"other\"/><object id=\"evil\" type=\"encode";
    CString description;
    ASSERT_EQ(HardwareEncoderDescription(request, kEvents, description), S_OK);
    CJXXMLParser2 read;
    ASSERT_EQ(read.LoadXml(description), S_OK);
    EXPECT_EQ(read.GetValueString(u"data\\filename", nullptr), request.hwcodec);
    EXPECT_EQ(read.GetValueString(u"data\\value", nullptr), u"workspace-resize-{B}-2");
    EXPECT_EQ(read.CountElements(u"object"), 0u);
}

}  // namespace
