// The encoder part an output's start builds, seen from the engines: what the render engine, the
// media-graph engine and the host-created filters were asked to make.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/engine_messages_test_support.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "platform/text/convert.h"

namespace {

using haldor::testing::EngineMessagesTest;

constexpr LONG kSequence = 7;
const HWND kDialogWindow = reinterpret_cast<HWND>(std::intptr_t{4660});

class EncoderGraphTest : public EngineMessagesTest {
protected:
    void SetUp() override {
        EngineMessagesTest::SetUp();
        dialog.m_settings.m_outputWidth = 1280;
        dialog.m_settings.m_outputHeight = 720;
        // Only written into the engines' event settings: nothing is posted while the tests run.
        dialog.m_hWnd = kDialogWindow;
        media_graph_testing::FilterJournal().Clear();
    }

    // An output record as the manager hands it over: its channel read, its share id and
    // sequence number set.
    static OutputEntry Entry(const std::u16string& video, const std::u16string& shareId = u"") {
        const std::u16string xml = u"<channel name=\"out\"><configuration ctxshareid=\"" + shareId +
                                   u"\"><video " + video + u" /></configuration></channel>";
        OutputEntry entry;
        EXPECT_EQ(ReadChannelDescription(xml.c_str(), entry.channel).hr, S_OK);
        entry.channelName = entry.channel.name;
        entry.ctxshareid = entry.channel.shareId;
        entry.writer.sequenceNumber = kSequence;
        return entry;
    }

    void TearDown() override {
        dialog.m_hWnd = nullptr;
        EngineMessagesTest::TearDown();
    }

