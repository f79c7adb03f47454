#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "app/engine_messages_test_support.h"
#include "engines/mediagraph/stub_media_graph_test_support.h"
#include "outputs/output_commands.h"
#include "outputs/output_entry.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/com/com_object.h"
#include "platform/kernel/lock_test_support.h"
#include "platform/text/convert.h"
#include "sources/video_source.h"

namespace {

using haldor::testing::EngineMessagesTest;
using haldor::testing::StubMediaGraph;

using CommandLog = std::vector<std::string>;

std::string Narrow(const WCHAR* text) {
    return text != nullptr ? Utf16ToUtf8(text) : std::string("(null)");
}

// The writer's "FileWriter": every call is logged; `failing` names the call that fails.
class FakeWriter final : public ComObject<IJXWriterControl, IJXEncoderControl> {
public:
    explicit FakeWriter(CommandLog& log) : m_log(log) {}

    HRESULT SetCallback(IUnknown*) override { return S_OK; }
    HRESULT SendCommand(const WCHAR* channel, const WCHAR* invoke) override {
        return Log("SendCommand " + Narrow(channel) + " " + Narrow(invoke));
    }
    HRESULT ReserveAsync(const WCHAR* channel, LONG* reservation) override {
        *reservation = 7;
        return Log("ReserveAsync " + Narrow(channel));
    }
    HRESULT SetExtraMetadata(const WCHAR* meta) override {
        return Log("SetExtraMetadata " + Narrow(meta));
    }
    HRESULT PublishStream(const WCHAR* channel) override {
        return Log("PublishStream " + Narrow(channel));
    }
    HRESULT SetStream(const WCHAR* channel, const WCHAR* configuration) override {
        return Log("SetStream " + Narrow(channel) + " " + Narrow(configuration));
    }
    HRESULT Reconfigure(const WCHAR* configuration) override {
        return Log("Reconfigure " + Narrow(configuration));
    }
    HRESULT GetRecordingStats(LONGLONG* video, LONGLONG* audio, LONGLONG* output) override {
        *video = 1;
        *audio = 2;
        *output = 3;
        return Log("GetRecordingStats");
    }
    HRESULT TestBandwidth(const WCHAR* channel, ULONG value) override {
        return Log("TestBandwidth " + Narrow(channel) + " " + std::to_string(value));
    }
    HRESULT GetStreamStats(BSTR* text, const WCHAR* operation) override {
        // What a streaming server says is outside input.
        *text = SysAllocString(u"it's\nok\\");
        return Log("GetStreamStats " + Narrow(operation));
    }
    HRESULT CancelRecording() override { return Log("CancelRecording"); }
    HRESULT RequestRecoveryFrame(LONG flags, LONGLONG time) override {
        return Log("RequestRecoveryFrame " + std::to_string(flags) + " " + std::to_string(time));
    }

    std::string failing;

private:
    HRESULT Log(const std::string& call) {
        m_log.push_back(call);
        return call.rfind(failing, 0) == 0 && !failing.empty() ? E_FAIL : S_OK;
    }
    CommandLog& m_log;
};

// What a stream delay holds; `handsOver` says whether a dump ever ends.
class FakeDumpSource final : public ComObject<IJXStreamDumpSource> {
public:
    HRESULT StartDump() override {
        started = true;
        return S_OK;
    }
    HRESULT GetDumpState(LONG* done) override {
        *done = started && handsOver ? 1 : 0;
        return S_OK;
    }
    std::atomic<bool> started{false};
    bool handsOver = true;
};

class FakeStreamDelay final : public ComObject<IJXStreamDelayControl> {
public:
    HRESULT GetDumpSource(IUnknown** source) override {
        *source = static_cast<IJXStreamDumpSource*>(dump.Get());
        (*source)->AddRef();
        return S_OK;
    }
    ComPtr<FakeDumpSource> dump{new FakeDumpSource()};
};

// A schedule effect of the writer: each configuration it is given is logged with its name.
class FakeSchedule final : public ComObject<IJXEffectSettings> {
public:
    FakeSchedule(CommandLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    HRESULT GetInt(const WCHAR*, LONG*) override { return E_NOTIMPL; }
    HRESULT SetInt(const WCHAR*, LONG) override { return E_NOTIMPL; }
    HRESULT SetUInt(const WCHAR*, ULONG) override { return E_NOTIMPL; }
    HRESULT SetInt64(const WCHAR*, LONGLONG) override { return E_NOTIMPL; }
    HRESULT GetText(const WCHAR*, BSTR*) override { return E_NOTIMPL; }
    HRESULT SetText(const WCHAR*, const WCHAR*) override { return E_NOTIMPL; }
    HRESULT Configure(const WCHAR* configuration) override {
        m_log.push_back(m_name + " " + Narrow(configuration));
        return S_OK;
    }

private:
    CommandLog& m_log;
    std::string m_name;
};

// A writer graph whose state, start time and writer the tests set; its state changes and target
// changes are logged as "path=value".
class FakeWriterGraph final : public StubMediaGraph {
public:
    explicit FakeWriterGraph(CommandLog& log) : m_log(log) {}

