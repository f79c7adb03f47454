// Writers that record the same picture convert it once: the first converts, the others
// reference its planes, which stay valid for whoever holds them; a writer of another size or
// format converts on its own. Recorded for real, the writers that share encode the same
// pictures a lone writer does.
#include "engines/mediagraph/shared_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engines/engine_support/picture_analysis_test_support.h"
#include "engines/mediagraph/encoded_writer_backend.h"
#include "engines/mediagraph/stream_encoders.h"
#include "platform/environment/temporary_folder_test_support.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace haldor::mediagraph::testing {
namespace {

// Serials no render engine of this process reaches in a test run.
constexpr std::uint64_t kFirstTestSerial = std::uint64_t{1} << 62;

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

FramePtr NewFrame() {
    return FramePtr(av_frame_alloc());
}

// A conversion that counts its calls and fills the frame's planes, on memory of its own, with
// `value`.
struct CountingConversion {
    std::function<HRESULT(AVFrame*)> Function(int width, int height, BYTE value) {
        return [this, width, height, value](AVFrame* frame) {
            ++calls;
            av_frame_unref(frame);
            frame->format = AV_PIX_FMT_YUV420P;
            frame->width = width;
            frame->height = height;
            if (av_frame_get_buffer(frame, 0) < 0) {
                return E_OUTOFMEMORY;
            }
            std::fill_n(frame->data[0], frame->linesize[0] * height, value);
            return S_OK;
        };
    }
    // Takes the 4:2:0 picture of `width` × `height` into `frame`, converted with `value`.
    HRESULT TakeI420(SharedConversion& conversion, int width, int height, BYTE value,
                     AVFrame* frame) {
        return conversion.Take(width, height, AV_PIX_FMT_YUV420P, Function(width, height, value),
                               frame);
    }
    std::atomic<int> calls{0};
};

// The picture `serial` names as two writers hold it.
struct TwoHolds {
    explicit TwoHolds(std::uint64_t serial)
        : first(HoldConversionOf(serial)), second(HoldConversionOf(serial)) {}
    SharedConversion& Conversion() const { return *first.Get(); }

    ConversionHold first;
    ConversionHold second;
};

TEST(SharedConversion, TheFirstTakerConvertsAndTheOthersReferenceItsPlanes) {
    TwoHolds holds(kFirstTestSerial);
    ASSERT_EQ(holds.first.Get(), holds.second.Get());
    CountingConversion counting;
    FramePtr first = NewFrame();
    FramePtr second = NewFrame();
    ASSERT_EQ(counting.TakeI420(holds.Conversion(), 4, 4, 0x51, first.get()), S_OK);
    ASSERT_EQ(counting.TakeI420(holds.Conversion(), 4, 4, 0x77, second.get()), S_OK);
    EXPECT_EQ(counting.calls, 1);
    EXPECT_EQ(second->data[0], first->data[0]);
    EXPECT_EQ(second->data[0][0], 0x51);
    EXPECT_EQ(second->width, 4);
}

// What another size or pixel format wants is not what is kept: that taker converts on its own,
// and leaves the kept conversion to those that want it.
TEST(SharedConversion, ATakerOfAnotherFormatConvertsOnItsOwn) {
    struct Case {
        const char* name;
        int width;
        int height;
        int format;
    };
    const Case cases[] = {{"wider", 8, 4, AV_PIX_FMT_YUV420P},
                          {"taller", 4, 8, AV_PIX_FMT_YUV420P},
                          {"another pixel format", 4, 4, AV_PIX_FMT_NV12}};
    std::uint64_t serial = kFirstTestSerial + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoHolds holds(serial++);
        CountingConversion counting;
        FramePtr kept = NewFrame();
        ASSERT_EQ(counting.TakeI420(holds.Conversion(), 4, 4, 0x10, kept.get()), S_OK);
        FramePtr other = NewFrame();
        ASSERT_EQ(holds.Conversion().Take(c.width, c.height, c.format,
                                          counting.Function(c.width, c.height, 0x20), other.get()),
                  S_OK);
        EXPECT_EQ(counting.calls, 2);
        EXPECT_NE(other->data[0], kept->data[0]);
        FramePtr again = NewFrame();
        ASSERT_EQ(counting.TakeI420(holds.Conversion(), 4, 4, 0x30, again.get()), S_OK);
        EXPECT_EQ(counting.calls, 2);
        EXPECT_EQ(again->data[0], kept->data[0]);
    }
}

