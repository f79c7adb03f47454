// Look-ups in the model by item, source and id, and the window a view's UI goes over.
#include <gtest/gtest.h>

#include <memory>

#include "app/main_dialog.h"
#include "app/preview_dlg.h"
#include "platform/base/guid_text.h"
#include "platform/ui/ui_test_support.h"
#include "scenes/scene_test_support.h"
#include "sources/video_source.h"

namespace {

class ModelLookupTest : public SceneUsersTest {
protected:
    void SetUp() override {
        SceneUsersTest::SetUp();
        // Two listed scenes; view 0 shows the first, view 1 the second.
        first = NewScene(true);
        second = NewScene(true);
        for (INT number : {0, 1}) {
            auto view = std::make_unique<CHaldorView>();
            view->m_number = number;
            view->m_active = 1;
            view->m_currentSceneRef.number = number;
            dialog.m_views.push_back(std::move(view));
        }
    }
    void TearDown() override {
        dialog.m_views.clear();
        for (CVideoPlaceConfig* scene : {first.Get(), second.Get()}) {
            for (const ComPtr<CVideoItem>& item : scene->items) {
                item->childItems.clear();
                item->maskItem.Reset();
            }
        }
        first.Reset();
        second.Reset();
        SceneUsersTest::TearDown();
    }

    // An item made apart from any scene, as children and mask items are.
    ComPtr<CVideoItem> LooseItem() {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        return item;
    }

    ComPtr<CVideoPlaceConfig> first;
    ComPtr<CVideoPlaceConfig> second;
};

TEST_F(ModelLookupTest, ItemsCountAsOnAnActiveViewWithTheirChildrenAndMask) {
    CVideoItem* shown = AddItem(*first);
    CVideoItem* onSecondView = AddItem(*second);
    const ComPtr<CVideoItem> child = LooseItem();
    const ComPtr<CVideoItem> mask = LooseItem();
    const ComPtr<CVideoItem> grandchild = LooseItem();
    shown->childItems.push_back(child);
    shown->maskItem = mask;
    child->childItems.push_back(grandchild);
    const ComPtr<CVideoPlaceConfig> unlisted = NewScene();
    CVideoItem* offView = AddItem(*unlisted);

    EXPECT_TRUE(dialog.IsItemOnActiveView(shown));
    EXPECT_TRUE(dialog.IsItemOnActiveView(child.Get()));
    EXPECT_TRUE(dialog.IsItemOnActiveView(mask.Get()));
    EXPECT_TRUE(dialog.IsItemOnActiveView(onSecondView));
    // Only one level of parts: a child's own child is not looked at.
    EXPECT_FALSE(dialog.IsItemOnActiveView(grandchild.Get()));
    EXPECT_FALSE(dialog.IsItemOnActiveView(offView));
    EXPECT_FALSE(dialog.IsItemOnActiveView(nullptr));

    // A view that does not render, or shows no scene, holds nothing.
    dialog.m_views[1]->m_active = 0;
    EXPECT_FALSE(dialog.IsItemOnActiveView(onSecondView));
    dialog.m_views[0]->m_currentSceneRef.number = SceneRef::kNone;
    EXPECT_FALSE(dialog.IsItemOnActiveView(shown));
    unlisted->items.clear();
}

TEST_F(ModelLookupTest, SourcesAreFoundInEveryKindOfScene) {
    const ComPtr<CVideoPlaceConfig> internal = NewScene();
    dialog.presentation.internalScenes[u"{internal}"] = internal;
    const ComPtr<CVideoPlaceConfig> nested = NewScene();
    dialog.presentation.nestedScenes.push_back(nested);
    const ComPtr<CVideoPlaceConfig> unlisted = NewScene();

    CVideoItem* listedItem = AddItem(*second);
    CVideoItem* internalItem = AddItem(*internal, u"b.mp4");
    CVideoItem* nestedItem = AddItem(*nested, u"c.mp4");
    CVideoItem* unlistedItem = AddItem(*unlisted, u"d.mp4");
    CVideoItem* holder = AddItem(*first, u"e.mp4");
    const ComPtr<CVideoItem> child = LooseItem();
    const ComPtr<CVideoItem> mask = LooseItem();
    holder->childItems.push_back(child);
    holder->maskItem = mask;

    for (CVideoItem* item : {listedItem, internalItem, nestedItem, child.Get(), mask.Get()}) {
        EXPECT_TRUE(dialog.IsSourceInScenes(item->source.Get()));
    }
    // A source that only an item outside the presentation shows has gone from the model.
    EXPECT_FALSE(dialog.IsSourceInScenes(unlistedItem->source.Get()));
    EXPECT_FALSE(dialog.IsSourceInScenes(nullptr));
    unlisted->items.clear();
}

TEST_F(ModelLookupTest, ItemsAreFoundByTheirBracedId) {
    CVideoItem* item = AddItem(*second);
    const ComPtr<CVideoPlaceConfig> nested = NewScene();
    dialog.presentation.nestedScenes.push_back(nested);
    CVideoItem* nestedItem = AddItem(*nested);
    const CString braced = Braced(item->id);

    EXPECT_EQ(dialog.FindItemById(item->id).Get(), item);
    EXPECT_EQ(dialog.FindItemById(nestedItem->id).Get(), nestedItem);
    EXPECT_EQ(dialog.FindItemByIdString(braced).Get(), item);
    CString lower = braced;
    lower.MakeLower();
    EXPECT_EQ(dialog.FindItemByIdString(lower).Get(), item);
    // Without braces, or not an id at all, nothing is looked up.
    EXPECT_EQ(dialog.FindItemByIdString(braced.Mid(1, braced.GetLength() - 2)).Get(), nullptr);
    EXPECT_EQ(dialog.FindItemByIdString(u"item").Get(), nullptr);
    EXPECT_EQ(dialog.FindItemByIdString(nullptr).Get(), nullptr);
    GUID other{};
    other.Data1 = 7;
    EXPECT_EQ(dialog.FindItemById(other).Get(), nullptr);
}

class ViewUiTargetTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (INT number : {0, 1, 2}) {
            auto view = std::make_unique<CHaldorView>();
            view->m_number = number;
            if (number != 0) {
                view->m_previewDialog = std::make_unique<CHaldorPreviewDlg>();
            }
            dialog.m_views.push_back(std::move(view));
        }
    }
    void TearDown() override {
        for (const auto& view : dialog.m_views) {
            if (view->m_uiHostWindow.m_hWnd != nullptr) {
                DestroyWindow(view->m_uiHostWindow.Detach());
            }
        }
        if (dialog.m_mainUiHostWindow.m_hWnd != nullptr) {
            DestroyWindow(dialog.m_mainUiHostWindow.Detach());
        }
        dialog.m_views.clear();
    }
    CWnd* PreviewDialog(int index) { return dialog.m_views[index]->m_previewDialog.get(); }

    CHaldorDlg dialog;
    CWnd fallback;
};

