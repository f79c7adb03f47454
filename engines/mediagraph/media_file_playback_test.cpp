// A media file's graph plays the file's own pictures: decoded on the graph's threads, delivered
// into the frame sink in presentation-time order as the graph's clock (the manual clock here)
// reaches them, seeking when the host moves the position, and ending with the file.
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engines/engine_support/media_clip_test_support.h"
#include "engines/mediagraph/media_file_decoder.h"
#include "engines/mediagraph/media_file_decoder_testing.h"
#include "engines/mediagraph/media_file_probe_test_support.h"
#include "engines/mediagraph/media_graph_test_support.h"
#include "engines/mediagraph/video_frame_output.h"
#include "engines/render/video_frame_sink.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph::testing {
namespace {

using haldor::testing::StepTheWaitsUntil;

enum class Colour { Red, Green, Blue, Other };

Colour ColourOf(const BYTE* bgra) {
    const int b = bgra[0], g = bgra[1], r = bgra[2];
    if (r > 180 && g < 80 && b < 80) {
        return Colour::Red;
    }
    if (g > 100 && r < 80 && b < 80) {
        return Colour::Green;
    }
    if (b > 180 && r < 80 && g < 80) {
        return Colour::Blue;
    }
    return Colour::Other;
}

// What the clip shows at a time: red in its first second, green in its second, blue after.
Colour ColourAt(LONGLONG time) {
    return time < 10000000 ? Colour::Red : time < 20000000 ? Colour::Green : Colour::Blue;
}

struct SunkFrame {
    LONGLONG time;
    LONG width;
    LONG height;
    Colour centre;
};

// Records the frames a graph delivers, from the graph's thread.
std::ostream& operator<<(std::ostream& out, const SunkFrame& frame) {
    return out << frame.time << ":" << static_cast<int>(frame.centre);
}

class FrameRecorder final : public ComObject<IVideoFrameSink> {
public:
    HRESULT StartStream(LONG width, LONG height) override {
        std::lock_guard lock(m_lock);
        m_width = width;
        m_height = height;
        return S_OK;
    }
    HRESULT DeliverFrame(LONGLONG time, const BYTE* pixels, LONG byteCount) override {
        std::lock_guard lock(m_lock);
        if (byteCount != m_width * m_height * 4) {
            return E_INVALIDARG;
        }
        const std::size_t centre =
            (static_cast<std::size_t>(m_height / 2) * m_width + m_width / 2) * 4;
        m_frames.push_back({time, m_width, m_height, ColourOf(pixels + centre)});
        return S_OK;
    }
    HRESULT EndStream() override { return S_OK; }
    HRESULT DeliverFrameDue(LONGLONG time, LONGLONG /*due*/, const BYTE* pixels,
                            LONG byteCount) override {
        return DeliverFrame(time, pixels, byteCount);
    }

    std::vector<SunkFrame> Frames() {
        std::lock_guard lock(m_lock);
        return m_frames;
    }
    bool Saw(Colour colour, LONGLONG from = 0) {
        for (const SunkFrame& frame : Frames()) {
            if (frame.time >= from && frame.centre == colour) {
                return true;
            }
        }
        return false;
    }
    void Clear() {
        std::lock_guard lock(m_lock);
        m_frames.clear();
    }

private:
    std::mutex m_lock;
    LONG m_width = 0;
    LONG m_height = 0;
    std::vector<SunkFrame> m_frames;
};

class MediaFilePlayback : public MediaGraphTest {
protected:
    // Red, green and blue for a second each, 64 × 36 at 10 frames a second, in the container
    // the name's extension says.
    std::u16string MakeColourClip(const std::string& name, std::vector<std::string> codec) {
        std::vector<std::string> arguments = ColourSequence({"red", "green", "blue"}, "64x36", 1);
        arguments.insert(arguments.end(), codec.begin(), codec.end());
        const std::string path = (folder.path() / name).string();
        const ClipResult clip = MakeClip(arguments, path);
        EXPECT_TRUE(clip.made) << clip.output;
        return Utf8ToUtf16(path);
    }