TEST(SharedConversion, AFailedConversionIsLeftToTheNextTaker) {
    TwoHolds holds(kFirstTestSerial + 10);
    int calls = 0;
    FramePtr frame = NewFrame();
    EXPECT_EQ(holds.Conversion().Take(
                  4, 4, AV_PIX_FMT_YUV420P,
                  [&](AVFrame*) {
                      ++calls;
                      return E_OUTOFMEMORY;
                  },
                  frame.get()),
              E_OUTOFMEMORY);
    CountingConversion counting;
    ASSERT_EQ(counting.TakeI420(holds.Conversion(), 4, 4, 0x42, frame.get()), S_OK);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(counting.calls, 1);
    EXPECT_EQ(frame->data[0][0], 0x42);
}

// A lone writer's conversion stays its own: nobody else holds the picture to want it.
TEST(SharedConversion, ALoneHoldersConversionIsNotKept) {
    ConversionHold hold = HoldConversionOf(kFirstTestSerial + 20);
    CountingConversion counting;
    FramePtr frame = NewFrame();
    ASSERT_EQ(counting.TakeI420(*hold.Get(), 4, 4, 1, frame.get()), S_OK);
    EXPECT_EQ(av_frame_is_writable(frame.get()), 1);
    ASSERT_EQ(counting.TakeI420(*hold.Get(), 4, 4, 2, frame.get()), S_OK);
    EXPECT_EQ(counting.calls, 2);
}

// Writers on their own threads asking at the same moment: one converts, the others wait for it.
TEST(SharedConversion, TakersOnManyThreadsConvertOnce) {
    constexpr int kTakers = 8;
    std::vector<ConversionHold> holds;
    std::vector<FramePtr> frames;
    for (int i = 0; i < kTakers; ++i) {
        holds.push_back(HoldConversionOf(kFirstTestSerial + 30));
        frames.push_back(NewFrame());
    }
    CountingConversion counting;
    std::atomic<int> ready{0};
    std::vector<std::thread> takers;
    std::vector<HRESULT> results(kTakers, E_FAIL);
    for (int i = 0; i < kTakers; ++i) {
        takers.emplace_back([&, i] {
            ready.fetch_add(1);
            while (ready.load() < kTakers) {
                std::this_thread::yield();
            }
            results[i] = counting.TakeI420(*holds[i].Get(), 64, 64, 0x66, frames[i].get());
            holds[i] = ConversionHold();
        });
    }
    for (std::thread& taker : takers) {
        taker.join();
    }
    EXPECT_EQ(counting.calls, 1);
    for (int i = 0; i < kTakers; ++i) {
        EXPECT_EQ(results[i], S_OK) << i;
        EXPECT_EQ(frames[i]->data[0], frames[0]->data[0]) << i;
    }
}

