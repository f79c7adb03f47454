// The scene panel's rows written back while the render thread composes the scene they show and a
// page adds items: no item is lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/props_dlg.h"
#include "items/item_creation.h"
#include "platform/controls/controls.h"
#include "scenes/haldor_view.h"
#include "scenes/running_dialog_test_support.h"

namespace {

class SourceListWithRenderThreadTest : public render_thread_testing::RunningDialogTest {
protected:
    void SetUp() override {
        RunningDialogTest::SetUp();
        ASSERT_TRUE(RegisterControlClasses());
        RegisterPropsDialogTemplate();
        CVideoPlaceConfig& shown = Scene(0);
        shown.items.clear();
        picture = PictureFile(kGreen);
        AddPicture(shown, kRed, RectF{0, 0, 1, 1});
        AddPicture(shown, kBlue, RectF{0, 0, 0.5f, 0.5f});
        ASSERT_TRUE(Panel().Create(kPropsDlgTemplate, CWnd::FromHandle(parent)));
        {
            // A scene load marks the recordings under the outputs lock, which comes first.
            CAutoLock outputsLock(&dialog.m_outputsLock);
            CAutoLock lock(&dialog.m_renderLock);
            View(0).m_currentSceneRef = SceneRef(0);
            ASSERT_EQ(dialog.LoadSceneInView(0, 1, nullptr, 0), S_OK);
        }
        View(0).m_videoDlg->RefreshSourceList();
        // The program view shows a scene of its own, made from the listed one.
        shownScene = View(0).ShownScene();
        ASSERT_NE(shownScene, nullptr);
        ASSERT_EQ(shownScene->items.size(), 2u);
        ASSERT_EQ(List().GetItemCount(), 2);
    }
    void TearDown() override {
        dialog.m_videoThread->Stop();
        if (Panel().GetSafeHwnd() != nullptr) {
            Panel().DestroyWindow();
        }
        RunningDialogTest::TearDown();
    }

    CPropsDlg& Panel() { return *View(0).m_scenePanel; }
    CFileDropListCtrl& List() { return Panel().m_sourceList; }
    void SelectOnly(int row) {
        for (int k = 0; k < List().GetItemCount(); ++k) {
            List().SetItemState(k, k == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
    }

    std::u16string picture;  // what the page adds
    CVideoPlaceConfig* shownScene = nullptr;
};

TEST_F(SourceListWithRenderThreadTest, RowsMovedAndHiddenWhileFramesAreComposedKeepEveryItem) {
    CVideoPlaceConfig& shown = *shownScene;
    std::vector<CVideoItem*> added;
    for (int i = 0; i < 24; ++i) {
        switch (i % 4) {
            case 0: {
                // A page adds an item; the rows learn of it only at their next rebuild.
                ComPtr<CVideoItem> item;
                ASSERT_EQ(CreateItemFromSpec(&shown, ItemAddRequest{u"page"}, picture.c_str(),
                                             nullptr, SOURCE_KIND_PICTURE, &item),
                          S_OK);
                added.push_back(item.Get());
                break;
            }
            case 1:
                SelectOnly(List().GetItemCount() - 1);
                Panel().OnMoveUp();
                break;
            case 2: {
                const int row = i % List().GetItemCount();
                const UINT state = List().GetItemState(row, LVIS_STATEIMAGEMASK);
                List().SetItemState(
                    row, INDEXTOSTATEIMAGEMASK(state == INDEXTOSTATEIMAGEMASK(2) ? 1 : 2),
                    LVIS_STATEIMAGEMASK);
                break;
            }
            default:
                SelectOnly(0);
                Panel().OnMoveDown();
                break;
        }
        WaitForFrameAfter(LastDue());
    }
    EXPECT_EQ(shown.items.size(), 2 + added.size());
    for (CVideoItem* item : added) {
        EXPECT_TRUE(Panel().IsItemInViewScene(item)) << "an item the page added stays";
    }
}

}  // namespace
