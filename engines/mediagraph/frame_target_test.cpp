// A writer graph whose target is a frame target ("JXForkProc"): its clients on the channel's
// pipe get the program picture, in the format it was composed for, through the in-place effects
// attached to the graph while they are switched on; the graph reports how many clients it has.
#include <atomic>

#include "engines/mediagraph/encoded_output_test_support.h"
#include "engines/mediagraph/frame_client_test_support.h"
#include "engines/mediagraph/frame_server_backend.h"
#include "platform/dshow/transform_in_place.h"

namespace haldor::mediagraph::testing {
namespace {

// Marks every RGB32 frame it is given: its first byte becomes 0xAB.
class MarkingEffect final : public CTransInPlaceFilter {
public:
    MarkingEffect() : CTransInPlaceFilter(u"Marking", nullptr, GUID_NULL, nullptr, true) {}

    HRESULT CheckInputType(const AM_MEDIA_TYPE* type) override {
        return type != nullptr && type->subtype == MEDIASUBTYPE_RGB32 ? S_OK
                                                                      : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT Transform(IMediaSample* sample) override {
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        bytes[0] = 0xAB;
        ++transformed;
        return S_OK;
    }

    std::atomic<int> transformed{0};
};

class FrameTarget : public EncodedOutputTest {
protected:
    void SetUp() override {
        StartPipeCompletionThread();
        EncodedOutputTest::SetUp();
    }

    ComPtr<IJXMediaGraph> FrameGraph(const std::u16string& channel, IUnknown* effect) {
        ComPtr<IJXMediaGraph> graph = NewGraph();
        graph->AttachObject(u"Splitter:Source", 0, program.Get());
        graph->AttachObject(u"EffectUnk:JXFrameRateConv", 0,
                            FrameRateConverter(kThirtyFrames).Get());
        graph->AttachObject(u"EffectUnk:Marking", 0, effect);
        EXPECT_EQ(graph->Build(WriterConfiguration(u"JXForkProc", channel, false).c_str()), S_OK);
        return graph;
    }

