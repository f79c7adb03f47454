#include "engines/audio/audio_engine_test_support.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/ui/ui_test_support.h"

namespace haldor::audio::testing {
namespace {

constexpr UINT kEngineMessage = 1053;

struct Event {
    std::u16string objectId, eventClass, type, data;
    bool operator==(const Event&) const = default;
};

class AudioMetersTest : public AudioEngineTest {
protected:
    void SetUp() override {
        clock.emplace();
        AudioEngineTest::SetUp();
        window = ui::testing::CreateRecordingWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(engine->SetNotificationWindow(window, kEngineMessage, 0), S_OK);
        WAVEFORMATEX format = FloatFormat(2);
        ASSERT_EQ(engine->SetFormat(&format), S_OK);
        ASSERT_EQ(engine->Switch(1), S_OK);
    }

    void TearDown() override {
        AudioEngineTest::TearDown();  // the worker ends before the clock goes back
        DestroyWindow(window);
        clock.reset();
    }

    // The announcements of what is queued, taken from this thread's queue. The worker posts
    // after it has queued its events and let go of the queue, so the first announcement is
    // waited for; any second one would have been posted before it.
    int TakeAnnouncements() {
        int count = 0;
        haldor::testing::WaitUntil([&] {
            count += TakeWaitingAnnouncements();
            return count > 0;
        });
        return count + TakeWaitingAnnouncements();
    }

    // How many announcements wait in this thread's queue; takes them.
    int TakeWaitingAnnouncements() {
        int count = 0;
        MSG msg;
        while (PeekMessageW(&msg, window, kEngineMessage, kEngineMessage, PM_REMOVE)) {
            ++count;
        }
        return count;
    }

    std::vector<Event> Drain() {
        std::vector<Event> events;
        BSTR texts[4] = {};
        while (engine->GetNextEvent(&texts[0], &texts[1], &texts[2], &texts[3]) == S_OK) {
            auto text = [](BSTR value) { return std::u16string(value == nullptr ? u"" : value); };
            events.push_back({text(texts[0]), text(texts[1]), text(texts[2]), text(texts[3])});
            for (BSTR text : texts) {
                SysFreeString(text);
            }
        }
        return events;
    }

    // Moves the clock a meter period at a time while the worker waits for its next meters,
    // until `count` events are queued.
    bool StepToQueued(std::size_t count, ULONGLONG periodMs) {
        return haldor::testing::StepTheWaitsUntil(
            [&] { return hooks->QueuedEventCount() >= count; }, periodMs);
    }

    std::optional<ManualClock> clock;
    HWND window = nullptr;
    haldor::testing::Watchdog watchdog;
};

TEST_F(AudioMetersTest, MetersAreQueuedEachPeriodAndAnnouncedOnce) {
    hooks->SetSourceLevels(u"default:1", {0.5f, 0.25f});
    ComPtr<IZorvicAudioObject> microphone = Create(MicrophoneDescription(u"0.500000"));

    ASSERT_TRUE(StepToQueued(1, 100));
    ASSERT_TRUE(StepToQueued(2, 100));
    EXPECT_EQ(TakeAnnouncements(), 1) << "posted once, when the queue became non-empty";

    Event meters{u"source_0", u"meters", u"meters", u"0.250000,0.125000"};
    EXPECT_EQ(Drain(), (std::vector<Event>{meters, meters}));

    // Drained, the next meters are announced again, at the new volume.
    ASSERT_EQ(microphone->SetText(u"effect:volume\\config", u"volume:1.000000&enable:1"), S_OK);
    ASSERT_TRUE(StepToQueued(1, 100));
    EXPECT_EQ(TakeAnnouncements(), 1);
    EXPECT_EQ(Drain(),
              (std::vector<Event>{{u"source_0", u"meters", u"meters", u"0.500000,0.250000"}}));
}

TEST_F(AudioMetersTest, ManyChannelsAreReportedAsTheyAre) {
    hooks->SetSourceLevels(u"default", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
    ComPtr<IZorvicAudioObject> speakers = Create(
        u"<object id=\"source_1\" source=\"default\" tag=\"speakers\">"
        u"<effect id=\"meters\" name=\"meters\" config=\"period:500000\"/></object>");
    ASSERT_TRUE(StepToQueued(1, 50));
    EXPECT_EQ(Drain(), (std::vector<Event>{{u"source_1", u"meters", u"meters",
                                            u"0.100000,0.200000,0.300000,0.400000,0.500000,"
                                            u"0.600000"}}));
}

TEST_F(AudioMetersTest, AnInjectedEventIsAnnouncedLikeTheEnginesOwn) {
    hooks->InjectEvent(u"x", u"device", u"lost", std::nullopt);
    hooks->InjectEvent(u"x", u"device", u"back", std::nullopt);
    EXPECT_EQ(TakeAnnouncements(), 1);
    EXPECT_EQ(Drain().size(), 2u);
}

TEST_F(AudioMetersTest, SwitchedOffOrReleasedThereAreNoMoreMeters) {
    ComPtr<IZorvicAudioObject> microphone = Create(MicrophoneDescription());
    ASSERT_EQ(engine->Switch(0), S_OK);
    ManualClock::Advance(1000);
    EXPECT_EQ(hooks->QueuedEventCount(), 0u);

    ASSERT_EQ(engine->Switch(1), S_OK);
    ASSERT_TRUE(StepToQueued(1, 100));
    microphone.Reset();
    EXPECT_EQ(hooks->ObjectCount(), 0u);
    // The engine released with its worker running: the fixture checks nothing is left.
}

}  // namespace
}  // namespace haldor::audio::testing