TEST_F(ViewUiTargetTest, WithoutTheHtmlInterfaceTheFallbackOrTheViewsOwnDialog) {
    const struct {
        INT index;
        bool withFallback;
        int expectedView;  // -1 the dialog, -2 the fallback
    } cases[] = {
        {1, true, -2},   {1, false, 1},  {2, false, 2}, {0, false, -1},
        {-1, false, -1}, {3, false, -1}, {0, true, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        CWnd* expected = c.expectedView == -2   ? &fallback
                         : c.expectedView == -1 ? static_cast<CWnd*>(&dialog)
                                                : PreviewDialog(c.expectedView);
        EXPECT_EQ(dialog.GetViewUiTarget(c.index, c.withFallback ? &fallback : nullptr), expected);
    }
}

TEST_F(ViewUiTargetTest, WhileTheHtmlInterfaceHostsTheDialogItsHostWindows) {
    dialog.m_mainUiHostWindow.Attach(haldor::ui::testing::CreateRecordingWindow());
    dialog.m_views[1]->m_uiHostWindow.Attach(haldor::ui::testing::CreateRecordingWindow());
    EXPECT_EQ(dialog.GetViewUiTarget(1, &fallback), &dialog.m_views[1]->m_uiHostWindow);
    EXPECT_EQ(dialog.GetViewUiTarget(2, nullptr), &dialog.m_views[2]->m_uiHostWindow);
    EXPECT_EQ(dialog.GetViewUiTarget(0, &fallback), &dialog.m_mainUiHostWindow);
    EXPECT_EQ(dialog.GetViewUiTarget(7, nullptr), &dialog.m_mainUiHostWindow);
}

}  // namespace
