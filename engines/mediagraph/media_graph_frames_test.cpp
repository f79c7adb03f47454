// A running graph's picture under the manual clock: frames go into a render "video" object
// through its frame sink and to the grab effect's callback, one per frame period, only while the
// graph runs.
#include <mutex>

#include "engines/mediagraph/generated_frame_test_support.h"
#include "engines/mediagraph/media_graph_test_support.h"
#include "engines/render/render_engine.h"
#include "engines/render/render_engine_testing.h"
#include "engines/render/video_frame_sink.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"

namespace haldor::mediagraph::testing {
namespace {

using haldor::testing::StepTheWaitsUntil;
using haldor::testing::WaitUntil;

// 32 × 18 pictures, 25 frames a second, red (COLORREF 0x0000FF).
constexpr char kRedClip[] = R"({ "streams": [ { "video": { "width": 32, "height": 18,
    "frameTime": 400000 } } ], "duration": 100000000, "colour": 255 })";
constexpr REFERENCE_TIME kFrameTime = 400000;
constexpr ULONGLONG kRedClipFrameMs = 40;
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000;  // premultiplied BGRA as one word
constexpr char16_t kGrabEffect[] = u"<videostream><effect id=\"JXVideoGrab\" /></videostream>";

struct GrabbedFrame {
    LONGLONG time;
    ULONG width;
    ULONG height;
    std::vector<BYTE> bytes;
};

// Records what the grab effect hands over, from the graph's thread.
class GrabRecorder final : public ComObject<IJXVideoGrabCB> {
public:
    HRESULT OnFrame(LONGLONG sampleTime, ULONG width, ULONG height, const BYTE* bytes,
                    LONG byteCount) override {
        std::lock_guard lock(m_lock);
        m_frames.push_back(
            {sampleTime, width, height, std::vector<BYTE>(bytes, bytes + byteCount)});
        return S_OK;
    }
    std::vector<GrabbedFrame> Frames() {
        std::lock_guard lock(m_lock);
        return m_frames;
    }
    std::size_t Count() { return Frames().size(); }

private:
    std::mutex m_lock;
    std::vector<GrabbedFrame> m_frames;
};

class MediaGraphFrames : public MediaGraphTest {
protected:
    void SetUp() override {
        MediaGraphTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(
            CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                             reinterpret_cast<void**>(engine.GetAddressOf())),
            S_OK);
        ASSERT_EQ(engine->CreateObject(u"<object id=\"vid\" type=\"video\"><bitmapinfoheader/>"
                                       u"</object>",
                                       nullptr, video.GetAddressOf()),
                  S_OK);
    }

    void TearDown() override {
        video.Reset();
        engine.Reset();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(render_testing::LiveObjects().Describe());
        MediaGraphTest::TearDown();
    }

    // A graph playing the clip into the video object, with the grab effect's callback set.
    ComPtr<IJXMediaGraph> GraphIntoVideo(const std::string& clip) {
        return GraphIntoVideoFrom(FileConfiguration(WriteFile("clip.json", clip), kGrabEffect));
    }

    // The same for a graph of any configuration; it must name the grab effect.
    ComPtr<IJXMediaGraph> GraphIntoVideoFrom(const std::u16string& configuration) {
        ComPtr<IJXMediaGraph> graph = NewGraph();
        ComPtr<IVideoFrameSink> sink;
        EXPECT_EQ(video->QueryInterface(uuidof<IVideoFrameSink>(),
                                        reinterpret_cast<void**>(sink.GetAddressOf())),
                  S_OK);
        EXPECT_EQ(graph->AttachObject(u"Render:VMR9Allocator", 0, sink.Get()), S_OK);
        EXPECT_EQ(graph->Build(configuration.c_str()), S_OK);
        ComPtr<IUnknown> part;
        EXPECT_EQ(graph->FindPart(u"Effect:JXVideoGrab", 0, part.GetAddressOf()), S_OK);
        ComPtr<IJXVideoGrab> grab;
        EXPECT_EQ(part->QueryInterface(uuidof<IJXVideoGrab>(),
                                       reinterpret_cast<void**>(grab.GetAddressOf())),
                  S_OK);
        EXPECT_EQ(grab->SetCallback(recorder.Get()), S_OK);
        return graph;
    }

    LONGLONG VideoFrames() {
        LONGLONG frames = -1;
        EXPECT_EQ(video->GetInt64(u"stats\\frames", &frames), S_OK);
        return frames;
    }

    ManualClock clock{1000};
    haldor::testing::Watchdog watchdog;
    ComPtr<IRenderEngine> engine;
    ComPtr<IRenderObject> video;
    ComPtr<GrabRecorder> recorder{new GrabRecorder()};
};

