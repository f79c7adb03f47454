#include "scenes/haldor_view.h"

#include <gtest/gtest.h>

#include "app/main_dialog.h"
#include "app/preview_dlg.h"
#include "dialogs/props_dlg.h"
#include "htmlui/control_html_dlg.h"
#include "scenes/video_dlg.h"
#include "scenes/view_transition.h"

namespace {

TEST(HaldorViewTest, ANewViewHasItsPartsLinkedAndNoWindowOwnerOrNumber) {
    CHaldorView view;
    ASSERT_NE(view.m_videoDlg, nullptr);
    ASSERT_NE(view.m_transition, nullptr);
    ASSERT_NE(view.m_scenePanel, nullptr);
    ASSERT_NE(view.m_htmlPanel, nullptr);
    EXPECT_EQ(view.m_videoDlg->m_view, &view);
    EXPECT_EQ(view.m_videoDlg->m_scenePanel, view.m_scenePanel.get());
    EXPECT_EQ(view.m_videoDlg->m_viewHtmlWindow, view.m_htmlPanel.get());
    EXPECT_EQ(view.m_transition->m_view, &view);
    EXPECT_EQ(view.m_transition->m_kind, kTransitionShader);
    EXPECT_EQ(view.m_videoDlg->m_hWnd, nullptr);
    EXPECT_EQ(view.m_htmlPanel->m_hWnd, nullptr);
    EXPECT_EQ(view.m_owner, nullptr);
    EXPECT_EQ(view.m_videoDlg->m_owner, nullptr);
    EXPECT_EQ(view.m_transition->m_owner, nullptr);
    EXPECT_EQ(view.m_displayed, 1);
    EXPECT_EQ(view.m_composition, 1);
}

TEST(HaldorViewTest, BindReachesThePartsThatCallTheDialog) {
    CHaldorDlg dialog;
    for (const INT number : {2, 0}) {
        CHaldorView view;
        view.Bind(&dialog, number);
        EXPECT_EQ(view.m_owner, &dialog);
        EXPECT_EQ(view.m_number, number);
        EXPECT_EQ(view.m_secondary, number != 0 ? 1 : 0);
        EXPECT_EQ(view.m_videoDlg->m_owner, &dialog);
        EXPECT_EQ(view.m_transition->m_owner, &dialog);
        EXPECT_EQ(view.m_previewDialog->m_owner, &dialog);
        EXPECT_EQ(view.m_htmlPanel->m_mainDialog, &dialog);
        EXPECT_EQ(view.m_htmlPanel->m_viewIndex, number);
    }
}

}  // namespace
