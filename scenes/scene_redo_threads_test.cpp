// Scene redo against outputs that start and stop meanwhile, with the render thread composing:
// the redo takes the outputs lock before the render lock, as an output's start does, so neither
// waits for the other in the wrong order. The UI-side operations run from two worker threads that
// hold one mutex around each operation, standing in for the one UI thread; a lock-order
// inversion shows as a deadlock (the watchdog) or as the ranked locks' report.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engines/mediagraph/media_graph.h"
#include "platform/clock/test_watchdog.h"
#include "platform/text/convert.h"
#include "scenes/running_dialog_test_support.h"
#include "scenes/view_transition.h"

namespace {

constexpr int kRedos = 24;
constexpr int kOutputStarts = 12;

class SceneRedoThreadsTest : public render_thread_testing::RunningDialogTest {
protected:
    void SetUp() override {
        RunningDialogTest::SetUp();
        ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
        AddPicture(Scene(0), kRed, RectF{0, 0, 1, 1});
        AddPicture(Scene(1), kBlue, RectF{0, 0, 1, 1});
        dialog.m_settings.m_currentTransition = u"fade";
        dialog.m_settings.m_transitionTime = 100;
        // The program view's first frame, then a scene load that keeps its picture for the redo.
        ASSERT_EQ(dialog.LoadSceneInView(0, 0, nullptr, 0), S_OK);
        WaitForFrameAfter(LastDue());
        View(0).m_currentSceneRef.number = 1;
        ASSERT_EQ(dialog.LoadSceneInView(0, 0, nullptr, 0), S_OK);
        ASSERT_NE(dialog.m_recoveryFrame, nullptr);
        channel = u"<channel name=\"rec\" filetype=\"mp4\" file=\"" +
                  haldor::files::testing::ScratchFolder::ModelPath(folder / "rec.mp4") +
                  u"\"><configuration /></channel>";
    }
    void TearDown() override {
        dialog.StopStream(nullptr);
        RunningDialogTest::TearDown();
    }

    std::u16string channel;
};

TEST_F(SceneRedoThreadsTest, RedoesRunWhileOutputsStartAndStop) {
    haldor::testing::Watchdog watchdog(2 * haldor::testing::kRealTimeLimit);
    std::atomic<int> running{2};
    std::atomic<int> redone{0};
    std::atomic<int> started{0};
    std::thread redoes([&] {
        for (int i = 0; i < kRedos; ++i) {
            OnUiThread([&] {
                const std::u16string token = u"r" + Utf8ToUtf16(std::to_string(i));
                if (dialog.RedoScene(token.c_str()) == S_OK) {
                    ++redone;
                }
            });
        }
        --running;
    });
    std::thread outputs([&] {
        for (int i = 0; i < kOutputStarts; ++i) {
            OnUiThread([&] {
                if (dialog.StartStream(channel.c_str()) == S_OK) {
                    ++started;
                }
            });
            OnUiThread([&] { dialog.StopStream(u"rec"); });
        }
        --running;
    });
    EXPECT_TRUE(render_thread_testing::RunFramesUntil([&] {
        FinishEndedTransitions();
        return running == 0;
    }));
    redoes.join();
    outputs.join();
    EXPECT_EQ(redone, kRedos);
    EXPECT_EQ(started, kOutputStarts);
    EXPECT_TRUE(dialog.m_outputs.empty());
}

}  // namespace
