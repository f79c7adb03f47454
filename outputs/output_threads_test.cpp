// Output commands, camera client events, recovery frames and a render thread at once, each on a
// thread of its own: the outputs lock is always taken before the render lock, never inside it,
// so none of them waits for another for ever (and ThreadSanitizer sees no inversion).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/dialog_ui_event.h"
#include "app/engine_messages_test_support.h"
#include "app/graph_event_drain.h"
#include "outputs/output_entry.h"
#include "platform/clock/test_watchdog.h"
#include "scenes/video_thread.h"

namespace {

using haldor::testing::EngineMessagesTest;

constexpr int kRounds = 10;

class OutputThreadsTest : public EngineMessagesTest {
protected:
    void TearDown() override {
        dialog.m_virtualCameraClients.clear();
        EngineMessagesTest::TearDown();
    }

    static CZorvicStreamingOutputSet Layout(const WCHAR* sourceId) {
        CZorvicStreamingOutputSet layout;
        layout.sourceId = sourceId;
        layout.width = 320;
        layout.height = 180;
        layout.aspectMode = u"letterbox";
        return layout;
    }

    // A recording of share id "s" with a composition and a writer graph that takes commands.
    void AddRecording(const WCHAR* name) {
        OutputEntry& output = dialog.m_outputs[name];
        output.channelName = name;
        output.ctxshareid = u"s";
        output.writer.targetType = kTargetFile;
        output.writer.file = u"rec.flv";
        ASSERT_EQ(dialog.UpdateOutputComposition(&output.composition, Layout(u"workspace_wm-0")),
                  S_OK);
        output.writer.writerGraph = NewMediaGraph();
        output.writer.writerGraph->AttachObject(u"Splitter:Source", 0,
                                                output.composition->m_sceneObject.Get());
        ASSERT_EQ(output.writer.writerGraph->Build(
                      u"<configure><source type=\"graphsplitter\" />"
                      u"<target type=\"file\" file=\"rec.flv\" /></configure>"),
                  S_OK);
        ASSERT_EQ(SetGraphState(*output.writer.writerGraph.Get(), u"running"), S_OK);
    }

    HRESULT ClientEvent(INT kind, INT value) {
        ComPtr<CHaldorDlg::CHaldorDlgUIEvent> event;
        EXPECT_EQ(CHaldorDlg::CHaldorDlgUIEvent::Create(event.GetAddressOf()), S_OK);
        event->Code = kind;
        event->m_text1 = u"{client}";
        event->m_text2 = u"chan-{client}";
        event->m_value = value;
        event->m_owner = &dialog;
        event->m_outputSet = Layout(u"workspace_wm-0");
        return dialog.ExecuteUIEvent(event.Get());
    }
};

TEST_F(OutputThreadsTest, CommandsClientEventsAndSwitchesRunTogetherWithoutDeadlock) {
    haldor::testing::Watchdog watchdog;
    AddRecording(u"rec-a");
    AddRecording(u"rec-b");
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int round = 0; round < kRounds; ++round) {
            dialog.SendRecoveryFrameToOutputs(0);
        }
    });
    threads.emplace_back([&] {
        for (int round = 0; round < kRounds; ++round) {
            const CString document =
                round % 2 == 0
                    ? CString(
                          u"<configuration name=\"rec-a\"><cmd name=\"SwitchSource\" "
                          u"sourcetype=\"view\" sourceid=\"1\" /></configuration>")
                    : CString(
                          u"<configuration name=\"rec-b\"><cmd name=\"EncodeRecoveryFrame\" "
                          u"timestamp=\"5\" event=\"cut\" /></configuration>");
            EXPECT_EQ(dialog.ChangeStream(document, 0), S_OK);
        }
    });
    threads.emplace_back([&] {
        for (int round = 0; round < kRounds; ++round) {
            EXPECT_EQ(ClientEvent(2, 0), S_OK);
            EXPECT_EQ(ClientEvent(4, round % 2), S_OK);
            EXPECT_EQ(ClientEvent(3, 0), S_OK);
        }
    });
    // The render thread: the render lock alone, for each frame.
    threads.emplace_back([&] {
        for (int round = 0; round < kRounds * 4; ++round) {
            CAutoLock renderLock(&dialog.m_renderLock);
            ++dialog.m_videoThread->m_lastDue;
        }
    });
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(dialog.m_virtualCameraOutputs.empty());
    // Both recordings were switched together, as they share their encoder.
    EXPECT_EQ(dialog.m_outputs[u"rec-a"].composition.Get(),
              dialog.m_outputs[u"rec-b"].composition.Get());
    EXPECT_EQ(dialog.m_outputs[u"rec-a"].composition->sourceId, u"workspace_wm-1");
    // Every recovery frame was marked: those of the scene loads and those of the commands.
    EXPECT_EQ(dialog.m_outputs[u"rec-a"].writer.transitionPoints.size(),
              static_cast<std::size_t>(kRounds));
    EXPECT_EQ(dialog.m_outputs[u"rec-b"].writer.transitionPoints.size(),
              static_cast<std::size_t>(kRounds + kRounds / 2));
}

}  // namespace
