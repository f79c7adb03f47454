// "video" objects as frame sinks: what a graph delivers becomes their picture, placed in scenes
// like any other, and bad deliveries are refused.
#include "engines/render/picture_copy.h"
#include "engines/render/render_description.h"
#include "engines/render/render_test_support.h"
#include "engines/render/video_frame_sink.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/task_mem.h"

namespace haldor::render::testing {
namespace {

constexpr char16_t kVideo[] = u"<object id=\"vid\" type=\"video\"><bitmapinfoheader/></object>";

class VideoFrames : public RenderEngineTest {
protected:
    static ComPtr<IVideoFrameSink> SinkOf(IRenderObject* object) {
        ComPtr<IVideoFrameSink> sink;
        object->QueryInterface(uuidof<IVideoFrameSink>(),
                               reinterpret_cast<void**>(sink.GetAddressOf()));
        return sink;
    }

    // Straight BGRA bytes of one colour, given as ARGB.
    static std::vector<BYTE> Frame(int width, int height, std::uint32_t argb) {
        std::vector<std::uint32_t> words = Solid(width, height, argb);
        const auto* bytes = reinterpret_cast<const BYTE*>(words.data());
        return std::vector<BYTE>(bytes, bytes + words.size() * 4);
    }
};

TEST_F(VideoFrames, OnlyVideoObjectsAnswerTheSink) {
    ComPtr<IRenderObject> video = Create(kVideo);
    ComPtr<IRenderObject> bitmap = CreateBitmap(u"bmp", 2, 2, Solid(2, 2, 0xFF000000));
    EXPECT_TRUE(SinkOf(video.Get()));
    EXPECT_FALSE(SinkOf(bitmap.Get()));
}

TEST_F(VideoFrames, TheLatestFrameIsTheObjectsPictureAndItsNativeSize) {
    ComPtr<IRenderObject> video = Create(kVideo);
    ComPtr<IVideoFrameSink> sink = SinkOf(video.Get());
    EXPECT_FALSE(hooks->Composed(u"vid").has_value());
    ASSERT_EQ(sink->StartStream(4, 2), S_OK);
    std::vector<BYTE> frame = Frame(4, 2, 0xFF00FF00);
    ASSERT_EQ(sink->DeliverFrame(0, frame.data(), static_cast<LONG>(frame.size())), S_OK);
    frame = Frame(4, 2, 0x800000FF);  // half-transparent blue: stored premultiplied
    ASSERT_EQ(sink->DeliverFrame(400000, frame.data(), static_cast<LONG>(frame.size())), S_OK);

    std::optional<Picture> picture = hooks->Composed(u"vid");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 4);
    EXPECT_EQ(picture->height, 2);
    EXPECT_EQ(PixelAt(*picture, 3, 1), 0x80000080u);
    LONG width = 0;
    LONG height = 0;
    EXPECT_EQ(video->GetPair(u"NativeSize", &width, &height), S_OK);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    LONGLONG frames = 0;
    EXPECT_EQ(video->GetInt64(u"stats\\frames", &frames), S_OK);
    EXPECT_EQ(frames, 2);