    // What the host-created filters of one kind were told, "operation name=value" in order.
    static std::vector<std::string> FilterCalls(const std::string& filter) {
        std::vector<std::string> calls;
        for (const JournalEntry& entry : media_graph_testing::FilterJournal().Entries()) {
            if (entry.object == filter) {
                calls.push_back(entry.operation + " " + entry.arguments);
            }
        }
        return calls;
    }
};

TEST_F(EncoderGraphTest, WithoutShareIdOrHardwareCodecTheWriterReadsTheComposition) {
    OutputEntry entry = Entry(u"");
    ASSERT_EQ(dialog.BuildEncoderGraph(entry), S_OK);
    ASSERT_TRUE(entry.composition);
    EXPECT_EQ(entry.composition->sourceId, u"workspace_wm-0");
    EXPECT_EQ(entry.composition->sourceKind, kOutputSourceView);
    EXPECT_EQ(entry.ownerSequence, kSequence);
    ASSERT_TRUE(entry.composition->m_sceneObject);
    EXPECT_EQ(entry.writerSource.Get(),
              static_cast<IUnknown*>(entry.composition->m_sceneObject.Get()));
    EXPECT_EQ(entry.colourMatrix, entry.composition->colourMatrix);
    EXPECT_FALSE(entry.encoderGraph);
    EXPECT_FALSE(entry.videoEncoderObject);
    EXPECT_FALSE(entry.frameRateConverter);
    EXPECT_FALSE(entry.hwEncoderObject);
    EXPECT_EQ(entry.encoderGraphBuilt, 0);
    EXPECT_TRUE(media_graph_testing::FilterJournal().Entries().empty());
}

TEST_F(EncoderGraphTest, AHalfGivenSizeIsTheDialogsOutputSize) {
    OutputEntry entry = Entry(u"width=\"1920\" height=\"0\"");
    ASSERT_EQ(dialog.BuildEncoderGraph(entry), S_OK);
    EXPECT_EQ(entry.composition->width, 1280);
    EXPECT_EQ(entry.composition->height, 720);
}

TEST_F(EncoderGraphTest, AFrameTimeGivesAConverterSetInItsInterfacesOrder) {
    OutputEntry entry = Entry(
        u"frametime=\"333333\" frametimemode=\"2\" "
        u"frametimemodereset=\"50000000\" frametimemaxinsertframes=\"3\"");
    ASSERT_EQ(dialog.BuildEncoderGraph(entry), S_OK);
    ASSERT_TRUE(entry.frameRateConverter);
    EXPECT_EQ(
        FilterCalls("JXFrameRateConv"),
        (std::vector<std::string>{"SetInt enabled=1", "SetInt64 frametime=333333",
                                  "SetInt frametimemode=2", "SetInt64 frametimemodereset=50000000",
                                  "SetInt eventcode=32771", "SetInt frametimemaxinsertframes=3"}));
    // Without a share id the writer graph attaches the converter itself.
    EXPECT_FALSE(entry.encoderGraph);
}

TEST_F(EncoderGraphTest, ASharedEncoderIsASoftwareGraphOfTheCompositionConverterAndEncoder) {
    dialog.m_settings.m_streamGraphControl = u"<graphcontrol denyall=\"1\" />";
    OutputEntry entry = Entry(
        u"frametime=\"400000\" bitrate=\"2500000\" keyfrrate=\"2\" "
        u"codec=\"libx264ext&amp;ex:preset:veryfast&amp;"
        u"time_base:100/2500\"",
        u"grp");
    ASSERT_EQ(dialog.BuildEncoderGraph(entry), S_OK);
    ASSERT_TRUE(entry.encoderGraph);
    EXPECT_EQ(entry.writerSource.Get(), static_cast<IUnknown*>(entry.encoderGraph.Get()));
    EXPECT_EQ(entry.encoderGraphBuilt, 1);
    EXPECT_EQ(FilterCalls("VideoEncoder"),
              (std::vector<std::string>{
                  "Configure codec=libx264ext",
                  "Configure parameters=ctx:b:2500000&ctx:g:2&preset:veryfast&ctx:time_base:"
                  "100/2500"}));
    EXPECT_EQ(Calls(entry.encoderGraph.Get(), "AttachObject"),
              (std::vector<std::string>{"Splitter:Source", "EffectUnk:JXFrameRateConv",
                                        "EffectUnk:VideoEncoder"}));
    ComPtr<IUnknown> source;
    ASSERT_EQ(entry.encoderGraph->FindObject(u"Splitter:Source", 0, source.GetAddressOf()), S_OK);
    EXPECT_EQ(source.Get(), static_cast<IUnknown*>(entry.composition->m_sceneObject.Get()));
    EXPECT_EQ(Calls(entry.encoderGraph.Get(), "Build"),
              (std::vector<std::string>{
                  "<configure><graphcontrol denyall=\"1\"/><source type=\"graphsplitter\"/>"
                  "<target type=\"graphsplitter\"/><videostream native=\"0\" nodec=\"1\">"
                  "<params copysample=\"1\" nonblocking=\"1\" srcbuffers=\"8\"/>"
                  "<effect id=\"JXFrameRateConv\"/><effect id=\"VideoEncoder\"/></videostream>"
                  "<audiostream native=\"1\"><params copysample=\"1\"/></audiostream>"
                  "<params><event window=\"4660\" message=\"1043\" instdata=\"7\"/></params>"
                  "<videocompressor><params/></videocompressor>"
                  "<audiocompressor><params/></audiocompressor></configure>"}));
    // The encoder graph is set running by the manager, never here.
    EXPECT_TRUE(StateChanges(entry.encoderGraph.Get()).empty());
}

TEST_F(EncoderGraphTest, WithoutAFrameTimeOnlyTheEncoderIsAnEffect) {
    OutputEntry entry = Entry(u"frametime=\"0\"", u"grp");
    ASSERT_EQ(dialog.BuildEncoderGraph(entry), S_OK);
    EXPECT_FALSE(entry.frameRateConverter);
    EXPECT_EQ(Calls(entry.encoderGraph.Get(), "AttachObject"),
              (std::vector<std::string>{"Splitter:Source", "EffectUnk:JXFrameRateConv (detached)",
                                        "EffectUnk:VideoEncoder"}));
    const std::vector<std::string> builds = Calls(entry.encoderGraph.Get(), "Build");
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].find("JXFrameRateConv"), std::string::npos);
    EXPECT_NE(builds[0].find("<effect id=\"VideoEncoder\"/></videostream>"), std::string::npos);
}