    ComPtr<IJXMediaGraph> PlayingGraph(const std::u16string& path) {
        ComPtr<IJXMediaGraph> graph = NewGraph();
        EXPECT_EQ(graph->AttachObject(u"Render:VMR9Allocator", 0, recorder.Get()), S_OK);
        EXPECT_EQ(graph->Build(FileConfiguration(path).c_str()), S_OK);
        EXPECT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
        return graph;
    }

    // Steps the clock until the graph tells its file has ended.
    bool StepUntilComplete(IJXMediaGraph& graph) {
        LONG code = 0;
        LONG_PTR param1 = 0, param2 = 0;
        return StepTheWaitsUntil(
            [&] {
                return graph.GetNextEvent(&code, &param1, &param2, 0) == S_OK &&
                       code == EC_COMPLETE;
            },
            kStepMs);
    }

    static constexpr ULONGLONG kStepMs = 100;  // the clip's frame period
    ManualClock clock{1000};
    haldor::testing::Watchdog watchdog;
    ComPtr<FrameRecorder> recorder{new FrameRecorder()};
};

// Every delivered picture is the one its time shows in the file, and the times only grow.
void ExpectPicturesInTimeOrder(const std::vector<SunkFrame>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].centre, ColourAt(frames[i].time)) << "frame at " << frames[i].time;
        EXPECT_EQ(frames[i].width, 64);
        EXPECT_EQ(frames[i].height, 36);
        if (i > 0) {
            EXPECT_GT(frames[i].time, frames[i - 1].time);
        }
    }
}

