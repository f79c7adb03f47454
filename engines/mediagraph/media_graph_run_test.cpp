// Running graphs under the manual clock: the worker advances the graph time as the clock moves
// and queues the events the host reads.
#include "engines/mediagraph/media_graph.h"

#include <algorithm>

#include "engines/mediagraph/media_graph_test_support.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/dshow/device_catalogue.h"

namespace haldor::mediagraph::testing {
namespace {

using haldor::testing::StepTheWaitsBy;
using haldor::testing::StepTheWaitsUntil;
using haldor::testing::WaitUntil;

// One second of H.264 video at 25 frames a second.
constexpr char kSecondClip[] = R"({ "streams": [ { "video": { "frameTime": 400000 } } ],
    "duration": 10000000 })";
// The clip's frame time: a running graph's worker waits this long between its ticks.
constexpr ULONGLONG kSecondClipFrameMs = 40;
// Steps in which a test that looks for when something happened moves the clock.
constexpr ULONGLONG kSmallStepMs = 10;

class MediaGraphRun : public MediaGraphTest {
protected:
    // Builds a graph for the configuration with the video allocator attached.
    ComPtr<IJXMediaGraph> BuiltGraph(const std::u16string& configuration) {
        ComPtr<IJXMediaGraph> graph = NewGraph();
        ComPtr<IUnknown> allocator(new PlainObject());
        graph->AttachObject(u"Render:VMR9Allocator", 0, allocator.Get());
        EXPECT_EQ(graph->Build(configuration.c_str()), S_OK);
        return graph;
    }

    // Steps the clock in small steps while the graph's worker waits, until the graph has queued
    // an event; answers it.
    static std::optional<GraphEvent> StepToTheNextEvent(IJXMediaGraph* graph) {
        GraphEvent event;
        if (!StepTheWaitsUntil(
                [&] {
                    return graph->GetNextEvent(&event.code, &event.param1, &event.param2, 0) ==
                           S_OK;
                },
                kSmallStepMs)) {
            return std::nullopt;
        }
        return event;
    }

    static bool Complete(IJXMediaGraph* graph) {
        LONG complete = 0;
        graph->GetInt(u"state\\complete", &complete);
        return complete == 1;
    }

    static std::vector<GraphEvent> Drain(IJXMediaGraph* graph) {
        std::vector<GraphEvent> events;
        GraphEvent event;
        while (graph->GetNextEvent(&event.code, &event.param1, &event.param2, 0) == S_OK) {
            events.push_back(event);
        }
        return events;
    }

    static LONGLONG GraphTime(IJXMediaGraph* graph) {
        LONGLONG time = -1;
        EXPECT_EQ(graph->GetInt64(u"stats\\graphtime", &time), S_OK);
        return time;
    }

    static std::vector<std::string> StateSets(IJXMediaGraph* graph) {
        std::vector<std::string> sets;
        for (const JournalEntry& entry : Hooks(graph).Journal().EntriesOf("SetText")) {
            sets.push_back(entry.arguments);
        }
        return sets;
    }

    ManualClock clock{1000};
    haldor::testing::Watchdog watchdog;
};

