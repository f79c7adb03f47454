#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "engines/render/render_engine_testing.h"
#include "outputs/camera_client_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/com/com_object.h"
#include "platform/com/task_mem.h"
#include "platform/net/tcp_listener.h"
#include "scenes/video_thread.h"

namespace {

using haldor::ManualClock;
using haldor::testing::WaitUntil;
using media_graph_testing::MediaGraphHooks;
using outputs_testing::OpenCameraClient;
using outputs_testing::ReadUntilDropped;

class MainDialogVirtualCamerasTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
    }
};

// What the teardown had done when one of its steps reached a witness.
struct Seen {
    bool frameServerRan = false;
    bool renderThreadRan = false;
    bool sourceDisabled = false;
};

bool SourceDisabled(IJXMediaGraph* sourceGraph) {
    return MediaGraphHooks::Of(sourceGraph)->Journal().CountOf("SetInt") > 0;
}

// What had stopped by now.
Seen SeenNow(CHaldorDlg* dialog, IJXMediaGraph* sourceGraph) {
    return {dialog->m_camFormat.IsRunning(), dialog->m_videoThread->IsRunning(),
            SourceDisabled(sourceGraph)};
}

// Held by an output's writer graph: notes what had stopped when the output went.
class OutputStopWitness : public ComObject<IUnknown> {
public:
    OutputStopWitness(CHaldorDlg* dialog, IJXMediaGraph* sourceGraph, Seen& seen)
        : m_dialog(dialog), m_sourceGraph(sourceGraph), m_seen(seen) {}
    ~OutputStopWitness() override { m_seen = SeenNow(m_dialog, m_sourceGraph); }

private:
    CHaldorDlg* m_dialog;
    IJXMediaGraph* m_sourceGraph;
    Seen& m_seen;
};

// A camera sharing service that notes what had stopped when it was deleted.
class SharingWitness : public CCamerasShare {
public:
    SharingWitness(CHaldorDlg* dialog, IJXMediaGraph* sourceGraph, Seen& seen)
        : CCamerasShare(u"secret"), m_dialog(dialog), m_sourceGraph(sourceGraph), m_seen(seen) {}
    ~SharingWitness() override { m_seen = SeenNow(m_dialog, m_sourceGraph); }

private:
    CHaldorDlg* m_dialog;
    IJXMediaGraph* m_sourceGraph;
    Seen& m_seen;
};

// Starts `service` on the first port from 2000 it can listen on; that port, or 0.
WORD StartOnAFreePort(CCamerasShare& service) {
    for (WORD port = 2000; port < 3000; ++port) {
        if (SUCCEEDED(service.Start(port))) {
            return port;
        }
    }
    return 0;
}

TEST_F(MainDialogVirtualCamerasTest, StartsWithNoServiceRunningAndItsCountersAtTheirFirstValues) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_EQ(result, kUntouched);
    EXPECT_FALSE(dialog->m_camFormat.IsRunning());
    EXPECT_FALSE(dialog->m_camFormatKernel.HasClient());
    EXPECT_EQ(dialog->m_camerasShare, nullptr);
    EXPECT_EQ(dialog->m_virtualCameraGraph.Get(), nullptr);
    EXPECT_TRUE(dialog->m_virtualCameraClients.empty());
    EXPECT_EQ(dialog->m_outputSequence, 1);
    EXPECT_EQ(dialog->m_recoveryFrame, nullptr);
    EXPECT_EQ(dialog->m_virtualCameraConnected, 0);
    EXPECT_EQ(dialog->m_streamsConnected, 0);
    // A saved picture goes with the dialog (the leak check of the sanitized build sees it).
    dialog->m_recoveryFrame.reset(static_cast<BYTE*>(CoTaskMemAlloc(1920 * 1080 * 4)));
    ASSERT_NE(dialog->m_recoveryFrame, nullptr);
    dialog.reset();
}

TEST_F(MainDialogVirtualCamerasTest, TheFrameServerTakesAClientOnTheChannelAndTeardownDropsIt) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_EQ(result, kUntouched);
    ASSERT_FALSE(dialog->m_virtualCameraChannelName.IsEmpty());
    ASSERT_EQ(dialog->m_camFormat.Start(dialog->m_virtualCameraChannelName), S_OK);
    ASSERT_EQ(dialog->m_camFormatKernel.SetDriverId(u"{89786ADD-D780-4686-A834-13FC06151A7A}"),
              S_OK);
    HANDLE client =
        OpenCameraClient(CHaldorCamFormat::PipeName(dialog->m_virtualCameraChannelName));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return dialog->m_camFormat.AcceptedClientCount() == 1; }));

    dialog->StopVirtualCameras();
    EXPECT_EQ(ReadUntilDropped(client), ERROR_BROKEN_PIPE);
    EXPECT_FALSE(dialog->m_camFormat.IsRunning());
    EXPECT_FALSE(dialog->m_camFormatKernel.HasClient());
    CloseHandle(client);
    dialog.reset();
}

