// The writer's thread between a running graph and its back end: what waits is bounded, failures
// become the events the host reads, and a back end that ends the recording is left alone.
#include "engines/mediagraph/writer_pump.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "engines/mediagraph/av_errors.h"
#include "engines/mediagraph/media_graph.h"
#include "platform/clock/test_watchdog.h"

namespace haldor::mediagraph {
namespace {

using haldor::testing::WaitUntil;

// A back end that answers as a test says and can hold the writer's thread in a picture.
class ScriptedBackend final : public WriterBackend {
public:
    struct Script {
        std::mutex lock;
        std::condition_variable changed;
        bool holdPictures = false;
        int picturesEntered = 0;
        HRESULT openResult = S_OK;
        HRESULT writeResult = S_OK;
        int opens = 0;
        int pictures = 0;
        std::vector<REFERENCE_TIME> pictureTimes;
        int closes = 0;
    };

    explicit ScriptedBackend(std::shared_ptr<Script> script) : m_script(std::move(script)) {}

    HRESULT Configure(std::string_view, std::u16string_view) override { return S_OK; }
    HRESULT Send(std::string_view, std::u16string_view, std::u16string_view) override {
        return S_OK;
    }
    HRESULT Open(const OutputTarget&, const EncodingSettings&, const MediaFormat&) override {
        std::lock_guard lock(m_script->lock);
        ++m_script->opens;
        return m_script->openResult;
    }
    WriteResult WriteVideo(const VideoPicture& picture) override {
        std::unique_lock lock(m_script->lock);
        ++m_script->picturesEntered;
        m_script->changed.notify_all();
        m_script->changed.wait(lock, [this] { return !m_script->holdPictures; });
        ++m_script->pictures;
        m_script->pictureTimes.push_back(picture.time);
        return {m_script->writeResult, 100};
    }
    WriteResult WriteAudio(const AudioSamples&) override { return {S_OK, 10}; }
    void Close() override {
        std::lock_guard lock(m_script->lock);
        ++m_script->closes;
    }

private:
    std::shared_ptr<Script> m_script;
};

class WriterPumpTest : public ::testing::Test {
protected:
    void Hold(bool hold) {
        {
            std::lock_guard lock(script->lock);
            script->holdPictures = hold;
        }
        script->changed.notify_all();
    }

    template <class Reader>
    auto Read(Reader read) {
        std::lock_guard lock(script->lock);
        return read(*script);
    }

    void OfferPicture(REFERENCE_TIME time) { pump.OfferPicture(std::vector<BYTE>(16), 2, 2, time); }