TEST_F(MediaGraphRun, PlayPauseAndStopMoveTheGraphTimeAndCompleteOnceAtTheDuration) {
    ComPtr<IJXMediaGraph> graph =
        BuiltGraph(FileConfiguration(WriteFile("clip.json", kSecondClip)));
    EXPECT_EQ(GraphTime(graph.Get()), 0);

    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    LONGLONG start = 0;
    EXPECT_EQ(graph->GetInt64(u"state\\run", &start), S_OK);
    EXPECT_EQ(start, 1000 * 10000);
    // The graph time follows the clock, whenever the worker looks.
    ManualClock::Advance(400);
    EXPECT_EQ(GraphTime(graph.Get()), 4000000);

    ASSERT_EQ(graph->SetText(u"state\\state", u"paused"), S_OK);
    ManualClock::Advance(5000);
    EXPECT_EQ(GraphTime(graph.Get()), 4000000);
    EXPECT_TRUE(Drain(graph.Get()).empty());

    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    const ULONGLONG resumed = GetTickCount64();
    ASSERT_TRUE(StepTheWaitsUntil([&] { return Complete(graph.Get()); }, kSmallStepMs));
    // At the end of the 600 ms left, not a step before nor after.
    EXPECT_EQ(GetTickCount64() - resumed, 600u);
    EXPECT_EQ(GraphTime(graph.Get()), 10000000);
    // Running on past the end completes only once.
    ASSERT_TRUE(StepTheWaitsBy(1000, kSecondClipFrameMs));
    std::vector<GraphEvent> events = Drain(graph.Get());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, EC_COMPLETE);

    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
    BSTR state = nullptr;
    ASSERT_EQ(graph->GetText(u"state\\state", &state), S_OK);
    EXPECT_EQ(std::u16string(state), u"stopped");
    SysFreeString(state);
    EXPECT_EQ(StateSets(graph.Get()),
              (std::vector<std::string>{"state\\state=running", "state\\state=paused",
                                        "state\\state=running", "state\\state=stopped"}));

    EXPECT_TRUE(Hooks(graph.Get()).WorkerRunning());
    graph.Reset();  // the fixture checks that its thread and objects are gone
}

// The host sets a completion value on the media of every scene it loads: the media still
// completes at its end, so that the host can loop it or play on.
TEST_F(MediaGraphRun, AHostsCompletionValueLeavesTheEndToCome) {
    ComPtr<IJXMediaGraph> graph =
        BuiltGraph(FileConfiguration(WriteFile("clip.json", kSecondClip)));
    ASSERT_EQ(graph->SetInt(u"state\\complete", 1000), S_OK);
    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    EXPECT_FALSE(Complete(graph.Get()));
    const ULONGLONG started = GetTickCount64();
    std::optional<GraphEvent> event = StepToTheNextEvent(graph.Get());
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->code, EC_COMPLETE);
    EXPECT_EQ(GetTickCount64() - started, 1000u);
    EXPECT_TRUE(Complete(graph.Get()));
    // Set again at the end, it does not bring the end back.
    ASSERT_EQ(graph->SetInt(u"state\\complete", 1000), S_OK);
    ASSERT_TRUE(StepTheWaitsBy(200, kSecondClipFrameMs));
    EXPECT_TRUE(Drain(graph.Get()).empty());
    graph->SetText(u"state\\state", u"stopped");
}

// A start time handed over runs a graph that does not run, on that start time: the later
// members of a sync group start on the first member's clock.
TEST_F(MediaGraphRun, AStartTimeRunsAGraphThatDoesNotRun) {
    ComPtr<IJXMediaGraph> graph =
        BuiltGraph(FileConfiguration(WriteFile("clip.json", kSecondClip)));
    ASSERT_EQ(graph->SetInt64(u"state\\run", 777), S_OK);
    BSTR state = nullptr;
    ASSERT_EQ(graph->GetText(u"state\\state", &state), S_OK);
    EXPECT_EQ(std::u16string_view(state), u"running");
    SysFreeString(state);
    LONGLONG start = 0;
    EXPECT_EQ(graph->GetInt64(u"state\\run", &start), S_OK);
    EXPECT_EQ(start, 777);
    // A running graph only takes the start time.
    ASSERT_EQ(graph->SetInt64(u"state\\run", 888), S_OK);
    EXPECT_EQ(graph->GetInt64(u"state\\run", &start), S_OK);
    EXPECT_EQ(start, 888);
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
    // A graph not built yet keeps the start time for its first run.
    ComPtr<IJXMediaGraph> unbuilt = NewGraph();
    EXPECT_EQ(unbuilt->SetInt64(u"state\\run", 5), S_OK);
    EXPECT_EQ(unbuilt->GetInt64(u"state\\run", &start), S_OK);
    EXPECT_EQ(start, 5);
}

