#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "engines/render/render_engine_testing.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/com/com_object.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/named_mutex.h"
#include "platform/registry/registry.h"
#include "scenes/haldor_view.h"
#include "scenes/render_thread_test_support.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"

namespace {

using haldor::ManualClock;
using media_graph_testing::MediaGraphHooks;
using render_testing::RenderEngineHooks;

class MainDialogTeardownTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
    }
};

// A preview window that notes, as it goes, whether the render thread still runs.
class WatchingPreview : public CVideoDlg {
public:
    WatchingPreview(CHaldorDlg* owner, CHaldorView* view, bool& threadRanAtDestruction)
        : CVideoDlg(owner, view), m_threadRan(threadRanAtDestruction) {}
    ~WatchingPreview() override { m_threadRan = m_owner->m_videoThread->IsRunning(); }

private:
    bool& m_threadRan;
};

// The render thread reads the views and the settings every frame; deleting the dialog while it
// renders must end it before any view goes, and leave no engine object behind.
TEST_F(MainDialogTeardownTest, DeletingTheDialogWhileItRendersEndsTheThreadFirst) {
    ManualClock clock(5000);
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_EQ(result, kUntouched);
    bool threadRanAtDestruction = true;
    for (const auto& view : dialog->m_views) {
        view->m_active = 1;
        view->m_videoDlg =
            std::make_unique<WatchingPreview>(dialog.get(), view.get(), threadRanAtDestruction);
    }
    ASSERT_EQ(dialog->m_videoThread->InitRenderEngine(nullptr), S_OK);
    std::optional<RenderEngineHooks> hooks = RenderEngineHooks::Of(dialog->GetRenderEngine().Get());
    ASSERT_TRUE(hooks);
    ASSERT_TRUE(render_thread_testing::RunFramesUntil(
        [&] { return hooks->Journal().CountOf("RenderFrame") >= 3; }));
    ASSERT_TRUE(dialog->m_videoThread->IsRunning());

    dialog.reset();
    EXPECT_FALSE(threadRanAtDestruction);
    EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
}

// What an output's writer graph holds: when the graph goes, it notes which output it served and
// what it saw of the teardown at that moment.
struct OutputEnd {
    std::string channel;
    bool renderThreadRan = false;
    bool sourceDisabled = false;
};

class OutputEndWitness : public ComObject<IUnknown> {
public:
    OutputEndWitness(std::string channel, CHaldorDlg* dialog, IJXMediaGraph* sourceGraph,
                     std::vector<OutputEnd>& ends)
        : m_channel(std::move(channel)),
          m_dialog(dialog),
          m_sourceGraph(sourceGraph),
          m_ends(ends) {}
    ~OutputEndWitness() override {
        const bool disabled = MediaGraphHooks::Of(m_sourceGraph)->Journal().CountOf("SetInt") > 0;
        m_ends.push_back({m_channel, m_dialog->m_videoThread->IsRunning(), disabled});
    }

private:
    std::string m_channel;
    CHaldorDlg* m_dialog;
    IJXMediaGraph* m_sourceGraph;
    std::vector<OutputEnd>& m_ends;
};

