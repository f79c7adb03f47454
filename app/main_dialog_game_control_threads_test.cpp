// Game control against the threads that share its state: the cursor drawn on the game-input
// thread while the window thread changes the cursor, and an overlay page closing on a browser
// thread while the window thread connects. Run under ThreadSanitizer by scripts/tsan.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "dialogs/fake_cursor.h"
#include "dialogs/layered_popup_template.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "htmlui/page_request_dialogs.h"
#include "platform/com/com_object.h"
#include "platform/com/com_testing.h"
#include "platform/ui/ui_test_support.h"
#include "special/haldor_overlay_layer.h"

namespace {

constexpr int kRounds = 200;

class GameControlThreadsTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(RegisterCompanionClasses()));
        RegisterLayeredPopupTemplate();
        window = haldor::ui::testing::CreateRecordingWindow();
        dialog.emplace();
        dialog->m_hWnd = window;
        ASSERT_EQ(Write(u"game:connect", u"type:0&pid:7"), S_OK);
    }
    void TearDown() override {
        dialog->m_hWnd = nullptr;
        dialog.reset();
        DestroyWindow(window);
        companions_testing::ResetCompanions();
        com_testing::ResetComClassTable();
        haldor::ui::testing::PumpUntilIdle();
    }

    HRESULT Write(const WCHAR* key, const WCHAR* value) {
        CString text(value);
        return dialog->DispatchProperty(key, text, false, 255);
    }

    // The overlay windows keep their list in the process's globals.
    GlobalObjectsScope globals_;
    HWND window = nullptr;
    std::optional<CHaldorDlg> dialog;
};

TEST_F(GameControlThreadsTest, TheCursorChangesWhileTheCursorWindowDraws) {
    CFakeCursor* fakeCursor = dialog->m_overlayWindows.fakeCursor.get();
    ASSERT_NE(fakeCursor, nullptr);
    std::atomic<bool> done{false};
    // The game-input thread draws the cursor and moves its tip, as the pointer moves.
    std::thread drawing([&] {
        for (int i = 0; i < kRounds; ++i) {
            fakeCursor->Draw();
            fakeCursor->MoveHotSpotTo(POINT{i, i});
        }
        done = true;
    });
    for (int i = 0; i < kRounds && !done; ++i) {
        ASSERT_EQ(Write(u"game:cursor", i % 2 == 0 ? u"sys:32649" : u"sys:32512"), S_OK);
        haldor::ui::testing::PumpUntilIdle();
    }
    // The drawing thread's window calls are served here until it ends.
    EXPECT_TRUE(haldor::ui::testing::PumpUntil([&] { return done.load(); }));
    drawing.join();
    const UINT id = fakeCursor->CursorId();
    EXPECT_TRUE(id == 32649 || id == 32512) << id;
    EXPECT_NE(fakeCursor->Cursor(), nullptr);
}

TEST_F(GameControlThreadsTest, ConnectingWhileAnOverlayPageCloses) {
    ComPtr<CHaldorOverlayLayer> page;
    ASSERT_EQ(CHaldorOverlayLayer::CreateInstance(&page), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_ZorvicOverlayComponent, nullptr, CLSCTX_ALL,
                               uuidof<IZorvicOverlayComponent>(),
                               reinterpret_cast<void**>(page->m_component.GetAddressOf())),
              S_OK);
    companions_testing::Journal().Clear();
    std::atomic<bool> done{false};
    // The page bridge opens the "overlay" page and closes it ("CloseWindow"), on a browser
    // thread, while the window thread connects the game.
    std::thread pages([&] {
        for (int i = 0; i < kRounds; ++i) {
            if (i % 2 == 0) {
                CAutoLock lock(&dialog->m_overlayWindows.lock);
                dialog->m_overlayWindows.pages[0] = page;
            } else {
                ReleaseOverlayPage(*dialog, 0);
            }
        }
        done = true;
    });
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_EQ(Write(u"game:connect", u"type:0&pid:7"), S_OK);
    }
    pages.join();
    EXPECT_TRUE(done.load());
    EXPECT_LE(companions_testing::Journal().CountOf("ConnectTarget"), std::size_t{kRounds});
    ReleaseOverlayPage(*dialog, 0);
}

}  // namespace