TEST_F(MediaFilePlayback, PlaysTheFilesPicturesInTimeOrderForEachContainer) {
    struct Case {
        const char* name;
        std::vector<std::string> codec;
    };
    const Case cases[] = {
        {"clip.mp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}},
        {"clip.webm", {"-c:v", "libvpx-vp9"}},
        {"clip.mkv", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}},
        {"clip.gif", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->Clear();
        ComPtr<IJXMediaGraph> graph = PlayingGraph(MakeColourClip(c.name, c.codec));
        ASSERT_TRUE(StepTheWaitsUntil([&] { return recorder->Saw(Colour::Blue); }, kStepMs))
            << ::testing::PrintToString(recorder->Frames());
        const std::vector<SunkFrame> frames = recorder->Frames();
        ExpectPicturesInTimeOrder(frames);
        EXPECT_TRUE(recorder->Saw(Colour::Red));
        EXPECT_TRUE(recorder->Saw(Colour::Green));
        // Nothing shows before its time: the clock had reached every picture delivered.
        LONGLONG position = 0;
        ASSERT_EQ(graph->GetInt64(u"stats\\graphtime", &position), S_OK);
        EXPECT_LE(frames.back().time, position);
    }
}

TEST_F(MediaFilePlayback, MovingThePositionSeeksAndTheEndCompletes) {
    ComPtr<IJXMediaGraph> graph =
        PlayingGraph(MakeColourClip("clip.mp4", {"-c:v", "libx264", "-g", "5"}));
    ASSERT_TRUE(StepTheWaitsUntil([&] { return recorder->Saw(Colour::Green); }, kStepMs));

    // Ahead past the green second: blue without the pictures between.
    ASSERT_EQ(graph->SetInt64(u"stats\\graphtime", 25000000), S_OK);
    recorder->Clear();
    ASSERT_TRUE(StepTheWaitsUntil([&] { return recorder->Saw(Colour::Blue); }, kStepMs));
    for (const SunkFrame& frame : recorder->Frames()) {
        EXPECT_GE(frame.time, 20000000) << "a picture from before the seek";
    }

    // Back to the start, as a looping source does at its end.
    ASSERT_EQ(graph->SetInt64(u"stats\\graphtime", 0), S_OK);
    recorder->Clear();
    ASSERT_TRUE(StepTheWaitsUntil([&] { return recorder->Saw(Colour::Red); }, kStepMs));
    ExpectPicturesInTimeOrder(recorder->Frames());
    EXPECT_LT(recorder->Frames().front().time, 10000000);

    // The file's own length ends it.
    LONGLONG duration = 0;
    ASSERT_EQ(graph->GetDuration(&duration), S_OK);
    EXPECT_NEAR(static_cast<double>(duration), 30000000.0, 1000000.0);
    ASSERT_TRUE(StepUntilComplete(*graph));
    EXPECT_EQ(recorder->Frames().back().centre, Colour::Blue);

    // A looping source goes back to the start once the file has ended: it plays again.
    ASSERT_EQ(graph->SetInt64(u"stats\\graphtime", 0), S_OK);
    recorder->Clear();
    ASSERT_TRUE(StepTheWaitsUntil([&] { return recorder->Saw(Colour::Green); }, kStepMs));
    EXPECT_EQ(recorder->Frames().front().centre, Colour::Red);
}

// A paused file shows the picture of its position, as a clip restored where it stood does: the
// middle, and the end of a clip that had played to its end (its last picture, not nothing).
TEST_F(MediaFilePlayback, APausedFileShowsThePictureOfItsPosition) {
    const std::u16string path = MakeColourClip("clip.mp4", {"-c:v", "libx264", "-g", "5"});
    struct Case {
        const char* where;
        LONGLONG position;
        Colour shows;
    };
    const Case cases[] = {
        {"the middle", 15000000, Colour::Green},
        {"the end", 30000000, Colour::Blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        recorder->Clear();
        ComPtr<IJXMediaGraph> graph = NewGraph();
        ASSERT_EQ(graph->AttachObject(u"Render:VMR9Allocator", 0, recorder.Get()), S_OK);
        ASSERT_EQ(graph->Build(FileConfiguration(path).c_str()), S_OK);
        ASSERT_EQ(graph->SetInt64(u"stats\\graphtime", c.position), S_OK);
        ASSERT_EQ(graph->SetText(u"state\\state", u"paused"), S_OK);
        ASSERT_TRUE(StepTheWaitsUntil([&] { return !recorder->Frames().empty(); }, kStepMs));
        EXPECT_EQ(recorder->Frames().back().centre, c.shows)
            << ::testing::PrintToString(recorder->Frames());
        // Paused, it stays there: the clock runs on and nothing else comes.
        const std::size_t shown = recorder->Frames().size();
        for (int step = 0; step < 5; ++step) {
            clock.Advance(kStepMs);
        }
        EXPECT_EQ(recorder->Frames().size(), shown);
    }
}

// Every media file decoder's thread stops before it decodes a picture past the first
// `letThrough`, until released or the holder goes: a decoder as late as on a loaded machine.
// The gate's state outlives every decoder, so a thread still passing it never meets a freed one.
class HeldDecoders {
public:
    explicit HeldDecoders(int letThrough) {
        {
            std::lock_guard lock(State().lock);
            State().letThrough = letThrough;
            State().holding = false;
            State().open = false;
        }
        media_file_decoder_testing::SetBeforeDecodeHook(&Pass);
    }
    ~HeldDecoders() {
        Release();
        media_file_decoder_testing::SetBeforeDecodeHook(nullptr);
    }
    HeldDecoders(const HeldDecoders&) = delete;
    HeldDecoders& operator=(const HeldDecoders&) = delete;

    // Until a decoder has handed on the pictures let through and waits at the gate.
    void WaitUntilHolding() {
        std::unique_lock lock(State().lock);
        State().changed.wait(lock, [] { return State().holding; });
    }
    void Release() {
        std::lock_guard lock(State().lock);
        State().open = true;
        State().changed.notify_all();
    }

private:
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        int letThrough = 0;
        bool holding = false;
        bool open = true;
    };
    static Gate& State() {
        static Gate gate;
        return gate;
    }
    static void Pass() {
        std::unique_lock lock(State().lock);
        if (State().letThrough > 0) {
            --State().letThrough;
            return;
        }
        State().holding = true;
        State().changed.notify_all();
        State().changed.wait(lock, [] { return State().open; });
    }
};

// A file's output alone, asked by the test as a graph's worker asks it on each tick. Each test's
// output outlives its held decoders, so the decoder's thread is let go before it is joined.
class LateDecoderOutput : public MediaFilePlayback {
protected:
    void SetUp() override {
        MediaFilePlayback::SetUp();
        source.allocator = static_cast<IVideoFrameSink*>(recorder.Get());
        source.mediaFile = MakeColourClip("clip.mp4", {"-c:v", "libx264", "-g", "5"});
        source.build = 1;
    }

    static constexpr LONGLONG kPosition = 15000000;  // green
    static constexpr int kDecodedBeforeHeld = 3;     // red, of 0 to 0.2 s
    FrameSource source;
};

// A paused file whose decoder lags shows nothing until its position's picture is decoded, and
// then that one: never an earlier picture the decoder happened to have when a tick gave up
// waiting for it, which it would then keep.
TEST_F(LateDecoderOutput, APausedFileShowsOnlyThePictureOfItsPosition) {
    VideoFrameOutput output;
    HeldDecoders held(kDecodedBeforeHeld);
    output.ShowPaused(source, kPosition);  // opens the decoder
    held.WaitUntilHolding();
    EXPECT_FALSE(output.ShowPaused(source, kPosition));
    EXPECT_TRUE(recorder->Frames().empty()) << ::testing::PrintToString(recorder->Frames());

    held.Release();
    bool shown = false;
    for (int tick = 0; tick < 100 && !shown; ++tick) {
        shown = output.ShowPaused(source, kPosition);
    }
    ASSERT_TRUE(shown);
    ASSERT_EQ(recorder->Frames().size(), 1u) << ::testing::PrintToString(recorder->Frames());
    EXPECT_EQ(recorder->Frames()[0].time, kPosition);
    EXPECT_EQ(recorder->Frames()[0].centre, Colour::Green);
    // Asked again, it is there already.
    EXPECT_TRUE(output.ShowPaused(source, kPosition));
    EXPECT_EQ(recorder->Frames().size(), 1u);
}

// A running file shows the newest picture it has when the decoder lags, and its position's own
// once decoded: late pictures keep the output moving.
TEST_F(LateDecoderOutput, ARunningFileShowsALatePictureUntilItsOwnIsDecoded) {
    VideoFrameOutput output;
    HeldDecoders held(kDecodedBeforeHeld);
    output.Push(source, 0);  // opens the decoder
    held.WaitUntilHolding();
    output.Push(source, kPosition);
    ASSERT_FALSE(recorder->Frames().empty());
    EXPECT_EQ(recorder->Frames().back().time, (kDecodedBeforeHeld - 1) * 1000000);
    EXPECT_EQ(recorder->Frames().back().centre, Colour::Red);

    held.Release();
    for (int tick = 0; tick < 100 && recorder->Frames().back().time != kPosition; ++tick) {
        output.Push(source, kPosition);
    }
    EXPECT_EQ(recorder->Frames().back().time, kPosition);
    EXPECT_EQ(recorder->Frames().back().centre, Colour::Green);
}

// Damaged files play what can be decoded and never bring the graph down; one whose pictures
// cannot be decoded at all shows nothing.
// A picture as wide or as tall as the decoder takes, or of as many pixels, is shown; one a pixel
// wider, taller or larger is not decoded, and the file plays to its end showing nothing.
TEST_F(MediaFilePlayback, APictureIsShownUpToItsSideAndPixelLimitsAndNotOnePast) {
    struct Case {
        LONG width;
        LONG height;
        bool shown;
    };
    const Case cases[] = {
        {kMaxDecodedSide, 16, true},
        {16, kMaxDecodedSide, true},
        {kMaxDecodedSide, static_cast<LONG>(kMaxDecodedPixels / kMaxDecodedSide), true},
        {kMaxDecodedSide + 1, 16, false},
        {16, kMaxDecodedSide + 1, false},
        {4096, 4097, false},
    };
    ASSERT_EQ(std::int64_t{4096} * 4096, kMaxDecodedPixels);
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(size);
        recorder->Clear();
        // Without chroma subsampling, so that an odd side is not rounded to an even one.
        std::vector<std::string> arguments =
            LavfiInput("color=c=red:s=" + size + ":r=10:d=0.2,format=yuvj444p");
        arguments.insert(arguments.end(), {"-frames:v", "1", "-c:v", "mjpeg"});
        const std::string path = (folder.path() / "large.mkv").string();
        const ClipResult clip = MakeClip(arguments, path);
        ASSERT_TRUE(clip.made) << clip.output;
        if (!c.shown) {
            const ProbedMedia media = ProbeMedia(path);
            ASSERT_EQ(media.streams.size(), 1u) << media.output;
            ASSERT_EQ(media.streams[0].width, c.width);
            ASSERT_EQ(media.streams[0].height, c.height);
        }
        ComPtr<IJXMediaGraph> graph = PlayingGraph(Utf8ToUtf16(path));
        if (c.shown) {
            // A large picture may take longer to decode than the clip lasts: it shows late.
            ASSERT_TRUE(StepTheWaitsUntil([&] { return recorder->Saw(Colour::Red); }, kStepMs));
        } else {
            ASSERT_TRUE(StepUntilComplete(*graph));
            EXPECT_TRUE(recorder->Frames().empty()) << ::testing::PrintToString(recorder->Frames());
            continue;
        }
        const std::vector<SunkFrame> frames = recorder->Frames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.front().width, c.width);
        EXPECT_EQ(frames.front().height, c.height);
        EXPECT_EQ(frames.front().centre, Colour::Red);
    }
}