TEST_F(MediaGraphFrames, ARunningGraphGivesTheVideoObjectThePictureOfItsMedia) {
    ComPtr<IJXMediaGraph> graph = GraphIntoVideo(kRedClip);
    LONG width = 0;
    LONG height = 0;
    EXPECT_EQ(video->GetPair(u"NativeSize", &width, &height), E_FAIL);

    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return VideoFrames() == 1; }));
    std::optional<render::Picture> picture =
        render_testing::RenderEngineHooks::Of(engine.Get())->Composed(u"vid");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 32);
    EXPECT_EQ(picture->height, 18);
    EXPECT_EQ(picture->Row(0)[0], kOpaqueRed);
    EXPECT_EQ(picture->Row(17)[31], kOpaqueRed);
    EXPECT_EQ(picture->Row(17)[0], kOpaqueRed) << "a medium's picture has no moving box";
    EXPECT_EQ(video->GetPair(u"NativeSize", &width, &height), S_OK);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 18);

    // One frame per frame period: the clock moves a period at a time while the graph's worker
    // waits.
    const ULONGLONG first = GetTickCount64();
    ASSERT_TRUE(StepTheWaitsUntil([&] { return VideoFrames() == 3; }, kRedClipFrameMs));
    EXPECT_EQ(GetTickCount64() - first, 2 * kRedClipFrameMs);
}

TEST_F(MediaGraphFrames, PausingStopsTheFramesAndRunningAgainGoesOnFromThePausedTime) {
    ComPtr<IJXMediaGraph> graph = GraphIntoVideo(kRedClip);
    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return recorder->Count() == 1; }));
    ASSERT_TRUE(StepTheWaitsUntil([&] { return recorder->Count() == 2; }, kRedClipFrameMs));

    ASSERT_EQ(graph->SetText(u"state\\state", u"paused"), S_OK);
    ManualClock::Advance(5000);
    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    ASSERT_TRUE(StepTheWaitsUntil([&] { return recorder->Count() == 3; }, kRedClipFrameMs));

    // Had the paused graph gone on, its frames would be 5 s later.
    std::vector<GrabbedFrame> frames = recorder->Frames();
    EXPECT_EQ(frames[0].time, 0);
    EXPECT_EQ(frames[1].time, kFrameTime);
    EXPECT_EQ(frames[2].time, 2 * kFrameTime);
    EXPECT_EQ(VideoFrames(), 3);
}

TEST_F(MediaGraphFrames, TheGrabEffectHandsOverRowsOfTheBitCountTheHostAsked) {
    ComPtr<IJXMediaGraph> graph = GraphIntoVideo(kRedClip);
    ComPtr<IUnknown> part;
    ASSERT_EQ(graph->FindPart(u"Effect:JXVideoGrab", 0, part.GetAddressOf()), S_OK);
    ComPtr<IJXEffectSettings> settings;
    ASSERT_EQ(part->QueryInterface(uuidof<IJXEffectSettings>(),
                                   reinterpret_cast<void**>(settings.GetAddressOf())),
              S_OK);
    ASSERT_EQ(settings->SetInt(u"bitmapinfoheader\\biBitCount", 24), S_OK);

    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return recorder->Count() == 1; }));
    GrabbedFrame frame = recorder->Frames()[0];
    EXPECT_EQ(frame.width, 32u);
    EXPECT_EQ(frame.height, 18u);
    ASSERT_EQ(frame.bytes.size(), 32u * 18u * 3u);
    EXPECT_EQ((std::vector<BYTE>(frame.bytes.begin(), frame.bytes.begin() + 6)),
              (std::vector<BYTE>{0, 0, 0xFF, 0, 0, 0xFF}));

    ASSERT_EQ(settings->SetInt(u"bitmapinfoheader\\biBitCount", 32), S_OK);
    ASSERT_TRUE(StepTheWaitsUntil([&] { return recorder->Count() == 2; }, kRedClipFrameMs));
    frame = recorder->Frames()[1];
    ASSERT_EQ(frame.bytes.size(), 32u * 18u * 4u);
    EXPECT_EQ((std::vector<BYTE>(frame.bytes.begin(), frame.bytes.begin() + 4)),
              (std::vector<BYTE>{0, 0, 0xFF, 0xFF}));
}

