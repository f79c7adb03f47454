// A dialog whose program view has a scene panel but no window, and named listed scenes: a chat
// command's switch shows as the scene the panel was told to show. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "scenes/haldor_view.h"
#include "scenes/scene_config.h"

namespace haldor::testing {

class ChatDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char16_t* name : {u"Intro", u"Live Show", u" Live Show", u"Live Show"}) {
            ComPtr<CVideoPlaceConfig> scene;
            ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
            scene->name = name;
            dialog.presentation.placements.push_back(scene);
        }
        auto view = std::make_unique<CHaldorView>();
        view->Bind(&dialog, 0);
        view->m_scenePanel = std::make_unique<CPropsDlg>();
        dialog.m_views.push_back(std::move(view));
    }
    void TearDown() override { dialog.m_views.clear(); }

    // The listed scene the program view's panel was last told to show; kNone for none.
    INT ShownScene() const { return dialog.m_views[0]->m_scenePanel->m_shownSceneRef.number; }

    CHaldorDlg dialog;
};

}  // namespace haldor::testing
