#include "platform/ui/drag_gestures.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_test_support.h"

namespace haldor::ui::testing {
namespace {

using DragGesturesTest = UiTest;

TEST_F(DragGesturesTest, DragDetectAnswersInTheScriptedOrderThenNoDrag) {
    HWND hwnd = CreateRecordingWindow();
    ScriptDragDetect(true);
    ScriptDragDetect(false);
    EXPECT_TRUE(DragDetect(hwnd, POINT{1, 1}));
    EXPECT_FALSE(DragDetect(hwnd, POINT{1, 1}));
    EXPECT_FALSE(DragDetect(hwnd, POINT{1, 1}));
    DestroyWindow(hwnd);
}

TEST_F(DragGesturesTest, TheDefaultProcedureRecordsCaptionDragsOnly) {
    TakeCaptionDrags();
    HWND hwnd = CreateRecordingWindow();
    LPARAM point = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(-5), 40));
    SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, point);
    SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTCLIENT, point);
    PostMessageW(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, point);
    PumpUntilIdle();
    auto drags = TakeCaptionDrags();
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[0].hwnd, hwnd);
    EXPECT_EQ(drags[0].point.x, -5);
    EXPECT_EQ(drags[0].point.y, 40);
    EXPECT_TRUE(TakeCaptionDrags().empty());
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace haldor::ui::testing