TEST(SharedConversion, WritersFindAPicturesConversionByItsSerialWhileOneHoldsIt) {
    EXPECT_FALSE(HoldConversionOf(0));
    ConversionHold held = HoldConversionOf(kFirstTestSerial + 40);
    ASSERT_TRUE(held);
    EXPECT_EQ(HoldConversionOf(kFirstTestSerial + 40).Get(), held.Get());
    ConversionHold copy = held;
    EXPECT_EQ(copy.Get(), held.Get());
    EXPECT_NE(HoldConversionOf(kFirstTestSerial + 41).Get(), held.Get());

    // Once nobody holds it, the picture's conversion is gone: a later writer converts anew.
    CountingConversion counting;
    FramePtr frame = NewFrame();
    ASSERT_EQ(counting.TakeI420(*held.Get(), 4, 4, 1, frame.get()), S_OK);
    held = ConversionHold();
    ASSERT_EQ(counting.TakeI420(*copy.Get(), 4, 4, 2, frame.get()), S_OK);
    EXPECT_EQ(counting.calls, 1);
    frame.reset();
    copy = ConversionHold();
    TwoHolds later(kFirstTestSerial + 40);
    FramePtr laterFrame = NewFrame();
    ASSERT_EQ(counting.TakeI420(later.Conversion(), 4, 4, 3, laterFrame.get()), S_OK);
    EXPECT_EQ(counting.calls, 2);
    EXPECT_EQ(laterFrame->data[0][0], 3);
}

// A writer behind the others still encodes a picture after the others let go of it and its
// entry went to a newer picture: its reference keeps the planes.
TEST(SharedConversion, AConvertedPictureStaysValidForTheWriterThatHoldsIt) {
    CountingConversion counting;
    FramePtr behind = NewFrame();
    {
        TwoHolds old(kFirstTestSerial + 50);
        FramePtr converted = NewFrame();
        ASSERT_EQ(counting.TakeI420(old.Conversion(), 16, 16, 0x3C, converted.get()), S_OK);
        ASSERT_EQ(counting.TakeI420(old.Conversion(), 16, 16, 0x11, behind.get()), S_OK);
    }
    // The converting writer and both holds are gone; the entry goes to the next picture.
    TwoHolds newer(kFirstTestSerial + 51);
    FramePtr newerFrame = NewFrame();
    ASSERT_EQ(counting.TakeI420(newer.Conversion(), 16, 16, 0x99, newerFrame.get()), S_OK);
    EXPECT_EQ(counting.calls, 2);
    for (int i = 0; i < behind->linesize[0] * 16; ++i) {
        ASSERT_EQ(behind->data[0][i], 0x3C) << i;
    }
}

// ---- Recorded for real ----

constexpr LONG kWidth = 64;
constexpr LONG kHeight = 36;
constexpr int kFrames = 12;
constexpr REFERENCE_TIME kRecordedFrameTime = 400000;  // 25 a second

// Frame `frame` of a moving picture: a bright square that moves over a gradient.
std::vector<BYTE> MovingPicture(int frame) {
    std::vector<BYTE> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (LONG y = 0; y < kHeight; ++y) {
        for (LONG x = 0; x < kWidth; ++x) {
            BYTE* pixel = pixels.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
            const bool square = x >= frame * 4 && x < frame * 4 + 12 && y >= 8 && y < 20;
            pixel[0] = square ? 0x20 : static_cast<BYTE>(x * 4);
            pixel[1] = square ? 0xF0 : static_cast<BYTE>(y * 6);
            pixel[2] = square ? 0xF0 : 0x40;
            pixel[3] = 0xFF;
        }
    }
    return pixels;
}

// A writer of `width` × `height` into an MP4 file.
struct Recording {
    Recording(const std::string& path, LONG width, LONG height)
        : path(path), backend(CreateEncodedWriterBackend()) {
        OutputTarget target;
        target.container = "mp4";
        target.file = path;
        MediaFormat format;
        format.width = width;
        format.height = height;
        format.frameTime = kRecordedFrameTime;
        opened = backend->Open(target, {}, format);
    }
    HRESULT Write(const std::vector<BYTE>& pixels, int frame, SharedConversion* conversion) {
        return backend
            ->WriteVideo(
                {pixels.data(), kWidth, kHeight, kWidth * 4, frame * kRecordedFrameTime, conversion})
            .result;
    }

    std::string path;
    std::unique_ptr<WriterBackend> backend;
    HRESULT opened = E_FAIL;
};

std::vector<RgbPicture> Decoded(const Recording& recording, const std::string& scratch, LONG width,
                                LONG height) {
    return DecodePictures(recording.path, scratch, 25, width, height);
}