// Outputs and virtual-camera clients take their frames from the render thread, so they end while
// it runs, the frame server first; camera sharing goes once the render thread ended and before
// the preloaded sources are switched off, and its port is free afterwards.
TEST_F(MainDialogVirtualCamerasTest, TeardownStopsCamerasOutputsRenderingSharingThenSources) {
    ManualClock clock(5000);
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_EQ(result, kUntouched);
    ASSERT_EQ(dialog->m_videoThread->InitRenderEngine(nullptr), S_OK);
    ASSERT_TRUE(dialog->m_videoThread->IsRunning());
    ASSERT_EQ(dialog->m_camFormat.Start(dialog->m_virtualCameraChannelName), S_OK);
    HANDLE client =
        OpenCameraClient(CHaldorCamFormat::PipeName(dialog->m_virtualCameraChannelName));
    ASSERT_NE(client, nullptr);

    ComPtr<IJXMediaGraph> sourceGraph = NewMediaGraph();
    ASSERT_TRUE(sourceGraph);
    dialog->m_preloadedSources[u"obj-moniker-cam"].graph = sourceGraph;

    Seen atOutput;
    {
        OutputEntry& output = dialog->m_outputs[u"stream"];
        output.channelName = u"stream";
        output.writer.writerGraph = NewMediaGraph();
        ASSERT_TRUE(output.writer.writerGraph);
        output.writer.writerGraph->AttachObject(
            u"witness", 0, new OutputStopWitness(dialog.get(), sourceGraph.Get(), atOutput));
    }
    // A camera client's output whose client has not been seen leaving.
    Seen atCameraOutput;
    {
        OutputEntry& output = dialog->m_virtualCameraOutputs[u"client"];
        output.channelName = u"client";
        output.writer.writerGraph = NewMediaGraph();
        ASSERT_TRUE(output.writer.writerGraph);
        output.writer.writerGraph->AttachObject(
            u"witness", 0, new OutputStopWitness(dialog.get(), sourceGraph.Get(), atCameraOutput));
    }
    Seen atSharing;
    WORD port = 0;
    {
        auto service = std::make_unique<SharingWitness>(dialog.get(), sourceGraph.Get(), atSharing);
        port = StartOnAFreePort(*service);
        ASSERT_NE(port, 0);
        CAutoLock lock(&dialog->m_camerasShareLock);
        dialog->m_camerasShare = std::move(service);
    }

    dialog.reset();

    EXPECT_FALSE(atOutput.frameServerRan);
    EXPECT_TRUE(atOutput.renderThreadRan);
    EXPECT_FALSE(atOutput.sourceDisabled);
    EXPECT_FALSE(atCameraOutput.frameServerRan);
    EXPECT_TRUE(atCameraOutput.renderThreadRan);
    EXPECT_FALSE(atSharing.renderThreadRan);
    EXPECT_FALSE(atSharing.sourceDisabled);
    EXPECT_TRUE(SourceDisabled(sourceGraph.Get()));
    EXPECT_EQ(ReadUntilDropped(client), ERROR_BROKEN_PIPE);
    CloseHandle(client);
    int error = 0;
    HANDLE again = haldor::net::ListenTcp(port, &error);
    EXPECT_NE(again, nullptr) << error;
    CloseHandle(again);
    sourceGraph.Reset();
    EXPECT_TRUE(media_graph_testing::LiveGraphs().empty());
    EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
}

// Two dialogs of one process serve their own channels: ending one leaves the other's clients.
TEST_F(MainDialogVirtualCamerasTest, EachDialogServesItsOwnChannel) {
    std::unique_ptr<CHaldorDlg> first = Construct();
    ASSERT_EQ(result, kUntouched);
    std::unique_ptr<CHaldorDlg> second = Construct();
    ASSERT_EQ(result, kUntouched);
    ASSERT_NE(first->m_virtualCameraChannelName, second->m_virtualCameraChannelName);
    ASSERT_EQ(first->m_camFormat.Start(first->m_virtualCameraChannelName), S_OK);
    ASSERT_EQ(second->m_camFormat.Start(second->m_virtualCameraChannelName), S_OK);
    HANDLE client =
        OpenCameraClient(CHaldorCamFormat::PipeName(second->m_virtualCameraChannelName));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return second->m_camFormat.AcceptedClientCount() == 1; }));

    first.reset();
    EXPECT_TRUE(second->m_camFormat.IsRunning());
    DWORD waiting = 0;
    EXPECT_TRUE(PeekNamedPipe(client, nullptr, 0, nullptr, &waiting, nullptr));
    second.reset();
    EXPECT_EQ(ReadUntilDropped(client), ERROR_BROKEN_PIPE);
    CloseHandle(client);
}

}  // namespace