    HRESULT GetInt64(const WCHAR* name, LONGLONG* value) override {
        if (std::u16string_view(name) != u"state\\run") {
            return E_INVALIDARG;
        }
        *value = runStart;
        return S_OK;
    }
    HRESULT GetText(const WCHAR* name, BSTR* text) override {
        if (std::u16string_view(name) != u"state\\state") {
            return E_INVALIDARG;
        }
        *text = SysAllocString(state.c_str());
        return S_OK;
    }
    HRESULT SetText(const WCHAR* name, const WCHAR* text) override {
        m_log.push_back(Narrow(name) + "=" + Narrow(text));
        if (std::u16string_view(name) == u"state\\state") {
            state = text;
        }
        return S_OK;
    }
    HRESULT AttachObject(const WCHAR* name, LONG, IUnknown*) override {
        m_log.push_back("attach " + Narrow(name));
        return S_OK;
    }
    HRESULT FindPart(const WCHAR* name, LONG, IUnknown** part) override {
        if (std::u16string_view(name) == u"EffectUnk:JXStreamDelayVideo" && videoDelay) {
            *part = static_cast<IJXStreamDelayControl*>(videoDelay.Get());
        } else if (std::u16string_view(name) == u"FileWriter" && writer) {
            *part = static_cast<IJXWriterControl*>(writer.Get());
        } else if (const auto schedule = schedules.find(name); schedule != schedules.end()) {
            *part = static_cast<IJXEffectSettings*>(schedule->second.Get());
        } else {
            return E_FAIL;
        }
        (*part)->AddRef();
        return S_OK;
    }

    LONGLONG runStart = 200;
    std::u16string state = u"running";
    ComPtr<FakeWriter> writer;
    ComPtr<FakeStreamDelay> videoDelay;
    std::map<std::u16string, ComPtr<IJXEffectSettings>> schedules;

private:
    CommandLog& m_log;
};

class OutputCommandsTest : public EngineMessagesTest {
protected:
    void SetUp() override {
        EngineMessagesTest::SetUp();
        writer = ComPtr<FakeWriter>(new FakeWriter(log));
        graph = ComPtr<FakeWriterGraph>(new FakeWriterGraph(log));
        graph->writer = writer;
        OutputEntry& entry = dialog.m_outputs[u"rec"];
        entry.channelName = u"rec";
        entry.channel.fileType = u"mp4";
        entry.writer.targetType = kTargetFile;
        entry.writer.file = u"a.mp4";
        entry.writer.writerGraph = ComPtr<IJXMediaGraph>(graph.Get());
    }

    OutputEntry& Output() { return dialog.m_outputs[u"rec"]; }

    HRESULT Change(const std::u16string& body, const std::u16string& root = u"") {
        const std::u16string document =
            u"<configuration name=\"rec\"" + root + u">" + body + u"</configuration>";
        return dialog.ChangeStream(document.c_str(), 0);
    }

