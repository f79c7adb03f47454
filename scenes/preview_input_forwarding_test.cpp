// Input for the live content of items: clicks, moves, buttons and the wheel reach a page at the
// pixel under the cursor; a right click opens the settings unless the page takes it.
#include <gtest/gtest.h>

#include <vector>

#include "devices/control_dlg.h"
#include "items/script_sink_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/controls/control_window.h"
#include "scenes/preview_editing_test_support.h"
#include "scenes/preview_input_forwarding.h"

namespace {

using haldor::ManualClock;
using haldor::scenes::testing::PreviewEditingTest;
using haldor::ui::testing::PointerAction;

class PreviewInputTest : public PreviewEditingTest {
protected:
    // A page item at (0.25, 0.25, 0.75, 0.75) whose page is 400 by 200 pixels.
    CVideoItem& PlacePage() {
        CVideoItem& item = Place(RectF{0.25f, 0.25f, 0.75f, 0.75f});
        item.source->type = SOURCE_KIND_WEB_PAGE;
        item.source->nativeSize = SIZE{400, 200};
        item.source->browser = page;
        return item;
    }
    static POINT Pixel(LPARAM lParam) { return haldor::controls::PointFromLParam(lParam); }

    ComPtr<RecordingBrowser> page{new RecordingBrowser};
};

TEST_F(PreviewInputTest, AClickReachesThePageAtThePixelUnderTheCursorButNotWhenTurned) {
    CVideoItem& item = PlacePage();
    Click(At(0.5f, 0.5f));
    ASSERT_EQ(page->InputsOf(WM_LBUTTONDOWN).size(), 1u);
    ASSERT_EQ(page->InputsOf(WM_LBUTTONUP).size(), 1u);
    const POINT down = Pixel(page->InputsOf(WM_LBUTTONDOWN)[0].lParam);
    EXPECT_NEAR(down.x, 200, 2);
    EXPECT_NEAR(down.y, 100, 2);
    EXPECT_EQ(window->m_inputFlags, 0u) << "the release let the page go";

    // Cropped by half on the left, the middle of the item shows three quarters of the page.
    item.GetCrop() = RectF{0.5f, 0.0f, 0.0f, 0.0f};
    Click(At(0.5f, 0.5f));
    EXPECT_NEAR(Pixel(page->InputsOf(WM_LBUTTONDOWN).back().lParam).x, 300, 2);

    item.GetRotateY() = 20;
    const size_t before = page->InputsOf(WM_LBUTTONDOWN).size();
    Click(At(0.5f, 0.5f));
    EXPECT_EQ(page->InputsOf(WM_LBUTTONDOWN).size(), before) << "a turned item gets no input";

    item.source->BrowserInteraction = 0;
    EXPECT_EQ(ForwardInputToItem(&item, WM_KEYDOWN, 'A', 0), 0);
    EXPECT_EQ(ForwardInputToItem(nullptr, WM_KEYDOWN, 'A', 0), 0);
}

TEST_F(PreviewInputTest, AWindowOfTheSourceTakesInputButNoRightButton) {
    using haldor::ui::testing::Journal;
    CVideoItem& item = Place(RectF{0.25f, 0.25f, 0.75f, 0.75f});
    const HWND hosted = haldor::ui::testing::CreateRecordingWindow();
    item.source->window = hosted;
    Journal::Get().Clear();
    EXPECT_EQ(ForwardInputToItem(&item, WM_KEYDOWN, 'A', 0), 1);
    EXPECT_EQ(ForwardInputToItem(&item, WM_RBUTTONDOWN, 0, 0), 1) << "counted as delivered";
    EXPECT_EQ(ForwardInputToItem(&item, WM_RBUTTONUP, 0, 0), 1);
    EXPECT_EQ(Journal::Get().Of(WM_KEYDOWN).size(), 1u);
    EXPECT_TRUE(Journal::Get().Of(WM_RBUTTONDOWN).empty());
    EXPECT_TRUE(Journal::Get().Of(WM_RBUTTONUP).empty());
    item.source->browser = page;
    EXPECT_EQ(ForwardInputToItem(&item, WM_KEYUP, 'A', 0), 1);
    EXPECT_EQ(page->InputsOf(WM_KEYUP).size(), 1u) << "the page comes before the window";
    EXPECT_TRUE(Journal::Get().Of(WM_KEYUP).empty());
    item.source->window = nullptr;
    DestroyWindow(hosted);
}

TEST_F(PreviewInputTest, WithRateTenMovesReachThePageAtLeastAHundredMillisecondsApart) {
    ManualClock clock(1000);
    PlacePage();
    dialog.m_settings.m_sourceMouseEventRate = 10;
    MoveTo(At(0.5f, 0.5f));
    const size_t first = page->InputsOf(WM_MOUSEMOVE).size();
    EXPECT_EQ(first, 1u);
    for (int step = 0; step < 9; ++step) {
        ManualClock::Advance(10);
        MoveTo(At(0.5f + 0.01f * static_cast<float>(step % 2), 0.5f));
    }
    EXPECT_EQ(page->InputsOf(WM_MOUSEMOVE).size(), first) << "90 ms after the first";
    ManualClock::Advance(10);
    MoveTo(At(0.52f, 0.5f));
    EXPECT_EQ(page->InputsOf(WM_MOUSEMOVE).size(), first + 1) << "100 ms after the first";
}

TEST_F(PreviewInputTest, AHeldButtonKeepsSendingToTheItemAfterTheMouseLeavesIt) {
    PlacePage();
    MoveTo(At(0.5f, 0.5f));
    Pointer(PointerAction::kMiddleDown, At(0.5f, 0.5f));
    ASSERT_EQ(page->InputsOf(WM_MBUTTONDOWN).size(), 1u);
    EXPECT_EQ(window->m_inputFlags, 4u);
    const size_t moves = page->InputsOf(WM_MOUSEMOVE).size();
    MoveTo(At(0.9f, 0.9f));
    EXPECT_EQ(page->InputsOf(WM_MOUSEMOVE).size(), moves + 1) << "outside the item";
    Pointer(PointerAction::kMiddleUp, At(0.9f, 0.9f));
    EXPECT_EQ(page->InputsOf(WM_MBUTTONUP).size(), 1u);
    EXPECT_EQ(window->m_inputFlags, 0u);
    EXPECT_EQ(::GetCapture(), nullptr) << "the preview let the mouse go";
    MoveTo(At(0.95f, 0.95f));
    EXPECT_EQ(page->InputsOf(WM_MOUSEMOVE).size(), moves + 1) << "nothing under the mouse now";
}

TEST_F(PreviewInputTest, ARightClickOpensTheSettingsUnlessThePageTakesRightClicks) {
    CVideoItem& item = PlacePage();
    MoveTo(At(0.5f, 0.5f));
    Pointer(PointerAction::kRightDown, At(0.5f, 0.5f));
    Pointer(PointerAction::kRightUp, At(0.5f, 0.5f));
    EXPECT_TRUE(page->InputsOf(WM_RBUTTONDOWN).empty());
    EXPECT_EQ(window->m_controlDlg->m_item.Get(), &item);
    EXPECT_EQ(Selection(), std::vector<CVideoItem*>{&item});

    // The settings opened under the cursor; the user closes them.
    window->m_controlDlg->ShowWindow(SW_HIDE);
    window->m_controlDlg->SetCurrentItem(nullptr);
    item.source->BrowserRightClick = 1;
    MoveTo(At(0.5f, 0.5f));
    Pointer(PointerAction::kRightDown, At(0.5f, 0.5f));
    Pointer(PointerAction::kRightUp, At(0.5f, 0.5f));
    EXPECT_EQ(page->InputsOf(WM_RBUTTONDOWN).size(), 1u);
    EXPECT_EQ(page->InputsOf(WM_RBUTTONUP).size(), 1u);
    EXPECT_EQ(window->m_controlDlg->m_item.Get(), nullptr) << "the page's click";

    item.source->BrowserRightClick = 0;
    dialog.m_settings.m_viewport.showSourceProperties = 0;
    Pointer(PointerAction::kRightDown, At(0.5f, 0.5f));
    Pointer(PointerAction::kRightUp, At(0.5f, 0.5f));
    EXPECT_EQ(window->m_controlDlg->m_item.Get(), nullptr) << "settings switched off";
}

TEST_F(PreviewInputTest, CtrlWheelWalksDownTheStackAndStopsAtTheBottom) {
    CVideoItem& bottom = Place(RectF{0.0f, 0.0f, 1.0f, 1.0f});
    CVideoItem& middle = Place(RectF{0.1f, 0.1f, 0.9f, 0.9f});
    CVideoItem& top = Place(RectF{0.2f, 0.2f, 0.8f, 0.8f});
    MoveTo(At(0.5f, 0.5f));
    ASSERT_EQ(window->m_highlightedItem.Get(), &top);
    Key(VK_CONTROL, true);
    const std::vector<CVideoItem*> expected{&middle, &bottom, &bottom};
    for (CVideoItem* item : expected) {
        haldor::ui::testing::InjectWheel(-WHEEL_DELTA);
        Pump();
        EXPECT_EQ(window->m_highlightedItem.Get(), item);
    }
    haldor::ui::testing::InjectWheel(WHEEL_DELTA);
    Pump();
    EXPECT_EQ(window->m_highlightedItem.Get(), &middle) << "up again";
    Key(VK_CONTROL, false);
}

}  // namespace
