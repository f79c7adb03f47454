// A main dialog set up as its initialisation leaves it, on the stand-ins: views with their
// preview windows, the render engine and its running render thread on the manual clock, the
// built-in presentation, and the "fade" transition effect registered. Helpers put picture items
// of one colour in scenes and wait for frames. Teardown stops the thread and checks that no
// engine object is left.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "engines/render/render_engine_testing.h"
#include "items/video_item.h"
#include "platform/clock/clock_testing.h"
#include "platform/files/file_test_support.h"
#include "platform/mfc/cwnd.h"
#include "platform/picture/picture_test_files.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "scenes/effect_list_shaders.h"
#include "scenes/presentation_file.h"
#include "scenes/render_thread_test_support.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"

namespace render_thread_testing {

class RunningDialogTest : public haldor::ui::testing::UiTest {
protected:
    static constexpr LONGLONG kPeriod = kFramePeriod;
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 36;
    // Opaque colours for AddPicture, as the engine keeps them: A, R, G, B from the top byte down.
    static constexpr std::uint32_t kRed = 0xFFFF0000u;
    static constexpr std::uint32_t kBlue = 0xFF0000FFu;
    static constexpr std::uint32_t kGreen = 0xFF00FF00u;

    explicit RunningDialogTest(std::size_t viewCount = 1) : m_viewCount(viewCount) {}

    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        RegisterPreviewDialogTemplates();
        dialog.m_settings.m_outputWidth = kWidth;
        dialog.m_settings.m_outputHeight = kHeight;
        dialog.m_settings.m_frameTime = kPeriod;
        dialog.m_renderFrameTime = kPeriod;
        dialog.m_settings.m_deviceOutputWatermark = 0;
        dialog.m_hWnd = mainWindow.hwnd;
        dialog.m_appEventQueue.SetPageHost(&page);

        // The dialog's initialisation: views first, then the engine and its thread, then the
        // presentation and the view windows.
        for (std::size_t i = 0; i < m_viewCount; ++i) {
            AddView(dialog).m_enabled = 1;
        }
        ASSERT_EQ(dialog.presentation.InitialiseSceneList(), S_OK);
        ASSERT_EQ(LoadPresentationFile(dialog.presentation, kBuiltInPresentation), S_OK);
        ASSERT_EQ(dialog.presentation.placements.size(), 4u);
        ASSERT_EQ(dialog.m_videoThread->InitRenderEngine(mainWindow.hwnd), S_OK);
        hooks = render_testing::RenderEngineHooks::Of(dialog.GetRenderEngine().Get());
        ASSERT_TRUE(hooks.has_value());

        RegisterFadeTransition(dialog);

        parent = haldor::ui::testing::CreateRecordingWindow();
        for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
            ASSERT_TRUE(view->m_videoDlg->Create(kVideoDlgTemplate, CWnd::FromHandle(parent)));
        }
    }

    void TearDown() override {
        dialog.m_videoThread->Stop();
        for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
            if (view->m_videoDlg->GetSafeHwnd() != nullptr) {
                view->m_videoDlg->DestroyWindow();
            }
        }
        DestroyWindow(parent);
        CWnd::DeleteTempMap();
        haldor::ui::testing::PumpUntilIdle();
        dialog.presentation.placements.clear();
        dialog.presentation.internalScenes.clear();
        dialog.presentation.nestedScenes.clear();
        dialog.presentation.defaultScene.Reset();
        dialog.m_appEventQueue.SetPageHost(nullptr);
        hooks.reset();
        ReleaseEngine(dialog);
    }

    CHaldorView& View(std::size_t number) { return *dialog.m_views[number]; }

    CVideoPlaceConfig& Scene(std::size_t number) {
        auto scene = dialog.presentation.placements.begin();
        std::advance(scene, number);
        return **scene;
    }

    // A picture file of one opaque colour (A, R, G, B from the top byte down), as the model
    // names files.
    std::u16string PictureFile(std::uint32_t colour) {
        const std::vector<BYTE> pixels = picture_test_files::SolidPixels(
            8, 8, static_cast<BYTE>(colour), static_cast<BYTE>(colour >> 8),
            static_cast<BYTE>(colour >> 16), 255);
        const std::vector<BYTE> bmp = picture_test_files::EncodeBmp(8, 8, pixels, 32);
        const auto file = folder / ("picture" + std::to_string(++pictureCount) + ".bmp");
        haldor::files::testing::ScratchFolder::Write(file, std::string(bmp.begin(), bmp.end()));
        return haldor::files::testing::ScratchFolder::ModelPath(file);
    }

    // The pixel at (x, y) of the program picture last composed; 0, which no opaque colour is,
    // while there is none of the output size.
    std::uint32_t ProgramPixel(int x, int y) {
        const std::optional<haldor::render::Picture> picture = hooks->Composed(u"workspace-0");
        if (!picture || picture->width != kWidth || picture->height != kHeight) {
            return 0;
        }
        return picture->Row(y)[x];
    }

    // A picture item of one colour over `rect` of the scene, made the way presentations hold
    // them: a picture file named by the item's source.
    CVideoItem* AddPicture(CVideoPlaceConfig& scene, std::uint32_t colour, const RectF& rect) {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        scene.items.push_back(item);
        item->SetSceneConfig(&scene);
        item->GetPosRect() = rect;
        item->keep_ar = 0;  // stretched over its rectangle, whatever the picture's shape
        item->source->SetSourceText(PictureFile(colour).c_str(), SOURCE_KIND_PICTURE);
        return item.Get();
    }

    // Runs `operation` as the UI thread would: one at a time with every other UI operation.
    // Tests that drive the dialog from several threads call every UI-side operation through it.
    void OnUiThread(const std::function<void()>& operation) {
        std::lock_guard lock(uiThread);
        operation();
    }

    // Loads the listed scene `number` into the program view, as a switch does.
    void ShowSceneInProgramView(INT number) {
        // A scene load marks the recordings under the outputs lock, which comes first.
        CAutoLock outputsLock(&dialog.m_outputsLock);
        CAutoLock lock(&dialog.m_renderLock);
        View(0).m_currentSceneRef.number = number;
        ASSERT_EQ(dialog.LoadSceneInView(0, 1, nullptr, 0), S_OK);
    }

    // The ends of transitions the render thread posted, finished as the UI thread does.
    void FinishEndedTransitions() {
        for (WPARAM number : mainWindow.Take(main_dialog_message::kViewTransitionEnd)) {
            OnUiThread([&] { dialog.OnViewTransitionDone(number); });
        }
    }

    // The due time of the frame being composed or composed last.
    LONGLONG LastDue() { return hooks->LastDue(); }

    // Waits until the frame due one period after `due` has been composed and presented.
    void WaitForFrameAfter(LONGLONG due) {
        ASSERT_TRUE(RunFramesUntil([&] { return LastDue() >= due + 2 * kPeriod; }));
    }

    haldor::ManualClock clock{1000};
    haldor::files::testing::ScratchFolder folder;
    int pictureCount = 0;
    PostTarget mainWindow;
    RecordingShellPage page;
    CHaldorDlg dialog;
    std::optional<render_testing::RenderEngineHooks> hooks;
    HWND parent = nullptr;
    std::mutex uiThread;

private:
    std::size_t m_viewCount;
};

}  // namespace render_thread_testing
