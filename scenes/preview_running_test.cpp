// The preview's objects while the render thread runs: what the engine draws into the window
// against what outputs take, the noise overlay's registers, and remix copies let go on other
// threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <set>
#include <thread>

#include "platform/com/task_mem.h"
#include "scenes/running_dialog_test_support.h"

namespace {

// The selection frame's colour, as the engine keeps pixels: A, R, G, B from the top byte down.
constexpr std::uint32_t kFrameColour = 0xFFFF8080u;

bool Holds(const std::optional<haldor::render::Picture>& picture, std::uint32_t colour) {
    return picture && std::find(picture->pixels.begin(), picture->pixels.end(), colour) !=
                          picture->pixels.end();
}

class PreviewRunningTest : public render_thread_testing::RunningDialogTest {
protected:
    void SetUp() override {
        RunningDialogTest::SetUp();
        window = View(0).m_videoDlg.get();
    }

    void ShowScene(INT number) {
        // A scene load marks the recordings under the outputs lock, which comes first.
        CAutoLock outputsLock(&dialog.m_outputsLock);
        CAutoLock lock(&dialog.m_renderLock);
        View(0).m_currentSceneRef.number = number;
        ASSERT_EQ(dialog.LoadSceneInView(0, 1, nullptr, 0), S_OK);
    }

    CVideoDlg* window = nullptr;
};

TEST_F(PreviewRunningTest, EditingFramesReachTheWindowButNotWhatOutputsTake) {
    CVideoItem* item = AddPicture(Scene(0), kBlue, RectF{0, 0, 1, 1});
    ShowScene(0);
    window->SelectSingleItem(item);
    window->SetHighlightedItem(item);
    WaitForFrameAfter(LastDue());
    ASSERT_TRUE(render_thread_testing::RunFramesUntil([&] {
        return Holds(hooks->Presented(u"workspace-0"), kFrameColour);
    })) << "the window shows the frame";

    {
        CAutoLock lock(&dialog.m_renderLock);
        BYTE* block = nullptr;
        ASSERT_EQ(window->m_watermarkLayer->GrabPicture(&block), S_OK);
        const TaskMemBlock grabbed(block);
    }
    const std::optional<haldor::render::Picture> layer = hooks->Composed(u"workspace_wm-0");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->Row(kHeight / 2)[kWidth / 2], kBlue);
    EXPECT_FALSE(Holds(layer, kFrameColour)) << "no selection frame in the outputs' picture";
    EXPECT_FALSE(Holds(layer, 0xFFFFFFFFu)) << "no outline either";
    EXPECT_FALSE(Holds(hooks->Composed(u"workspace-0"), kFrameColour));
}

TEST_F(PreviewRunningTest, TheNoiseOverlayDrawsAFreshValueEveryFrame) {
    ASSERT_EQ(window->StartRandomNoise(), 0);
    const float fixed = dialog.m_noiseValues.Get(0);
    std::set<float> drawn;
    ASSERT_TRUE(render_thread_testing::RunFramesUntil([&] {
        // Read without the render lock, as the outputs' builders do, while the thread writes.
        EXPECT_EQ(dialog.m_noiseValues.Get(0), fixed);
        drawn.insert(dialog.m_noiseValues.Get(1));
        return drawn.size() >= 3;
    }));
    CAutoLock lock(&dialog.m_renderLock);
    EXPECT_NE(window->m_randomNoiseText.Find(dialog.m_noiseValues.FormatRegisters()), -1)
        << "the overlay carries the values of the frame composed last";
}

TEST_F(PreviewRunningTest, ARemoverLetGoOnAnotherThreadWhileFramesRun) {
    // Noise makes the render thread refresh the remix copies every frame.
    ASSERT_EQ(window->StartRandomNoise(), 0);
    CString id;
    ComPtr<IUnknown> remover;
    ASSERT_EQ(window->CreateRemixRemover(remover.GetAddressOf(), &id, 32, 18, 0, 0, 1), S_OK);
    WaitForFrameAfter(LastDue());

    std::atomic<bool> released{false};
    std::thread consumer([&] {
        remover.Reset();
        released = true;
    });
    ASSERT_TRUE(render_thread_testing::RunFramesUntil([&] { return released.load(); }));
    consumer.join();
    WaitForFrameAfter(LastDue());
    CAutoLock lock(&dialog.m_renderLock);
    EXPECT_TRUE(window->m_remixMap.empty());
    EXPECT_FALSE(hooks->Description(id.str()).has_value());
}

}  // namespace