    CommandLog log;
    ComPtr<FakeWriter> writer;
    ComPtr<FakeWriterGraph> graph;
};

TEST_F(OutputCommandsTest, EachCommandReachesItsWriterCall) {
    struct Case {
        const char16_t* command;
        std::string call;
    };
    const Case cases[] = {
        {u"<cmd name=\"RTMP_SendCmd\" channel=\"c\"><invoke><a x=\"1\" /></invoke></cmd>",
         "SendCommand c <invoke><a x=\"1\"/></invoke>"},
        {u"<cmd name=\"RTMP_ExtraMeta\"><meta><title>t</title></meta></cmd>",
         "SetExtraMetadata <meta><title>t</title></meta>"},
        {u"<cmd name=\"RTMP_PublishStream\" channel=\"c\" />", "PublishStream c"},
        {u"<cmd name=\"RTMP_SetStream\" channel=\"c\" config=\"k\" />", "SetStream c k"},
        {u"<cmd name=\"RTMP_TestBandwidth\" channel=\"c\" config=\"300\" />",
         "TestBandwidth c 300"},
        {u"<cmd name=\"RTMP_CancelRecording\" />", "CancelRecording"},
        // Without a video encoder object the writer takes the new settings as given.
        {u"<cmd name=\"EncodeVideoReconfigure\" config=\"x:1\" />", "Reconfigure x:1"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(Narrow(test.command));
        log.clear();
        EXPECT_EQ(Change(test.command), S_OK);
        ASSERT_EQ(log.size(), 1u);
        // XML texts may be written with or without a space before "/>".
        std::string call = log[0];
        for (std::size_t at; (at = call.find(" />")) != std::string::npos;) {
            call.erase(at, 1);
        }
        EXPECT_EQ(call, test.call);
    }
}

TEST_F(OutputCommandsTest, AnUnknownCommandIsSkippedAndAFailingOneEndsTheDocument) {
    EXPECT_EQ(Change(u"<cmd name=\"rtmp_publishstream\" channel=\"a\" />"
                     u"<cmd name=\"RTMP_PublishStream\" channel=\"b\" />"),
              S_OK);
    EXPECT_EQ(log, (CommandLog{"PublishStream b"}));

    log.clear();
    writer->failing = "PublishStream";
    // The failure also leaves the file and run state as they were.
    EXPECT_EQ(Change(u"<cmd name=\"RTMP_PublishStream\" channel=\"a\" />"
                     u"<cmd name=\"RTMP_CancelRecording\" />",
                     u" file=\"b.mp4\" run=\"2\""),
              E_FAIL);
    EXPECT_EQ(log, (CommandLog{"PublishStream a"}));
    EXPECT_EQ(Output().writer.file, u"a.mp4");
}

TEST_F(OutputCommandsTest, DocumentsThatNameNoRunningOutputAreRefused) {
    EXPECT_EQ(dialog.ChangeStream(u"<configuration />", 0), E_INVALIDARG);
    EXPECT_EQ(dialog.ChangeStream(u"<configuration name=\"other\" />", 0), E_INVALIDARG);
    // The virtual-camera map is another map.
    EXPECT_EQ(dialog.ChangeStream(u"<configuration name=\"rec\" />", 1), E_INVALIDARG);
    EXPECT_TRUE(FAILED(dialog.ChangeStream(u"<configuration name=\"rec\"", 0)));
    graph->writer.Reset();
    EXPECT_EQ(Change(u"<cmd name=\"RTMP_CancelRecording\" />"), E_NOINTERFACE);
    Output().writer.writerGraph.Reset();
    EXPECT_EQ(Change(u""), E_UNEXPECTED);
    EXPECT_TRUE(log.empty());
}

TEST_F(OutputCommandsTest, ARecoveryFrameMarksItsTimeFromTheWritersStart) {
    EXPECT_EQ(Change(u"<cmd name=\"EncodeRecoveryFrame\" timestamp=\"500\" event=\"cut\" />"),
              S_OK);
    EXPECT_EQ(log, (CommandLog{"RequestRecoveryFrame 2 300"}));
    ASSERT_EQ(Output().writer.transitionPoints.size(), 1u);
    EXPECT_EQ(Output().writer.transitionPoints[0].timestamp, 300);
    EXPECT_EQ(Output().writer.transitionPoints[0].event, u"cut");

    log.clear();
    EXPECT_EQ(Change(u"<cmd name=\"EncodeRecoveryFrame\" event=\"cut\" />"), S_OK);
    EXPECT_EQ(log, (CommandLog{"RequestRecoveryFrame 0 0"}));
    EXPECT_EQ(Output().writer.transitionPoints.size(), 1u);
}

// The points are kept up to the limit; a recovery frame is asked for either way.
TEST_F(OutputCommandsTest, TransitionPointsAreKeptUpToTheirLimit) {
    struct Case {
        std::size_t before;
        bool kept;
    };
    const Case cases[] = {
        {kMaxTransitionPoints - 1, true},
        {kMaxTransitionPoints, false},
        {kMaxTransitionPoints + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        std::vector<TransitionPoint>& points = Output().writer.transitionPoints;
        points.assign(c.before, TransitionPoint{1, u"old"});
        log.clear();
        EXPECT_EQ(Change(u"<cmd name=\"EncodeRecoveryFrame\" timestamp=\"500\" event=\"cut\" />"),
                  S_OK);
        EXPECT_EQ(log, (CommandLog{"RequestRecoveryFrame 2 300"}));
        ASSERT_EQ(points.size(), c.kept ? c.before + 1 : c.before);
        EXPECT_EQ(points.back().event, c.kept ? u"cut" : u"old");
    }
}

// Commands change what the output threads read, so a document runs under the outputs lock.
TEST_F(OutputCommandsTest, ADocumentWaitsForTheOutputsLock) {
    EXPECT_TRUE(haldor::kernel::testing::CallWaitsForLock(dialog.m_outputsLock, [&] {
        EXPECT_EQ(Change(u"<cmd name=\"RTMP_PublishStream\" channel=\"c\" />"), S_OK);
    }));
    EXPECT_EQ(log, (CommandLog{"PublishStream c"}));
}

// A video encoder object takes the channel's rates before the command's own settings.
class RecordingVideoEncoder final : public ComObject<IJXVideoEncoder> {
public:
    HRESULT SetCodecName(const WCHAR*) override { return S_OK; }
    HRESULT SetCodecParameters(const WCHAR* parameters) override {
        given.push_back(Narrow(parameters));
        return S_OK;
    }
    std::vector<std::string> given;
};

TEST_F(OutputCommandsTest, AVideoEncoderIsReconfiguredWithTheChannelsRates) {
    ComPtr<RecordingVideoEncoder> encoder(new RecordingVideoEncoder());
    Output().videoEncoderObject = ComPtr<IJXVideoEncoder>(encoder.Get());
    ChannelDescription channel;
    ASSERT_EQ(ReadChannelDescription(u"<channel name=\"rec\"><configuration><video bitrate=\"0\" "
                                     u"/></configuration></channel>",
                                     channel)
                  .hr,
              S_OK);
    Output().channel = channel;
    EXPECT_EQ(Change(u"<cmd name=\"EncodeVideoReconfigure\" config=\"preset:fast\" />"), S_OK);
    EXPECT_EQ(Change(u"<cmd name=\"EncodeVideoReconfigure\" />"), S_OK);
    EXPECT_EQ(encoder->given, (std::vector<std::string>{"ctx:b:400000&ctx:g:4&preset:fast",
                                                        "ctx:b:400000&ctx:g:4"}));
    EXPECT_TRUE(log.empty());
}

// Replies go to the page as single-quoted script strings: what the server sent is escaped.
TEST_F(OutputCommandsTest, RepliesReachThePageEscaped) {
    EXPECT_EQ(Change(u"<cmd name=\"RTMP_ReserveAsync\" channel=\"c'1\" />"
                     u"<cmd name=\"get_RecordingStat\" />"
                     u"<cmd name=\"RTMP_GetStreamStat\" />"),
              S_OK);
    EXPECT_EQ(page.Scripts(),
              (std::vector<std::u16string>{
                  u"AppOnStreamEvent_RTMP_ReserveAsync('rec', 'c\\'1', '7');",
                  u"AppOnStreamEvent_RecordingStat('rec', "
                  u"'VideoStreamBytes=1,AudioStreamBytes=2,OutputBytes=3');",
                  u"AppOnStreamEvent_RTMP_GetStreamStat('rec', 'it\\'s\\nok\\\\');"}));
}

TEST_F(OutputCommandsTest, TheSameFileRestartsTheWriterAndAnotherOneSwitchesWithoutAStop) {
    EXPECT_EQ(Change(u"", u" file=\"a.mp4\""), S_OK);
    EXPECT_EQ(log, (CommandLog{"state\\state=stopped", "target\\file=a.mp4\\\\vid:libx264ext",
                               "state\\state=running"}));

    log.clear();
    EXPECT_EQ(Change(u"", u" file=\"b.mp4\""), S_OK);
    EXPECT_EQ(log, (CommandLog{"target\\file=b.mp4\\\\vid:libx264ext"}));
    EXPECT_EQ(Output().writer.file, u"b.mp4");

    // A new file with a new run state stops first and takes the state after.
    log.clear();
    EXPECT_EQ(Change(u"", u" file=\"c.mp4\" run=\"2\""), S_OK);
    EXPECT_EQ(log, (CommandLog{"state\\state=stopped", "target\\file=c.mp4\\\\vid:libx264ext",
                               "state\\state=paused"}));

    // A run state alone is applied; the same one changes nothing.
    log.clear();
    EXPECT_EQ(Change(u"", u" run=\"2\""), S_OK);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Change(u"", u" run=\"1\""), S_OK);
    EXPECT_EQ(log, (CommandLog{"state\\state=running"}));
}

TEST_F(OutputCommandsTest, FileAndRunAreForFileOutputsOnly) {
    Output().writer.targetType = kTargetReplay;
    EXPECT_EQ(Change(u"", u" file=\"b.mp4\" run=\"0\""), S_OK);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Output().writer.file, u"a.mp4");
}

TEST_F(OutputCommandsTest, SwitchSourceReachesOnlyTheOutputsSharingTheEncoder) {
    // Without a composition there is nothing to switch.
    EXPECT_EQ(Change(u"<cmd name=\"SwitchSource\" sourcetype=\"view\" sourceid=\"1\" />"),
              E_UNEXPECTED);

    CZorvicStreamingOutputSet layout;
    layout.sourceId = u"workspace_wm-0";
    layout.width = 1280;
    layout.height = 720;
    ASSERT_EQ(dialog.UpdateOutputComposition(&Output().composition, layout), S_OK);
    Output().ctxshareid = u"s";
    const auto addOutput = [&](const WCHAR* name, const WCHAR* shareId) -> OutputEntry& {
        OutputEntry& entry = dialog.m_outputs[name];
        entry.channelName = name;
        entry.ctxshareid = shareId;
        entry.composition = Output().composition;
        entry.writer.writerGraph = ComPtr<IJXMediaGraph>(new FakeWriterGraph(log));
        return entry;
    };
    addOutput(u"same", u"s");
    addOutput(u"other", u"t");
    const CompositionRef before = Output().composition;

    EXPECT_EQ(Change(u"<cmd name=\"SwitchSource\" sourcetype=\"view\" sourceid=\"-1\" />"),
              E_INVALIDARG);
    EXPECT_EQ(Change(u"<cmd name=\"SwitchSource\" sourcetype=\"view\" sourceid=\"1\" />"), S_OK);
    ASSERT_TRUE(Output().composition);
    EXPECT_NE(Output().composition.Get(), before.Get());
    EXPECT_EQ(Output().composition->sourceId, u"workspace_wm-1");
    EXPECT_EQ(dialog.m_outputs[u"same"].composition.Get(), Output().composition.Get());
    EXPECT_EQ(dialog.m_outputs[u"other"].composition.Get(), before.Get());
    // The writers of the switched output and its partner take the new picture.
    EXPECT_EQ(log,
              (CommandLog{"attach Splitter:SourceVideoGraph", "attach Splitter:SourceVideoGraph"}));
}

// A dump runs on a graph of its own, which the command waits for: until it has the delay's
// contents, and never for ever, as the outputs lock is held meanwhile.
TEST_F(OutputCommandsTest, AStreamDumpWaitsForItsGraphAtMostItsLimit) {
    const CString dump =
        u"<configuration name=\"rec\"><cmd name=\"StreamDump\" "
        u"target=\"dump.mp4\" /></configuration>";
    EXPECT_EQ(dialog.ChangeStream(dump, 0), E_FAIL);  // no stream delay

    haldor::testing::Watchdog watchdog;
    haldor::ManualClock clock(1000);
    graph->videoDelay = ComPtr<FakeStreamDelay>(new FakeStreamDelay());
    {
        haldor::testing::WaitingCall<HRESULT> call([&] { return dialog.ChangeStream(dump, 0); });
        EXPECT_TRUE(haldor::testing::StepTheClockUntil([&] { return call.Done(); }, 10));
        EXPECT_EQ(call.Result(), S_OK);
    }
    EXPECT_TRUE(graph->videoDelay->dump->started);

    graph->videoDelay->dump->handsOver = false;
    graph->videoDelay->dump->started = false;
    const ULONGLONG start = GetTickCount64();
    haldor::testing::WaitingCall<HRESULT> call([&] { return dialog.ChangeStream(dump, 0); });
    EXPECT_TRUE(haldor::testing::StepTheClockUntil([&] { return call.Done(); }, 500));
    EXPECT_EQ(call.Result(), HRESULT_FROM_WIN32(ERROR_TIMEOUT));
    EXPECT_GE(GetTickCount64() - start, kStreamDumpWaitMs);
}

// A scheduled replay pauses and resumes: the schedule effects hear the pause's offset, which is
// never ahead of the stream, the writer restarts on resuming, and the replay's players hold
// while it pauses.
TEST_F(OutputCommandsTest, AScheduledReplayPausesAndResumesWhereItWas) {
    haldor::ManualClock clock(100000);
    graph->schedules[u"EffectUnk:ZorvicStreamScheduleVideo"] = new FakeSchedule(log, "video");
    graph->schedules[u"EffectUnk:ZorvicStreamScheduleAudio"] = new FakeSchedule(log, "audio");
    OutputWriterPart& writer = Output().writer;
    writer.targetType = kTargetReplay;
    writer.delay = 50000000;  // 5 s in 100 ns
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* player = AddItem(*scene, u"rec", SOURCE_KIND_OUTPUT_VIEWER);
    const auto schedule = [this](const char16_t* enable) {
        log.clear();
        return Change(u"<cmd name=\"StreamSchedule\" enable=\"" + std::u16string(enable) +
                      u"\" />");
    };

    ASSERT_EQ(schedule(u"1"), S_OK);
    EXPECT_EQ(log, (CommandLog{"video <configuration enable=\"1\" offset=\"0\" />",
                               "audio <configuration enable=\"1\" offset=\"0\" />",
                               "state\\state=stopped", "state\\state=running"}));
    EXPECT_EQ(writer.scheduleEnabled, 1);
    EXPECT_EQ(player->source->replayHold, 0);

    // Paused 2 s after resuming, with 5 s of delay: the replay is 3 s behind the stream.
    haldor::ManualClock::Advance(2000);
    ASSERT_EQ(schedule(u"0"), S_OK);
    EXPECT_EQ(log, (CommandLog{"video <configuration enable=\"0\" offset=\"-30000000\" />",
                               "audio <configuration enable=\"0\" offset=\"-30000000\" />"}));
    EXPECT_EQ(player->source->replayHold, 1);
    // Paused again while paused: the offset stays.
    haldor::ManualClock::Advance(60000);
    ASSERT_EQ(schedule(u"0"), S_OK);
    EXPECT_EQ(log.front(), "video <configuration enable=\"0\" offset=\"-30000000\" />");

    // Resumed, and paused after running longer than the delay: never ahead of the stream.
    ASSERT_EQ(schedule(u"1"), S_OK);
    EXPECT_EQ(player->source->replayHold, 0);
    haldor::ManualClock::Advance(10000);
    ASSERT_EQ(schedule(u"0"), S_OK);
    EXPECT_EQ(log.front(), "video <configuration enable=\"0\" offset=\"0\" />");
    scene->items.clear();
}

}  // namespace
