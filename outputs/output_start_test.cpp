#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/engine_messages_test_support.h"
#include "control/automation/haldor_events_proxy.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "outputs/output_entry.h"

namespace {

using haldor::testing::EngineMessagesTest;
using haldor::testing::kStopped;
using haldor::testing::RecordedCall;

constexpr const WCHAR* kStreamKey = u"sk_live_0123456789";

// A channel with `attributes` whose configuration element has the attributes `configuration`.
CString ChannelWithConfiguration(const std::u16string& attributes,
                                 const std::u16string& configuration = u"") {
    return CString(
        (u"<channel " + attributes + u"><configuration " + configuration + u"/></channel>")
            .c_str());
}

// A stream, recorded to `file` as well when one is given.
CString RtmpChannel(const WCHAR* name, const std::u16string& file = u"") {
    return ChannelWithConfiguration(u"name=\"" + std::u16string(name) +
                                    u"\" rtmpUrl=\"rtmp://live.example/app\" streamName=\"" +
                                    kStreamKey + u"\" file=\"" + file + u"\"");
}

class OutputStartTest : public EngineMessagesTest {
protected:
    void TearDown() override {
        dialog.StopStream(nullptr);
        EngineMessagesTest::TearDown();
    }
    OutputEntry* Output(const WCHAR* name) {
        const auto found = dialog.m_outputs.find(name);
        return found == dialog.m_outputs.end() ? nullptr : &found->second;
    }
};

// A new start of a running name stops the old output first; a start that fails afterwards leaves
// no output of that name and gives its sequence number back.
TEST_F(OutputStartTest, StartingARunningNameReplacesItAndAFailedStartLeavesNone) {
    ASSERT_EQ(dialog.StartStream(RtmpChannel(u"main")), S_OK);
    ASSERT_NE(Output(u"main"), nullptr);
    const ComPtr<IJXMediaGraph> first = Output(u"main")->writer.writerGraph;
    EXPECT_EQ(Output(u"main")->writer.sequenceNumber, 1);
    EXPECT_EQ(Output(u"main")->writer.targetType, kTargetFile);

    ASSERT_EQ(dialog.StartStream(RtmpChannel(u"main")), S_OK);
    const ComPtr<IJXMediaGraph> second = Output(u"main")->writer.writerGraph;
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_EQ(StateChanges(first.Get()).back(), kStopped);
    EXPECT_EQ(Output(u"main")->writer.sequenceNumber, 2);
    EXPECT_EQ(dialog.m_outputSequence, 3);

    media_graph_testing::FailGraphOperation(CLSID_JXMediaGraph, "Build", E_FAIL);
    EXPECT_EQ(dialog.StartStream(RtmpChannel(u"main")), E_FAIL);
    EXPECT_EQ(Output(u"main"), nullptr);
    EXPECT_EQ(StateChanges(second.Get()).back(), kStopped);
    EXPECT_EQ(dialog.m_outputSequence, 3);
}

// Outputs with one share id encode once: the second takes the first's encoder part, and keeps
// it when the first stops.
TEST_F(OutputStartTest, OutputsOfOneShareIdShareTheirEncoder) {
    const std::u16string shared = u"ctxshareid=\"s\"";
    ASSERT_EQ(dialog.StartStream(
                  ChannelWithConfiguration(u"name=\"a\" filetype=\"mp4\" file=\"a.mp4\"", shared)),
              S_OK);
    ASSERT_EQ(dialog.StartStream(
                  ChannelWithConfiguration(u"name=\"b\" filetype=\"mp4\" file=\"b.mp4\"", shared)),
              S_OK);
    OutputEntry& a = *Output(u"a");
    OutputEntry& b = *Output(u"b");
    ASSERT_TRUE(a.encoderGraph);
    EXPECT_EQ(b.encoderGraph.Get(), a.encoderGraph.Get());
    EXPECT_EQ(b.writerSource.Get(), a.writerSource.Get());
    EXPECT_NE(b.writer.writerGraph.Get(), a.writer.writerGraph.Get());
    EXPECT_EQ(b.ownerSequence, a.writer.sequenceNumber);
    ASSERT_EQ(b.composition.Get(), a.composition.Get());
    const ComPtr<CZorvicStreamingOutput> composition(a.composition.Get());
    EXPECT_EQ(composition->m_shareCount, 2);

    const ComPtr<IJXMediaGraph> encoder = a.encoderGraph;
    const std::size_t changesBefore = StateChanges(encoder.Get()).size();
    dialog.StopStream(u"a");
    EXPECT_EQ(composition->m_shareCount, 1);
    EXPECT_EQ(Output(u"b")->encoderGraph.Get(), encoder.Get());
    EXPECT_EQ(StateChanges(encoder.Get()).size(), changesBefore);
    dialog.StopStream(u"b");
    EXPECT_EQ(composition->m_shareCount, 0);
    EXPECT_EQ(StateChanges(encoder.Get()).back(), haldor::testing::kRunning);
}

TEST_F(OutputStartTest, ANoiseOutputsCompositionIsDrawnWhileItRuns) {
    ASSERT_EQ(dialog.StartStream(CString(u"<channel name=\"n\" file=\"n.flv\"><configuration>"
                                         u"<video noise=\"1\"/></configuration></channel>")),
              S_OK);
    const CString id = Output(u"n")->composition->Id();
    ASSERT_EQ(dialog.m_randomNoiseObjects.count(id), 1u);
    EXPECT_EQ(dialog.m_randomNoiseObjects[id].Get(),
              Output(u"n")->composition->m_sceneObject.Get());
    dialog.StopStream(u"n");
    EXPECT_EQ(dialog.m_randomNoiseObjects.count(id), 0u);
}

// The stream key reaches the writer, and nothing the pages, the clients or the log see.
TEST_F(OutputStartTest, TheStreamKeyIsShownNowhere) {
    AdviseAutomation();
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(dialog.CallFunction(u"StartStream", RtmpChannel(u"main", u"rec.flv"), 255), S_OK);
    ASSERT_EQ(
        dialog.StartStream(ChannelWithConfiguration(
            u"name=\"bad\" streamName=\"" + std::u16string(kStreamKey) + u"\" filetype=\"a/b\"")),
        E_INVALIDARG);
    dialog.m_appEventQueue.Deliver();
    dialog.StopStream(u"main");
    dialog.m_appEventQueue.Deliver();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("sk_live"), std::string::npos) << log;