    // The client count the graph reported last, once one came.
    static std::optional<LONG_PTR> ClientCount(IJXMediaGraph* graph) {
        ComPtr<IUnknown> writer;
        graph->FindPart(u"FileWriter", 0, writer.GetAddressOf());
        ComPtr<IBaseFilter> filter;
        writer.As(&filter);
        std::optional<GraphEvent> event = NextEvent(graph);
        if (!event || event->code != EC_METER_LEVEL ||
            event->param2 != reinterpret_cast<LONG_PTR>(filter.Get())) {
            return std::nullopt;
        }
        return event->param1;
    }
};

TEST_F(FrameTarget, ClientsGetTheProgramPictureThroughTheEffectsSwitchedOn) {
    ComPtr<MarkingEffect> effect(new MarkingEffect());
    ComPtr<IJXMediaGraph> graph =
        FrameGraph(u"frames-one", static_cast<IBaseFilter*>(effect.Get()));
    // The target serves its pipe once its recording has opened, at the first picture.
    RunAndRecord(graph.Get(), kThirtyFrames, 100);
    FrameClient client;
    ASSERT_TRUE(client.ConnectTo(FrameServerPipeName(u"frames-one")));
    EXPECT_EQ(ClientCount(graph.Get()), 1);

    RunAndRecord(graph.Get(), kThirtyFrames, 300);
    ASSERT_TRUE(client.WaitForFrames(2));
    ReceivedFrame frame = client.Frames().back();
    EXPECT_EQ(frame.width, kProgramWidth);
    EXPECT_EQ(frame.height, kProgramHeight);
    EXPECT_EQ(frame.stride, kProgramWidth * 4);
    EXPECT_EQ(frame.subtype, u"{E436EB7E-524F-11CE-9F53-0020AF0BA770}");
    ASSERT_EQ(frame.bytes.size(), std::size_t{kProgramWidth} * kProgramHeight * 4);
    // The bottom row first: its left quarter is the yellow band, the rest blue; the effect
    // marked the first byte.
    EXPECT_EQ((std::vector<BYTE>(frame.bytes.begin(), frame.bytes.begin() + 3)),
              (std::vector<BYTE>{0xAB, 0xE0, 0xE0}));
    EXPECT_EQ((std::vector<BYTE>(frame.bytes.begin() + 800, frame.bytes.begin() + 803)),
              (std::vector<BYTE>{0xC0, 0x40, 0x10}));

    // Switched off, the effect leaves the pictures as they are.
    EXPECT_EQ(graph->SetInt(u"effect\\Marking\\enable", 0), S_OK);
    // Pictures marked before the switch may still be on their way through the pipe: an
    // unmarked one must come after them. A client slow to read has the pictures offered while
    // its queue is full left out, so pictures keep coming until one has arrived.
    const std::size_t seen = client.Frames().size();
    EXPECT_TRUE(haldor::testing::WaitUntil([&] {
        RunAndRecord(graph.Get(), kThirtyFrames, 100);
        const std::vector<ReceivedFrame> frames = client.Frames();
        return frames.size() > seen && frames.back().bytes[0] == 0x00;
    })) << "no unmarked picture came after the switch";
    // A switch for no effect of the graph changes nothing.
    EXPECT_EQ(graph->SetInt(u"effect\\Other\\enable", 0), S_FALSE);

    client.Disconnect(0);
    EXPECT_EQ(ClientCount(graph.Get()), 0);
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
}

TEST_F(FrameTarget, PicturesNobodyReceivesAreNotProcessedAndAClientGetsProcessedOnesAtOnce) {
    ComPtr<MarkingEffect> effect(new MarkingEffect());
    ComPtr<IJXMediaGraph> graph =
        FrameGraph(u"frames-idle", static_cast<IBaseFilter*>(effect.Get()));
    RunAndRecord(graph.Get(), kThirtyFrames, 300);
    EXPECT_GT(PicturesOffered(graph.Get()), 0);
    EXPECT_EQ(effect->transformed.load(), 0) << "pictures went through the effect unseen";

    FrameClient client;
    ASSERT_TRUE(client.ConnectTo(FrameServerPipeName(u"frames-idle")));
    EXPECT_EQ(ClientCount(graph.Get()), 1);
    RunAndRecord(graph.Get(), kThirtyFrames, 100);
    ASSERT_TRUE(client.WaitForFrames(1));
    // The very first picture the client gets is whole, in the composed format and through the
    // effect, which was told the picture's type with it.
    const ReceivedFrame first = client.Frames().front();
    EXPECT_EQ(first.width, kProgramWidth);
    EXPECT_EQ(first.height, kProgramHeight);
    EXPECT_EQ(first.subtype, u"{E436EB7E-524F-11CE-9F53-0020AF0BA770}");
    ASSERT_EQ(first.bytes.size(), std::size_t{kProgramWidth} * kProgramHeight * 4);
    EXPECT_EQ((std::vector<BYTE>(first.bytes.begin(), first.bytes.begin() + 3)),
              (std::vector<BYTE>{0xAB, 0xE0, 0xE0}));
    EXPECT_GT(effect->transformed.load(), 0);
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
}

TEST_F(FrameTarget, AClientThatDoesNotReadMissesPicturesInsteadOfHoldingThem) {
    ComPtr<IJXMediaGraph> graph = FrameGraph(u"frames-slow", nullptr);
    RunAndRecord(graph.Get(), kThirtyFrames, 100);
    FrameClient slow;
    ASSERT_TRUE(slow.ConnectTo(FrameServerPipeName(u"frames-slow")));
    EXPECT_EQ(ClientCount(graph.Get()), 1);
    slow.PauseReading();
    // A hundred and twenty pictures offered while the client reads none.
    constexpr std::size_t kOffered = 120;
    RunAndRecord(graph.Get(), kThirtyFrames, kOffered * 1000 / 30);
    slow.ResumeReading();
    ASSERT_TRUE(slow.WaitForFrames(1));
    // What waited for it is what a client may have queued, what the system's socket buffers held
    // of the pictures sent before them and the picture the client was reading when it paused;
    // what it reads after comes new. How many pictures the socket buffers hold depends on the
    // system's limits (a few megabytes hold a dozen or more of these), so the test offers many
    // more than that. A server that held pictures for it would give all of them.
    EXPECT_LT(slow.Frames().size(), kOffered / 2);
    RunAndRecord(graph.Get(), kThirtyFrames, 100);
    EXPECT_TRUE(slow.WaitForFrames(static_cast<std::size_t>(kFramesWaitingPerClient) + 1));
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
}

}  // namespace
}  // namespace haldor::mediagraph::testing
