// Game control against the threads that share its state: the cursor drawn on the game-input
// thread while the window thread changes the cursor, and an overlay page closing on a browser
// thread while the window thread connects. Run under ThreadSanitizer by scripts/tsan.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "app/main_dialog.h"
#include "dialogs/fake_cursor.h"
#include "dialogs/layered_popup_template.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "platform/com/com_object.h"
#include "platform/com/com_testing.h"
#include "platform/ui/ui_test_support.h"

namespace {

constexpr int kRounds = 200;

// A page's overlay component that counts its connections from any thread.
class CountingOverlayComponent : public ComObject<IZorvicOverlayComponent> {
public:
    HRESULT Attach(HWND, ICefBrowser*) override { return S_OK; }
    HRESULT GetSizeProvider(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetFrameRate(float*, float*) override { return E_NOTIMPL; }
    HRESULT AddLayer(IUnknown*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetOriginalResolution(UINT*, UINT*) override { return E_NOTIMPL; }
    HRESULT GetFrameRateLastUpdate(UINT*, UINT*) override { return E_NOTIMPL; }
    HRESULT ConnectTarget(const WCHAR*, DWORD, HWND, DWORD, LONG, LONG, LONGLONG,
                          const WCHAR*) override {
        ++connections;
        return S_OK;
    }
    HRESULT ConvertPoint(LONG, LONG*, LONG*, HWND) override { return E_NOTIMPL; }

    std::atomic<int> connections{0};
};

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
    const ComPtr<CountingOverlayComponent> page(new CountingOverlayComponent);
    std::atomic<bool> done{false};
    // The page bridge opens and closes the "overlay" page under the overlay lock.
    std::thread pages([&] {
        for (int i = 0; i < kRounds; ++i) {
            CAutoLock lock(&dialog->m_overlayWindows.lock);
            if (i % 2 == 0) {
                dialog->m_overlayWindows.pages[0].component = page;
            } else {
                dialog->m_overlayWindows.pages[0].component.Reset();
            }
        }
        done = true;
    });
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_EQ(Write(u"game:connect", u"type:0&pid:7"), S_OK);
    }
    pages.join();
    EXPECT_TRUE(done.load());
    EXPECT_LE(page->connections.load(), kRounds);
    {
        CAutoLock lock(&dialog->m_overlayWindows.lock);
        dialog->m_overlayWindows.pages[0].component.Reset();
    }
}

}  // namespace
