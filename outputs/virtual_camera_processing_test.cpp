#include <gtest/gtest.h>

#include <memory>

#include "app/engine_messages_test_support.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

using haldor::testing::EngineMessagesTest;

class VirtualCameraProcessingTest : public EngineMessagesTest {
protected:
    void SetUp() override {
        EngineMessagesTest::SetUp();
        dialog.m_virtualCameraChannelName = u"Haldor_test_staticsource";
        // The program view, whose picture the processing graph takes.
        CZorvicStreamingOutputSet layout;
        layout.sourceId = u"workspace_wm-0";
        layout.width = 320;
        layout.height = 180;
        ASSERT_EQ(dialog.UpdateOutputComposition(&picture, layout), S_OK);
        auto view = std::make_unique<CHaldorView>();
        view->Bind(&dialog, 0);
        view->m_videoDlg->m_watermarkLayer = picture->m_sceneObject;
        dialog.m_views.push_back(std::move(view));
    }
    void TearDown() override {
        dialog.m_settings.m_deviceOutput = 0;
        dialog.SetVirtualCameraConnected();
        dialog.m_views.clear();
        picture.Reset();
        EngineMessagesTest::TearDown();
    }

    CompositionRef picture;
};

TEST_F(VirtualCameraProcessingTest, TheSwitchRunsTheProcessingGraphWhileItIsOn) {
    dialog.m_settings.m_deviceOutput = 1;
    dialog.m_virtualCameraConnected = 3;
    dialog.SetVirtualCameraConnected();
    ASSERT_TRUE(dialog.m_virtualCameraGraph);
    EXPECT_EQ(StateChanges(dialog.m_virtualCameraGraph.Get()).back(), haldor::testing::kRunning);
    BSTR target = nullptr;
    ASSERT_EQ(dialog.m_virtualCameraGraph->GetText(u"target\\file", &target), S_OK);
    EXPECT_EQ(CString(target), u"Haldor_test_staticsource");
    SysFreeString(target);
    EXPECT_EQ(dialog.m_settings.m_deviceOutput, 1);
    EXPECT_EQ(dialog.m_virtualCameraConnected, 0);

    // Every refresh builds it anew; off, it goes.
    ComPtr<IJXMediaGraph> first = dialog.m_virtualCameraGraph;
    dialog.SetVirtualCameraConnected();
    EXPECT_NE(dialog.m_virtualCameraGraph.Get(), first.Get());
    EXPECT_EQ(StateChanges(first.Get()).back(), haldor::testing::kStopped);
    dialog.m_settings.m_deviceOutput = 0;
    dialog.SetVirtualCameraConnected();
    EXPECT_FALSE(dialog.m_virtualCameraGraph);
}

TEST_F(VirtualCameraProcessingTest, AGraphThatCannotStartTurnsTheSwitchOff) {
    media_graph_testing::FailGraphOperation(CLSID_JXMediaGraph, "Build", E_FAIL);
    dialog.m_settings.m_deviceOutput = 1;
    dialog.m_virtualCameraConnected = 2;
    dialog.SetVirtualCameraConnected();
    EXPECT_FALSE(dialog.m_virtualCameraGraph);
    EXPECT_EQ(dialog.m_settings.m_deviceOutput, 0);
    EXPECT_EQ(dialog.m_virtualCameraConnected, 0);
}

}  // namespace
