#include "devices/control_dlg.h"

#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "platform/controls/controls_testing.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"

namespace {

// The dialog's controls register in its tooltip as they come; the tooltip is there from the
// start, quick to show.
TEST(ControlDlgTest, TheDialogMakesItsTooltipWhenItsWindowIsMade) {
    ASSERT_TRUE(RegisterControlClasses());
    RegisterPreviewDialogTemplates();
    CControlDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Create(kControlDlgTemplate, nullptr));
    ASSERT_NE(dialog.m_toolTip.m_hWnd, nullptr);
    haldor::controls::testing::TooltipState state;
    ASSERT_TRUE(haldor::controls::testing::ReadTooltip(dialog.m_toolTip.m_hWnd, state));
    EXPECT_TRUE(state.active);
    EXPECT_EQ(state.initialDelay, 400);
    EXPECT_EQ(state.reshowDelay, 400);
    EXPECT_TRUE(dialog.m_toolTipControls.empty());
    dialog.DestroyWindow();
}

}  // namespace