TEST_F(MediaFilePlayback, DamagedFilesPlayWhatTheyHold) {
    const std::u16string whole =
        MakeColourClip("whole.mp4", {"-c:v", "libx264", "-movflags", "+faststart"});
    std::ifstream in(Utf16ToUtf8(whole), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 2000u);
    // The damage lies in the pictures after the first ones, beyond the index at the front.
    const std::size_t data = bytes.find("mdat");
    ASSERT_NE(data, std::string::npos);
    const std::string cut = bytes.substr(0, data + (bytes.size() - data) * 2 / 3);
    std::string noisy = bytes;
    for (std::size_t i = data + (bytes.size() - data) / 2; i < bytes.size(); i += 7) {
        noisy[i] = static_cast<char>(noisy[i] ^ 0x5A);
    }
    struct Case {
        const char* name;
        const std::string& content;
        bool showsTheFirstSecond;
    };
    for (const Case& c : {Case{"cut.mp4", cut, true}, Case{"noisy.mp4", noisy, false}}) {
        SCOPED_TRACE(c.name);
        recorder->Clear();
        ComPtr<IJXMediaGraph> graph = PlayingGraph(WriteFile(c.name, c.content));
        if (c.showsTheFirstSecond) {
            ASSERT_TRUE(StepTheWaitsUntil([&] { return recorder->Saw(Colour::Red); }, kStepMs));
        }
        // On to the end of the file's stated length: whatever comes is in order and in time.
        ASSERT_TRUE(StepUntilComplete(*graph));
        const std::vector<SunkFrame> frames = recorder->Frames();
        for (std::size_t i = 1; i < frames.size(); ++i) {
            EXPECT_GT(frames[i].time, frames[i - 1].time);
        }
        if (c.showsTheFirstSecond) {
            EXPECT_EQ(frames.front().centre, Colour::Red);
        }
    }
}

// Released while its decoder is busy with a larger file: the decoding thread ends with the graph
// (the fixture counts the threads left).
TEST_F(MediaFilePlayback, ReleasingAPlayingGraphEndsItsDecoding) {
    std::vector<std::string> arguments = LavfiInput("testsrc=s=640x360:r=30:d=4");
    arguments.insert(arguments.end(), {"-c:v", "libx264", "-preset", "ultrafast"});
    const std::string path = (folder.path() / "large.mp4").string();
    const ClipResult clip = MakeClip(arguments, path);
    ASSERT_TRUE(clip.made) << clip.output;
    ComPtr<IJXMediaGraph> graph = PlayingGraph(Utf8ToUtf16(path));
    ASSERT_TRUE(StepTheWaitsUntil([&] { return !recorder->Frames().empty(); }, 33));
    graph.Reset();
}

}  // namespace
}  // namespace haldor::mediagraph::testing
