// For the scene panel's tests: a main dialog that notes the commands the panel sends it, and a
// view bound to it whose panel window is made from its template, showing the first of the
// presentation's scenes. The pages' events are kept as the shell page would run them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "control/events/shell_page_test_support.h"
#include "dialogs/dialogs_test_support.h"
#include "dialogs/native_dialog_templates.h"
#include "dialogs/props_dlg.h"
#include "engines/render/render_engine.h"
#include "items/item_creation.h"
#include "platform/com/class_table.h"
#include "platform/mfc/mfc_test_support.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "sources/source_graph_test_support.h"

namespace props_dlg_testing {

class CommandRecordingDialog : public CHaldorDlg {
public:
    struct Call {
        std::u16string name;
        std::u16string argument;
        UINT level;
    };
    HRESULT CallFunction(const WCHAR* name, const WCHAR* argument, UINT level) override {
        calls.push_back({name, argument, level});
        return S_OK;
    }
    std::vector<Call> calls;
};

class ScenePanelTest : public haldor::mfc::testing::MfcTest {
protected:
    // The presentation's scene count before the panel is made.
    virtual int SceneCount() const { return 1; }

    void SetUp() override {
        MfcTest::SetUp();
        // New items come alive in the view's scene, on the render stand-in.
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(CoCreateInstance(
                      CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                      reinterpret_cast<void**>(dialog.m_renderEngine.ReleaseAndGetAddressOf())),
                  S_OK);
        dialog.presentation.owner = &dialog;
        ASSERT_TRUE(parent.Make());
        RegisterNativeDialogTemplates();
        RegisterPropsDialogTemplate();
        view.Bind(&dialog, 0);
        ASSERT_EQ(dialog.presentation.EnsureSceneCount(SceneCount()), S_OK);
        ASSERT_EQ(dialog.presentation.GetScene(scene, SceneRef(0), false), S_OK);
        view.m_currentSceneRef = SceneRef(0);
        view.m_videoDlg->m_shownScene.Assign(scene.Get(), 0);
        dialog.m_appEventQueue.SetPageHost(&page);
        ASSERT_TRUE(Panel().Create(kPropsDlgTemplate, &parent));
    }
    void TearDown() override {
        dialog.m_appEventQueue.SetPageHost(nullptr);
        Panel().DestroyWindow();
        view.m_videoDlg->m_shownScene.Assign(nullptr, 0);
        scene.Reset();
        ClearPlacementConfigs(dialog.presentation);
        dialog.m_renderEngine.Reset();
        MfcTest::TearDown();
    }

    CPropsDlg& Panel() { return *view.m_scenePanel; }
    // The shell page's scripts so far, as the queue ran them.
    std::vector<std::u16string> PageScripts() {
        haldor::ui::testing::PumpUntilIdle();
        return page.scripts;
    }
    bool PageHeard(const std::u16string& script) {
        const std::vector<std::u16string> scripts = PageScripts();
        return std::find(scripts.begin(), scripts.end(), script) != scripts.end();
    }

    // Capture-device items share their devices through the process's objects.
    GlobalObjectsScope globals;
    // The device classes, the media-graph engine and an empty device catalogue, for the items
    // the panel makes; media files it may add lie in its folder.
    SourceGraphStage stage;
    dialogs_testing::RecordingParent parent;
    CommandRecordingDialog dialog;
    CHaldorView view;
    ComPtr<CVideoPlaceConfig> scene;
    RecordingShellPage page;
};

}  // namespace props_dlg_testing