TEST_F(MediaGraphRun, MovingBackBeforeTheEndCompletesAgain) {
    ComPtr<IJXMediaGraph> graph =
        BuiltGraph(FileConfiguration(WriteFile("clip.json", kSecondClip)));
    graph->SetText(u"state\\state", u"running");
    std::optional<GraphEvent> event = StepToTheNextEvent(graph.Get());
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->code, EC_COMPLETE);
    EXPECT_EQ(GetTickCount64(), 2000u);

    ASSERT_EQ(graph->SetInt64(u"stats\\graphtime", 9000000), S_OK);
    EXPECT_EQ(GraphTime(graph.Get()), 9000000);
    EXPECT_FALSE(Complete(graph.Get()));
    event = StepToTheNextEvent(graph.Get());
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->code, EC_COMPLETE);
    EXPECT_EQ(GetTickCount64(), 2100u) << "the worker's last wait is cut to what is left";
    EXPECT_TRUE(Drain(graph.Get()).empty());
    // A position beyond the end stops at the end.
    graph->SetInt64(u"stats\\graphtime", 50000000);
    EXPECT_EQ(GraphTime(graph.Get()), 10000000);
}

TEST_F(MediaGraphRun, MetersQueueTheLevelsTestsSet) {
    std::u16string configuration =
        u"<configure><source type=\"live\" audiodev=\"" + std::u16string(kMicrophone) +
        u"\" /><target type=\"graphsplitter\" /><audiostream><effect id=\"JXAudioMeter\" />"
        u"</audiostream></configure>";
    ComPtr<IJXMediaGraph> graph = BuiltGraph(configuration);
    ComPtr<IUnknown> meter;
    ASSERT_EQ(graph->FindPart(u"Effect:JXAudioMeter", 0, meter.GetAddressOf()), S_OK);
    Hooks(graph.Get()).SetMeterLevel(u"Effect:JXAudioMeter", 0x1234);
    graph->SetText(u"state\\state", u"running");
    GraphEvent event;
    ASSERT_TRUE(WaitUntil(
        [&] { return graph->GetNextEvent(&event.code, &event.param1, &event.param2, 0) == S_OK; }));
    EXPECT_EQ(event.code, EC_METER_LEVEL);
    EXPECT_EQ(event.param1, 0x1234);
    EXPECT_EQ(event.param2, reinterpret_cast<LONG_PTR>(meter.Get()));
    graph->SetText(u"state\\state", u"stopped");
}

TEST_F(MediaGraphRun, ARemovedDeviceIsReportedLostOnce) {
    std::u16string configuration = u"<configure><source type=\"live\" videodev=\"" +
                                   std::u16string(kCamera) + u"\" /></configure>";
    ComPtr<IJXMediaGraph> graph = BuiltGraph(configuration);
    graph->SetText(u"state\\state", u"running");
    ASSERT_TRUE(StepTheWaitsBy(2 * kSecondClipFrameMs, kSecondClipFrameMs));
    EXPECT_TRUE(Drain(graph.Get()).empty());
    ASSERT_EQ(devices::RemoveDevice(kCamera), S_OK);
    std::optional<GraphEvent> event = StepToTheNextEvent(graph.Get());
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->code, EC_DEVICE_LOST);
    ASSERT_TRUE(StepTheWaitsBy(3 * kSecondClipFrameMs, kSecondClipFrameMs));
    EXPECT_TRUE(Drain(graph.Get()).empty());
}