// A hardware codec is the render engine's encoder: no converter and no software graph, even
// for a shared encoder, and the pixel format is the encoder's own.
TEST_F(EncoderGraphTest, AHardwareCodecIsTheRenderEnginesEncodeObject) {
    OutputEntry entry = Entry(
        u"hwcodec=\"h264_hw\" frametime=\"333333\" "
        u"biCompression=\"842094158\" biBitCount=\"12\" "
        u"rgbtoyuv=\"1,2,3,4,5,6,7,8,9,10,11,12\"",
        u"grp");
    ASSERT_EQ(dialog.BuildEncoderGraph(entry), S_OK);
    EXPECT_EQ(entry.hwcodec, u"h264_hw");
    EXPECT_FALSE(entry.frameRateConverter);
    EXPECT_FALSE(entry.videoEncoderObject);
    EXPECT_FALSE(entry.encoderGraph);
    EXPECT_EQ(entry.encoderGraphBuilt, 0);
    EXPECT_TRUE(media_graph_testing::FilterJournal().Entries().empty());
    EXPECT_EQ(entry.composition->biCompression, 0u);
    EXPECT_EQ(entry.composition->biBitCount, 0u);
    EXPECT_EQ(entry.composition->colourMatrix, kDefaultColourMatrix);
    // The encoder converts with the channel's matrix.
    EXPECT_EQ(entry.colourMatrix, (ColourMatrix{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    ASSERT_TRUE(entry.hwEncoderObject);
    EXPECT_EQ(entry.writerSource.Get(), static_cast<IUnknown*>(entry.hwEncoderObject.Get()));
    const std::vector<JournalEntry> created = hooks->Journal().EntriesOf("CreateObject");
    ASSERT_FALSE(created.empty());
    const std::u16string id = Utf8ToUtf16(created.back().object);
    EXPECT_EQ(id.rfind(u"workspace_wm_enc-{", 0), 0u);
    const auto value = [&](const WCHAR* path) { return hooks->Value(id, path).value_or(u"?"); };
    EXPECT_EQ(value(u"type"), u"encode");
    EXPECT_EQ(value(u"data\\filename"), u"h264_hw");
    // It encodes the composition's scene object, which the engine holds under that id.
    const std::u16string compositionId(entry.composition->Id().GetString());
    EXPECT_EQ(value(u"data\\value"), compositionId);
    EXPECT_TRUE(hooks->Description(compositionId).has_value());
    EXPECT_EQ(value(u"params\\sceneftime"), u"333333");
    EXPECT_EQ(value(u"event\\hWnd"), u"4660");
    EXPECT_EQ(value(u"event\\Msg"), u"1043");
    EXPECT_EQ(value(u"event\\lParam"), u"7");
}

TEST_F(EncoderGraphTest, AFailingStepReturnsItsResult) {
    struct Case {
        const char* what;
        std::u16string video;
        std::u16string shareId;
        std::function<void()> script;
        HRESULT expected;
    };
    constexpr HRESULT kBuildFailure = static_cast<HRESULT>(0x80040217);
    const Case cases[] = {
        {"graph build", u"", u"grp",
         [] {
             media_graph_testing::FailGraphOperation(CLSID_JXMediaGraph, "Build", kBuildFailure);
         },
         kBuildFailure},
        // The encoder takes no codec without a name.
        {"codec name", u"codec=\"&amp;ex:preset:fast\"", u"grp", [] {}, E_INVALIDARG},
        {"hardware encoder", u"hwcodec=\"h264_hw\"", u"",
         [this] { hooks->Failures().Add("CreateObject", E_OUTOFMEMORY, 1, "encode"); },
         E_OUTOFMEMORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script();
        OutputEntry entry = Entry(c.video, c.shareId);
        EXPECT_EQ(dialog.BuildEncoderGraph(entry), c.expected);
        EXPECT_FALSE(entry.writerSource);
        EXPECT_EQ(entry.encoderGraphBuilt, 0);
    }
}

// The reader refuses a negative view; a record that still has one makes nothing.
TEST_F(EncoderGraphTest, ANegativeViewIsRefusedBeforeAnythingIsMade) {
    OutputEntry entry = Entry(u"", u"grp");
    entry.channel.picture = ChannelPictureSource{ChannelPictureSource::Kind::kView, u"-2", -2};
    const std::size_t engineCalls = hooks->Journal().Size();
    EXPECT_EQ(dialog.BuildEncoderGraph(entry), E_INVALIDARG);
    EXPECT_FALSE(entry.composition);
    EXPECT_FALSE(entry.writerSource);
    EXPECT_EQ(hooks->Journal().Size(), engineCalls);
    EXPECT_TRUE(media_graph_testing::FilterJournal().Entries().empty());
}

}  // namespace
