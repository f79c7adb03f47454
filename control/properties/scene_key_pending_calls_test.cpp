#include "control/properties/scene_key_pending_calls.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/main_dialog.h"
#include "control/properties/key_handler_test_support.h"
#include "dialogs/props_dlg.h"
#include "scenes/haldor_view.h"
#include "scenes/scene_config.h"

namespace {

class SceneKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            ComPtr<CVideoPlaceConfig> scene;
            ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
            dialog.presentation.placements.push_back(scene);
        }
        // Two views whose scene panels have no view behind them, so a switch only records the
        // scene the panel was told to show.
        for (INT current : {0, 2}) {
            auto view = std::make_unique<CHaldorView>();
            view->Bind(&dialog, static_cast<INT>(dialog.m_views.size()));
            view->m_currentSceneRef.number = current;
            view->m_scenePanel = std::make_unique<CPropsDlg>();
            dialog.m_views.push_back(std::move(view));
        }
    }
    void TearDown() override { dialog.m_views.clear(); }

    CHaldorDlg dialog;
};

TEST_F(SceneKeyTest, ReadsTheViewsCurrentSceneAndSwitchesThroughItsPanel) {
    EXPECT_EQ(ReadBack(DispatchPendingSceneKeys, dialog, u"scene"), u"0");
    EXPECT_EQ(ReadBack(DispatchPendingSceneKeys, dialog, u"Scene:1"), u"2");
    EXPECT_EQ(ReadBack(DispatchPendingSceneKeys, dialog, u"scenen:1"), u"2");

    EXPECT_EQ(WriteKey(DispatchPendingSceneKeys, dialog, u"scene", u"2"), S_OK);
    EXPECT_EQ(dialog.m_views[0]->m_scenePanel->m_shownSceneRef.number, 2);
    EXPECT_EQ(WriteKey(DispatchPendingSceneKeys, dialog, u"scenen:1", u"1"), S_OK);
    EXPECT_EQ(dialog.m_views[1]->m_scenePanel->m_shownSceneRef.number, 1);
}

TEST_F(SceneKeyTest, RefusesWhatNamesNoViewOrSceneAndLowTrust) {
    const struct {
        const char16_t* key;
        const char16_t* value;  // null: a read
        UINT level;
        HRESULT expected;
    } cases[] = {
        {u"scene:2", nullptr, kTrustFull, E_INVALIDARG},
        {u"scene:-1", nullptr, kTrustFull, E_INVALIDARG},
        {u"scene", u"3", kTrustFull, E_INVALIDARG},
        {u"scene", u"none", kTrustFull, E_INVALIDARG},
        {u"scene", nullptr, kTrustBrowser, E_ACCESSDENIED},
        {u"scene", u"1", kTrustBrowser, E_ACCESSDENIED},
        {u"scene", u"1", kTrustScenes, S_OK},
        {u"scenecount", nullptr, kTrustFull, E_NOTIMPL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.key).GetString());
        CString value;
        const HRESULT hr =
            c.value == nullptr
                ? ReadKey(DispatchPendingSceneKeys, dialog, c.key, value, c.level)
                : WriteKey(DispatchPendingSceneKeys, dialog, c.key, c.value, c.level);
        EXPECT_EQ(hr, c.expected);
    }
    EXPECT_EQ(dialog.m_views[0]->m_scenePanel->m_shownSceneRef.number, 1);
}

}  // namespace