    // Ending the stream keeps the picture but takes no more frames.
    ASSERT_EQ(sink->EndStream(), S_OK);
    EXPECT_EQ(sink->DeliverFrame(0, frame.data(), static_cast<LONG>(frame.size())), E_UNEXPECTED);
    EXPECT_TRUE(hooks->Composed(u"vid").has_value());
}

TEST_F(VideoFrames, ASceneDrawsTheVideoWithItsPlacementAndAlpha) {
    ComPtr<IRenderObject> video = Create(kVideo);
    ComPtr<IVideoFrameSink> sink = SinkOf(video.Get());
    ASSERT_EQ(sink->StartStream(2, 2), S_OK);
    std::vector<BYTE> frame = Frame(2, 2, 0xFFFF0000);
    ASSERT_EQ(sink->DeliverFrame(0, frame.data(), static_cast<LONG>(frame.size())), S_OK);
    ComPtr<IRenderObject> scene = Create(
        u"<object id=\"scene\" type=\"scene\"><bitmapinfoheader biWidth=\"8\" biHeight=\"4\"/>"
        u"<object id=\"vid\" color=\"2164260863\"><pos x=\"0.5\" y=\"0\" cx=\"0.5\" cy=\"1\"/>"
        u"</object></object>");
    BYTE* block = nullptr;
    ASSERT_EQ(scene->GrabPicture(&block), S_OK);
    std::optional<Picture> picture = hooks->Composed(u"scene");
    CoTaskMemFree(block);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(PixelAt(*picture, 1, 1), 0u);  // left half: nothing drawn
    const std::uint32_t right = PixelAt(*picture, 6, 2);
    EXPECT_NEAR(static_cast<int>(right >> 24), 0x80, 1);           // alpha
    EXPECT_NEAR(static_cast<int>((right >> 16) & 0xFF), 0x80, 1);  // red, premultiplied
}

// Whoever copies a composition learns when the newest frame it shows was due (as its graph says,
// or else when it arrived), through scenes drawn in scenes, so that a recording can tell how long
// pictures took to reach it; a scene without frames of graphs or browsers tells none.
TEST_F(VideoFrames, ACompositionTellsWhenTheNewestFrameItShowsWasDue) {
    haldor::ManualClock clock(1000);
    const auto videoNamed = [&](std::u16string_view id) {
        ComPtr<IRenderObject> video = Create(u"<object id=\"" + std::u16string(id) +
                                             u"\" type=\"video\"><bitmapinfoheader/></object>");
        EXPECT_EQ(SinkOf(video.Get())->StartStream(2, 2), S_OK);
        return video;
    };
    const auto deliver = [&](IRenderObject* video, LONGLONG due) {
        const std::vector<BYTE> frame = Frame(2, 2, 0xFFFF0000);
        EXPECT_EQ(
            SinkOf(video)->DeliverFrameDue(0, due, frame.data(), static_cast<LONG>(frame.size())),
            S_OK);
    };
    const auto newestFrameOf = [](IRenderObject* scene) {
        ComPtr<IRenderPictureCopy> copy;
        EXPECT_EQ(scene->QueryInterface(uuidof<IRenderPictureCopy>(),
                                        reinterpret_cast<void**>(copy.GetAddressOf())),
                  S_OK);
        std::vector<BYTE> pixels(8 * 4 * 4);
        LONG width = 0;
        LONG height = 0;
        LONGLONG newest = -1;
        EXPECT_EQ(copy->CopyPicture(pixels.data(), static_cast<LONGLONG>(pixels.size()), &width,
                                    &height, nullptr, &newest),
                  S_OK);
        return newest;
    };
    ComPtr<IRenderObject> early = videoNamed(u"early");
    ComPtr<IRenderObject> late = videoNamed(u"late");
    deliver(early.Get(), 0);
    haldor::ManualClock::Advance(40);
    deliver(late.Get(), 0);
    haldor::ManualClock::Advance(25);
    ComPtr<IRenderObject> inner = Create(
        u"<object id=\"inner\" type=\"scene\"><bitmapinfoheader biWidth=\"8\" biHeight=\"4\"/>"
        u"<object id=\"late\"><pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\"/></object></object>");
    ComPtr<IRenderObject> program = Create(
        u"<object id=\"program\" type=\"scene\"><bitmapinfoheader biWidth=\"8\" biHeight=\"4\"/>"
        u"<object id=\"early\"><pos x=\"0\" y=\"0\" cx=\"0.5\" cy=\"1\"/></object>"
        u"<object id=\"inner\"><pos x=\"0.5\" y=\"0\" cx=\"0.5\" cy=\"1\"/></object></object>");
    ComPtr<IRenderObject> still = Create(
        u"<object id=\"still\" type=\"scene\"><bitmapinfoheader biWidth=\"8\" biHeight=\"4\"/>"
        u"<object type=\"fillrect\" color=\"4278255360\"><pos x=\"0\" y=\"0\" cx=\"1\" "
        u"cy=\"1\"/></object></object>");
    // 100-ns units: the later frame arrived at 1040 ms (it said no time), through the inner scene.
    EXPECT_EQ(newestFrameOf(program.Get()), 1040LL * 10'000);
    EXPECT_EQ(newestFrameOf(still.Get()), 0);
    // A new frame of the scene drawn first, due 30 ms before it arrives, shows in the next
    // composition (of a scene composed every frame, as one whose statistics are read).
    LONGLONG frames = 0;
    ASSERT_EQ(program->GetInt64(u"stats\\frames", &frames), S_OK);
    haldor::ManualClock::Advance(10);
    deliver(early.Get(), 1045LL * 10'000);
    ASSERT_EQ(engine->RenderFrame(0), S_OK);
    EXPECT_EQ(newestFrameOf(program.Get()), 1045LL * 10'000);
    EXPECT_EQ(newestFrameOf(inner.Get()), 1040LL * 10'000);
}

TEST_F(VideoFrames, BadStreamsAndFramesAreRefused) {
    ComPtr<IRenderObject> video = Create(kVideo);
    ComPtr<IVideoFrameSink> sink = SinkOf(video.Get());
    std::vector<BYTE> frame = Frame(4, 2, 0xFFFFFFFF);
    EXPECT_EQ(sink->DeliverFrame(0, frame.data(), static_cast<LONG>(frame.size())), E_UNEXPECTED);

    struct Size {
        LONG width;
        LONG height;
    };
    for (Size size : {Size{0, 2}, Size{4, -1}, Size{kMaxPictureSide + 1, 2}}) {
        EXPECT_EQ(sink->StartStream(size.width, size.height), E_INVALIDARG)
            << size.width << "x" << size.height;
    }
    ASSERT_EQ(sink->StartStream(4, 2), S_OK);
    EXPECT_EQ(sink->DeliverFrame(0, nullptr, 32), E_POINTER);
    for (LONG count : {0, 31, 33, -32}) {
        EXPECT_EQ(sink->DeliverFrame(0, frame.data(), count), E_INVALIDARG) << count;
    }
    EXPECT_FALSE(hooks->Composed(u"vid").has_value());
}

}  // namespace
}  // namespace haldor::render::testing