TEST_F(MediaGraphFrames, StoppingEndsTheStreamAndReleasingLeavesNothingBehind) {
    ComPtr<IJXMediaGraph> graph = GraphIntoVideo(kRedClip);
    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return VideoFrames() == 1; }));
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
    auto hooks = render_testing::RenderEngineHooks::Of(engine.Get());
    ASSERT_TRUE(WaitUntil([&] { return !hooks->Journal().EntriesOf("EndStream").empty(); }));
    // The last frame stays the object's picture.
    EXPECT_EQ(hooks->Composed(u"vid")->Row(0)[0], kOpaqueRed);

    graph->SetText(u"state\\state", u"running");
    ASSERT_TRUE(WaitUntil([&] { return VideoFrames() == 2; }));
    graph.Reset();  // released while running: the fixture checks threads and live objects
}

// A camera's picture is its colour with the test pattern's box, placed by each frame's stream
// time: the box moves while the rest of the picture keeps the camera's colour.
TEST_F(MediaGraphFrames, ACamerasPictureMovesWithTheStreamTime) {
    constexpr COLORREF kCameraColour = 0x804020;
    devices::testing::CatalogueBuilder()
        .Camera(kCamera, u"Webcam")
        .VideoFormat(MEDIASUBTYPE_YUY2, 64, 36, kFrameTime)
        .Install();
    ASSERT_EQ(devices::WithDevice(kCamera,
                                  [](devices::DeviceEntry& device) {
                                      device.testPatternColour = kCameraColour;
                                      return S_OK;
                                  }),
              S_OK);
    ComPtr<IJXMediaGraph> graph =
        GraphIntoVideoFrom(u"<configure><source type=\"live\" videodev=\"" +
                           std::u16string(kCamera) + u"\" />" + kGrabEffect + u"</configure>");
    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    // On to a frame a quarter of the sweep in, where the box is far from where it started.
    ASSERT_TRUE(StepTheWaitsUntil(
        [&] {
            const std::vector<GrabbedFrame> frames = recorder->Frames();
            return !frames.empty() && frames.back().time >= kTestPatternSweep / 4;
        },
        kRedClipFrameMs));
    const std::vector<GrabbedFrame> frames = recorder->Frames();
    const GrabbedFrame& first = frames.front();
    const GrabbedFrame& later = frames.back();
    const PatternBox from = TestPatternBoxAt(64, 36, first.time);
    const PatternBox to = TestPatternBoxAt(64, 36, later.time);
    EXPECT_LE(to.right - to.left, to.left - from.left) << "the box moved by more than its width";
    EXPECT_EQ(PixelsOffPattern(first.bytes, 64, 36, kCameraColour, from), 0u);
    EXPECT_EQ(PixelsOffPattern(later.bytes, 64, 36, kCameraColour, to), 0u);
    // The video object shows the newest frame: the camera's colour in the centre.
    std::optional<render::Picture> picture =
        render_testing::RenderEngineHooks::Of(engine.Get())->Composed(u"vid");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->Row(18)[32], 0xFF204080u);
    graph->SetText(u"state\\state", u"stopped");
}

}  // namespace
}  // namespace haldor::mediagraph::testing