// Outputs take their frames from the render thread: each is stopped once, in channel order,
// while the thread still renders and before the preloaded sources are switched off; the sources
// are switched off once the render thread ended, and no graph outlives the dialog.
TEST_F(MainDialogTeardownTest, OutputsStopInChannelOrderBeforeTheRenderThreadAndTheSources) {
    ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
    ManualClock clock(5000);
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_EQ(result, kUntouched);
    ASSERT_EQ(dialog->m_videoThread->InitRenderEngine(nullptr), S_OK);
    ASSERT_TRUE(dialog->m_videoThread->IsRunning());

    // Kept past the dialog so that its journal can be read afterwards.
    ComPtr<IJXMediaGraph> sourceGraph = NewMediaGraph();
    ASSERT_TRUE(sourceGraph);
    dialog->m_preloadedSources[u"obj-moniker-cam"].graph = sourceGraph;

    std::vector<OutputEnd> ends;
    std::vector<ComPtr<IJXMediaGraph>> writerGraphs;
    for (const char16_t* channel : {u"stream-b", u"record-a", u"stream-c"}) {
        OutputEntry& output = dialog->m_outputs[channel];
        output.channelName = channel;
        output.writer.writerGraph = NewMediaGraph();
        ASSERT_TRUE(output.writer.writerGraph);
        std::string name(channel, channel + std::char_traits<char16_t>::length(channel));
        output.writer.writerGraph->AttachObject(
            u"witness", 0, new OutputEndWitness(name, dialog.get(), sourceGraph.Get(), ends));
        writerGraphs.push_back(output.writer.writerGraph);
    }
    // The test's references go, so each output's graph ends with its entry.
    writerGraphs.clear();

    dialog.reset();

    ASSERT_EQ(ends.size(), 3u);
    const char* const expectedOrder[] = {"record-a", "stream-b", "stream-c"};
    for (size_t index = 0; index < ends.size(); ++index) {
        SCOPED_TRACE(ends[index].channel);
        EXPECT_EQ(ends[index].channel, expectedOrder[index]);
        EXPECT_TRUE(ends[index].renderThreadRan);
        EXPECT_FALSE(ends[index].sourceDisabled);
    }
    const std::vector<JournalEntry> sourceCalls =
        MediaGraphHooks::Of(sourceGraph.Get())->Journal().EntriesOf("SetInt");
    ASSERT_EQ(sourceCalls.size(), 1u);
    EXPECT_EQ(sourceCalls[0].arguments, "enable=0");
    sourceGraph.Reset();
    EXPECT_TRUE(media_graph_testing::LiveGraphs().empty());
    EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
}

// The writer graph is told to stop, so that it closes what it writes, before the entry lets it
// go; an output never built has nothing to stop.
TEST_F(MainDialogTeardownTest, StoppingAnOutputStopsItsWriterGraphAndLetsItGo) {
    ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
    CHaldorDlg dialog;
    ComPtr<IJXMediaGraph> writerGraph = NewMediaGraph();
    ASSERT_TRUE(writerGraph);
    OutputEntry output;
    output.writer.writerGraph = writerGraph;

    dialog.StopOutputs(output);

    EXPECT_FALSE(output.writer.writerGraph);
    const std::vector<JournalEntry> calls =
        MediaGraphHooks::Of(writerGraph.Get())->Journal().EntriesOf("SetText");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, "state\\state=stopped");

    OutputEntry neverBuilt;
    dialog.StopOutputs(neverBuilt);
    EXPECT_FALSE(neverBuilt.writer.writerGraph);
}

// A dialog whose construction stopped early has no instance number, no audio objects and no
// engine; teardown skips what was never made.
TEST_F(MainDialogTeardownTest, ADialogStoppedDuringConstructionIsDeletedWithoutError) {
    const std::filesystem::path unsafe = RuntimeFolder() / "haldor";
    std::filesystem::create_directory(unsafe);
    std::filesystem::permissions(unsafe, std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    ::testing::internal::CaptureStderr();
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(FAILED(result));
    dialog.reset();
    EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
}

// The number is given up at teardown, so the next instance of this process takes it.
TEST_F(MainDialogTeardownTest, TheInstanceNumberComesFreeForTheNextDialog) {
    const CString name = Construct()->m_instanceMutex.Name();
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name.GetString());
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

// An initialised dialog leaves its scenes in the settings record's cached presentation, which
// the next start reads.
TEST_F(MainDialogTeardownTest, AnInitialisedDialogSavesItsPresentationOnTheWayOut) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    dialog->m_initialised = 1;
    dialog.reset();

    std::unique_ptr<CHaldorDlg> next = Construct();
    EXPECT_FALSE(next->m_settings.m_cachedPresentation.IsEmpty());
}

TEST_F(MainDialogTeardownTest, ADialogNeverInitialisedSavesNothing) {
    Construct().reset();
    EXPECT_TRUE(Construct()->m_settings.m_cachedPresentation.IsEmpty());
}

}  // namespace