    const std::vector<std::u16string> scripts = page.Scripts();
    ASSERT_FALSE(scripts.empty());
    EXPECT_NE(scripts[0].find(u"OnCallFunction"), std::u16string::npos);
    EXPECT_NE(scripts[0].find(u"****"), std::u16string::npos);
    EXPECT_TRUE(std::any_of(scripts.begin(), scripts.end(), [](const std::u16string& script) {
        return script.find(u"recording:transitionpoints:main") != std::u16string::npos;
    }));
    for (const std::u16string& script : scripts) {
        EXPECT_EQ(script.find(u"sk_live"), std::u16string::npos);
    }
    std::size_t texts = 0;
    for (const RecordedCall& call : sink->Calls()) {
        for (const auto& argument : call.arguments) {
            ++texts;
            EXPECT_EQ(argument.text.find(u"sk_live"), std::u16string::npos);
        }
    }
    EXPECT_GT(texts, 0u);
}

// A client told that the old output's file ended starts the name again itself; the start that
// was under way stops that output before it takes the name, so none runs unstopped.
TEST_F(OutputStartTest, AnOutputStartedWhileTheOldOneStoppedIsStoppedInTurn) {
    AdviseAutomation();
    ASSERT_EQ(dialog.StartStream(RtmpChannel(u"main", u"first.flv")), S_OK);
    ComPtr<IJXMediaGraph> inner;
    bool startedInside = false;
    sink->onInvoke = [&](const RecordedCall& call) {
        if (call.id == kDispidOnNewFile && !startedInside) {
            startedInside = true;
            EXPECT_EQ(dialog.StartStream(RtmpChannel(u"main", u"inner.flv")), S_OK);
            inner = Output(u"main")->writer.writerGraph;
        }
    };
    ASSERT_EQ(dialog.StartStream(RtmpChannel(u"main", u"second.flv")), S_OK);
    ASSERT_TRUE(startedInside);
    ASSERT_TRUE(inner);
    EXPECT_EQ(StateChanges(inner.Get()).back(), kStopped);
    EXPECT_NE(Output(u"main")->writer.writerGraph.Get(), inner.Get());
    EXPECT_EQ(Output(u"main")->writer.file, u"second.flv");
    sink->onInvoke = nullptr;
}

}  // namespace