// A recording and a stream of the program's format take each picture's conversion from
// whichever writes it first (here the recording, all pictures ahead of the stream, so that the
// stream encodes pictures the recording has long left behind); a recording of half the size
// scales on its own. Each of the three files holds what a lone writer makes of the pictures.
TEST(SharedConversion, WritersOfOneFormatConvertOnceAndEncodeWhatALoneWriterWould) {
    haldor::testing::TemporaryFolder folder;
    const auto pathOf = [&](const char* name) { return (folder.path() / name).string(); };
    std::vector<std::vector<BYTE>> pictures;
    for (int frame = 0; frame < kFrames; ++frame) {
        pictures.push_back(MovingPicture(frame));
    }

    Recording lone(pathOf("lone.mp4"), kWidth, kHeight);
    Recording loneHalf(pathOf("lone_half.mp4"), kWidth / 2, kHeight / 2);
    ASSERT_EQ(lone.opened, S_OK);
    ASSERT_EQ(loneHalf.opened, S_OK);
    for (int frame = 0; frame < kFrames; ++frame) {
        ASSERT_EQ(lone.Write(pictures[frame], frame, nullptr), S_OK);
        ASSERT_EQ(loneHalf.Write(pictures[frame], frame, nullptr), S_OK);
    }
    lone.backend->Close();
    loneHalf.backend->Close();

    Recording recording(pathOf("recording.mp4"), kWidth, kHeight);
    Recording stream(pathOf("stream.mp4"), kWidth, kHeight);
    Recording half(pathOf("half.mp4"), kWidth / 2, kHeight / 2);
    ASSERT_EQ(recording.opened, S_OK);
    ASSERT_EQ(stream.opened, S_OK);
    ASSERT_EQ(half.opened, S_OK);
    // What the stream's queue holds: each picture, waiting for the stream to write it.
    std::vector<ConversionHold> streamHolds;
    const std::uint64_t before = ConvertedPictureCount();
    for (int frame = 0; frame < kFrames; ++frame) {
        const ConversionHold hold = HoldConversionOf(kFirstTestSerial + 100 + frame);
        streamHolds.push_back(hold);
        ASSERT_EQ(recording.Write(pictures[frame], frame, hold.Get()), S_OK);
        ASSERT_EQ(half.Write(pictures[frame], frame, hold.Get()), S_OK);
    }
    EXPECT_EQ(ConvertedPictureCount() - before, 2u * kFrames);
    for (int frame = 0; frame < kFrames; ++frame) {
        // The stream's picture is all that holds the conversion by now.
        const ConversionHold hold = std::move(streamHolds[frame]);
        ASSERT_EQ(stream.Write(pictures[frame], frame, hold.Get()), S_OK);
    }
    EXPECT_EQ(ConvertedPictureCount() - before, 2u * kFrames);
    recording.backend->Close();
    stream.backend->Close();
    half.backend->Close();

    const std::string scratch = pathOf("decoded.rgb");
    const std::vector<RgbPicture> expected = Decoded(lone, scratch, kWidth, kHeight);
    // Decoded at the rate, the last picture may be left out: a file without sound does not
    // say how long it lasts.
    ASSERT_GE(expected.size(), static_cast<std::size_t>(kFrames - 1));
    // The pictures move: equal files of one still picture would show nothing.
    EXPECT_NE(expected.front(), expected.back());
    EXPECT_EQ(Decoded(recording, scratch, kWidth, kHeight), expected);
    EXPECT_EQ(Decoded(stream, scratch, kWidth, kHeight), expected);
    const std::vector<RgbPicture> expectedHalf =
        Decoded(loneHalf, scratch, kWidth / 2, kHeight / 2);
    ASSERT_GE(expectedHalf.size(), static_cast<std::size_t>(kFrames - 1));
    EXPECT_EQ(Decoded(half, scratch, kWidth / 2, kHeight / 2), expectedHalf);
}

}  // namespace
}  // namespace haldor::mediagraph::testing