TEST_F(MediaGraphRun, TheWriterCountsWhatItsBitRatesProduceAndJournalsItsCommands) {
    std::u16string configuration =
        FileConfiguration(WriteFile("clip.json", kSecondClip),
                          u"<target type=\"file\" file=\"out.mp4\" filetype=\"unk\\mp4\" />"
                          u"<videocompressor><params bitrate=\"800000\" /></videocompressor>"
                          u"<audiocompressor><params bitrate=\"160000\" /></audiocompressor>");
    ComPtr<IJXMediaGraph> graph = BuiltGraph(configuration);
    ComPtr<IUnknown> part;
    ASSERT_EQ(graph->FindPart(u"FileWriter", 0, part.GetAddressOf()), S_OK);
    ComPtr<IJXWriterControl> writer;
    ASSERT_EQ(part->QueryInterface(uuidof<IJXWriterControl>(),
                                   reinterpret_cast<void**>(writer.GetAddressOf())),
              S_OK);
    EXPECT_EQ(writer->SendCommand(u"main", u"<invoke name=\"x\" />"), S_OK);
    LONG reservation = 0;
    EXPECT_EQ(writer->ReserveAsync(u"main", &reservation), S_OK);
    EXPECT_EQ(reservation, 1);

    graph->SetText(u"state\\state", u"running");
    // The clock jumps once the worker has ticked at the start, opening the recording with its
    // first picture, and waits for its next tick: the only wait on the clock in this test.
    const CallJournal& journal = Hooks(graph.Get()).Journal();
    ASSERT_TRUE(WaitUntil(
        [&] { return journal.CountOf("Open") == 1 && ManualClock::PendingWaitCount() == 1; }));
    ManualClock::Advance(500);
    // Thirteen frame periods of 40 ms (the last from 480 ms) and 300 ms of sound: the newest
    // 200 ms are held back for sound that reaches the audio engine late. The clock's jump leaves
    // room for the newest eight pictures only: frames 1 to 4 are dropped, and the bytes of their
    // time go with the next picture written.
    ASSERT_TRUE(WaitUntil([&] {
        LONGLONG video = 0, audio = 0, output = 0;
        writer->GetRecordingStats(&video, &audio, &output);
        return video == 52000 && audio == 6000 && output == 58000;
    }));
    // Stopping writes the sound held back, then finishes the file.
    graph->SetText(u"state\\state", u"stopped");
    ASSERT_TRUE(WaitUntil([&] { return journal.CountOf("Close") >= 1; }));
    LONGLONG video = 0, audio = 0, output = 0;
    writer->GetRecordingStats(&video, &audio, &output);
    // The sound up to the stop: its last sample falls to the time after the change.
    EXPECT_NEAR(static_cast<double>(audio), 10000.0, 1.0);
    EXPECT_EQ(writer->CancelRecording(), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return Hooks(graph.Get()).WriterIdle(); }));

    std::vector<JournalEntry> opened = journal.EntriesOf("Open");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].arguments.starts_with("mp4 file out.mp4 ")) << opened[0].arguments;
    EXPECT_TRUE(opened[0].arguments.ends_with(" video 800000 audio 160000")) << opened[0].arguments;
    ASSERT_EQ(journal.CountOf("SendCommand"), 1u);
    EXPECT_EQ(journal.EntriesOf("SendCommand")[0].arguments, "main|<invoke name=\"x\" />");
    EXPECT_EQ(journal.CountOf("Write"), 11u);
    EXPECT_EQ(Hooks(graph.Get()).WriterCounters()->droppedFrames, 4);
    EXPECT_GE(journal.CountOf("Close"), 1u);

    EXPECT_TRUE(Hooks(graph.Get()).SetRecordingStats(1, 2, 3));
    writer->GetRecordingStats(&video, &audio, &output);
    EXPECT_EQ(output, 3);
}

