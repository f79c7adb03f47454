#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "engines/render/render_engine_testing.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/named_mutex.h"
#include "platform/registry/registry.h"
#include "scenes/haldor_view.h"
#include "scenes/render_thread_test_support.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"

namespace {

using haldor::ManualClock;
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