    std::shared_ptr<ScriptedBackend::Script> script = std::make_shared<ScriptedBackend::Script>();
    std::mutex reportLock;
    std::vector<std::pair<LONG, HRESULT>> reports;
    WriterPump pump{std::make_unique<ScriptedBackend>(script), [this](LONG code, HRESULT result) {
                        std::lock_guard lock(reportLock);
                        reports.emplace_back(code, result);
                    }};
};

TEST_F(WriterPumpTest, PicturesBeyondTheQueueAreDroppedAndCounted) {
    pump.Open({}, {}, {.width = 0, .height = 0, .frameTime = 400000});
    Hold(true);
    OfferPicture(0);
    ASSERT_TRUE(WaitUntil([&] { return Read([](auto& s) { return s.picturesEntered; }) == 1; }));
    for (int i = 1; i <= 20; ++i) {
        OfferPicture(i * 400000);
    }
    EXPECT_EQ(pump.Counters().droppedFrames,
              20 - static_cast<LONGLONG>(WriterPump::kQueuedPictures));
    Hold(false);
    ASSERT_TRUE(WaitUntil([&] { return pump.Idle(); }));
    EXPECT_EQ(pump.Counters().videoFrames, 1 + static_cast<LONGLONG>(WriterPump::kQueuedPictures));
    EXPECT_EQ(pump.Counters().videoBytes, 100 * pump.Counters().videoFrames);
}

// A late tick offers its picture for the periods it missed too: one buffer, written once for
// each period, each period counting against the queue.
TEST_F(WriterPumpTest, ARepeatedPictureIsQueuedOnceAndWrittenForEachOfItsPeriods) {
    constexpr REFERENCE_TIME kPeriod = 400000;
    pump.Open({}, {}, {.width = 0, .height = 0, .frameTime = kPeriod});
    Hold(true);
    OfferPicture(0);
    ASSERT_TRUE(WaitUntil([&] { return Read([](auto& s) { return s.picturesEntered; }) == 1; }));
    std::vector<BYTE> repeated = pump.PictureBuffer(16);
    const BYTE* repeatedMemory = repeated.data();
    EXPECT_EQ(pump.OfferPicture(std::move(repeated), 2, 2, kPeriod, kPeriod, 5), 5);
    // Room for three more periods: the earlier three are taken.
    EXPECT_EQ(pump.OfferPicture(pump.PictureBuffer(16), 2, 2, 6 * kPeriod, kPeriod, 6), 3);
    EXPECT_EQ(pump.OfferPicture(pump.PictureBuffer(16), 2, 2, 12 * kPeriod, kPeriod, 2), 0);
    EXPECT_EQ(pump.Counters().droppedFrames, 5);
    Hold(false);
    ASSERT_TRUE(WaitUntil([&] { return pump.Idle(); }));
    std::vector<REFERENCE_TIME> expected;
    for (REFERENCE_TIME period : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
        expected.push_back(period * kPeriod);
    }
    EXPECT_EQ(Read([](auto& s) { return s.pictureTimes; }), expected);
    EXPECT_EQ(pump.Counters().videoFrames, 9);
    // The repeated picture's one buffer came back once it was written for every period.
    std::vector<std::vector<BYTE>> taken;
    bool returned = false;
    for (int i = 0; i < 3; ++i) {
        taken.push_back(pump.PictureBuffer(16));
        returned = returned || taken.back().data() == repeatedMemory;
    }
    EXPECT_TRUE(returned);
}

// A running recording fills the buffers it wrote before: the pump hands back the memory of a
// written picture or sound block, and of one it dropped.
TEST_F(WriterPumpTest, WrittenAndDroppedBuffersComeBackToBeFilledAgain) {
    pump.Open({}, {}, {.width = 0, .height = 0, .frameTime = 400000});
    std::vector<BYTE> picture = pump.PictureBuffer(16);
    const BYTE* pictureMemory = picture.data();
    std::vector<float> sound = pump.SoundBuffer(64);
    const float* soundMemory = sound.data();
    ASSERT_TRUE(pump.OfferPicture(std::move(picture), 2, 2, 0));
    ASSERT_TRUE(pump.OfferSound(std::move(sound), 0));
    ASSERT_TRUE(WaitUntil([&] { return pump.Idle(); }));
    ASSERT_EQ(Read([](auto& s) { return s.pictures; }), 1);
    EXPECT_EQ(pump.PictureBuffer(16).data(), pictureMemory);
    EXPECT_EQ(pump.SoundBuffer(64).data(), soundMemory);

    Hold(true);
    OfferPicture(400000);
    ASSERT_TRUE(WaitUntil([&] { return Read([](auto& s) { return s.picturesEntered; }) == 2; }));
    for (std::size_t i = 0; i < WriterPump::kQueuedPictures; ++i) {
        OfferPicture(800000 + static_cast<REFERENCE_TIME>(i) * 400000);
    }
    std::vector<BYTE> dropped = pump.PictureBuffer(16);
    const BYTE* droppedMemory = dropped.data();
    EXPECT_FALSE(pump.OfferPicture(std::move(dropped), 2, 2, 100 * 400000));
    EXPECT_EQ(pump.PictureBuffer(16).data(), droppedMemory);
    Hold(false);
    ASSERT_TRUE(WaitUntil([&] { return pump.Idle(); }));
}

TEST_F(WriterPumpTest, StartsAndStopsThatFollowEachOtherWaitAsOne) {
    pump.Open({}, {}, {.width = 0, .height = 0, .frameTime = 400000});
    Hold(true);
    OfferPicture(0);
    ASSERT_TRUE(WaitUntil([&] { return Read([](auto& s) { return s.picturesEntered; }) == 1; }));
    for (int i = 0; i < 10000; ++i) {
        pump.Close();
        pump.Open({}, {}, {.width = 0, .height = 0, .frameTime = 400000});
    }
    EXPECT_EQ(pump.Waiting(), 1u);
    Hold(false);
    OfferPicture(400000);
    ASSERT_TRUE(WaitUntil([&] { return pump.Idle(); }));
    // The recording was closed once and opened again for the last picture.
    EXPECT_EQ(Read([](auto& s) { return s.closes; }), 1);
    EXPECT_EQ(Read([](auto& s) { return s.opens; }), 2);
}

TEST_F(WriterPumpTest, FailuresBecomeTheEventsTheHostReads) {
    {
        std::lock_guard lock(script->lock);
        script->openResult = kUnsupportedVideoCodec;
    }
    pump.Open({}, {}, {.width = 0, .height = 0, .frameTime = 400000});
    OfferPicture(0);
    OfferPicture(400000);
    ASSERT_TRUE(WaitUntil([&] { return pump.Idle(); }));
    // A recording that did not open writes nothing and fails once.
    EXPECT_EQ(Read([](auto& s) { return s.pictures; }), 0);

    {
        std::lock_guard lock(script->lock);
        script->openResult = S_OK;
        script->writeResult = kConnectionReset;
    }
    pump.Open({}, {}, {.width = 0, .height = 0, .frameTime = 400000});
    OfferPicture(800000);
    ASSERT_TRUE(WaitUntil([&] { return pump.Idle(); }));
    std::lock_guard lock(reportLock);
    EXPECT_EQ(reports, (std::vector<std::pair<LONG, HRESULT>>{{6, kUnsupportedVideoCodec},
                                                              {EC_ERRORABORT, kConnectionReset}}));
}

TEST_F(WriterPumpTest, ABackEndWithNoDestinationLeftEndsTheRecording) {
    {
        std::lock_guard lock(script->lock);
        script->writeResult = S_FALSE;
    }
    pump.Open({}, {}, {.width = 0, .height = 0, .frameTime = 400000});
    OfferPicture(0);
    OfferPicture(400000);
    OfferPicture(800000);
    ASSERT_TRUE(WaitUntil([&] { return pump.Idle(); }));
    EXPECT_EQ(Read([](auto& s) { return s.pictures; }), 1);
    EXPECT_EQ(Read([](auto& s) { return s.closes; }), 1);
    std::lock_guard lock(reportLock);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace haldor::mediagraph