TEST_F(MediaGraphRun, AStopAndARunInARowStartANewRecording) {
    // The host restarts a stream whose server went away so, and the worker may see neither the
    // stop nor the state between.
    ComPtr<IJXMediaGraph> graph = BuiltGraph(
        FileConfiguration(WriteFile("clip.json", kSecondClip),
                          u"<target type=\"file\" file=\"a.flv\" filetype=\"flash\\flv\" />"));
    graph->SetText(u"state\\state", u"running");
    const CallJournal& journal = Hooks(graph.Get()).Journal();
    ASSERT_TRUE(WaitUntil([&] { return journal.CountOf("Open") == 1; }));
    graph->SetText(u"state\\state", u"stopped");
    graph->SetText(u"target\\file", u"b.flv");
    graph->SetText(u"state\\state", u"running");
    // The new recording opens at its first picture: at once when the worker gets to the run
    // before the clock moves, at the next frame period when it gets there mid-period.
    ASSERT_TRUE(StepTheWaitsUntil([&] { return journal.CountOf("Open") == 2; }, kSmallStepMs));
    std::vector<JournalEntry> opened = journal.EntriesOf("Open");
    EXPECT_TRUE(opened[0].arguments.starts_with("flv file a.flv ")) << opened[0].arguments;
    EXPECT_TRUE(opened[1].arguments.starts_with("flv file b.flv ")) << opened[1].arguments;
    EXPECT_EQ(journal.CountOf("Close"), 1u);
}

// Why a stop and a run met by the worker after the clock has moved open the new file only later:
// the recording starts with the picture of the next whole frame period.
TEST_F(MediaGraphRun, ARecordingRunFromWithinAFramePeriodBeginsWithTheNextPeriodsPicture) {
    ComPtr<IJXMediaGraph> graph = BuiltGraph(
        FileConfiguration(WriteFile("clip.json", kSecondClip),
                          u"<target type=\"file\" file=\"a.flv\" filetype=\"flash\\flv\" />"));
    const CallJournal& journal = Hooks(graph.Get()).Journal();
    graph->SetText(u"state\\state", u"running");
    ASSERT_TRUE(StepTheWaitsBy(100, kSmallStepMs));  // halfway through the third period
    graph->SetText(u"state\\state", u"stopped");
    ASSERT_TRUE(WaitUntil([&] { return journal.CountOf("Close") == 1; }));
    graph->SetText(u"target\\file", u"b.flv");
    graph->SetText(u"state\\state", u"running");
    // Back in a wait on the clock, the worker has looked at the run: nothing to write yet.
    ASSERT_TRUE(WaitUntil([] { return ManualClock::PendingWaitCount() == 1; }));
    EXPECT_EQ(journal.CountOf("Open"), 1u);

    ASSERT_TRUE(StepTheWaitsUntil([&] { return journal.CountOf("Open") == 2; }, kSmallStepMs));
    ASSERT_TRUE(WaitUntil([&] { return Hooks(graph.Get()).WriterIdle(); }));
    const std::vector<JournalEntry> entries = journal.Entries();
    auto opened = std::find_if(entries.begin(), entries.end(), [](const JournalEntry& entry) {
        return entry.operation == "Open" && entry.arguments.starts_with("flv file b.flv ");
    });
    ASSERT_NE(opened, entries.end());
    auto picture = std::find_if(opened, entries.end(), [](const JournalEntry& entry) {
        return entry.operation == "Write" && entry.arguments.starts_with("video ");
    });
    ASSERT_NE(picture, entries.end());
    EXPECT_TRUE(picture->arguments.ends_with(" @1200000")) << picture->arguments;
}

TEST_F(MediaGraphRun, ReleasingARunningGraphEndsItsThread) {
    ComPtr<IJXMediaGraph> graph =
        BuiltGraph(FileConfiguration(WriteFile("clip.json", kSecondClip)));
    graph->SetText(u"state\\state", u"running");
    ASSERT_TRUE(StepTheWaitsBy(3 * kSecondClipFrameMs, kSecondClipFrameMs));
    EXPECT_GT(ThreadCount(), threadsBefore);
    graph.Reset();
    // The thread has ended when the release returns; the system may list it a moment longer.
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threadsBefore; }));
}

}  // namespace
}  // namespace haldor::mediagraph::testing
