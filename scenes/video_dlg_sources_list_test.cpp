// The view's sources list: the scene panel's rows rebuilt from the scene, and the item lists of
// the panel and the pages written back into the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/util/text_helpers.h"
#include "control/events/shell_page_test_support.h"
#include "dialogs/props_dlg.h"
#include "dialogs/source_list_rows_test_support.h"
#include "platform/controls/controls.h"
#include "scenes/preview_window_test_support.h"

namespace {

using haldor::scenes::testing::PreviewWindowTest;

class SourcesListTest : public PreviewWindowTest {
protected:
    void SetUp() override {
        PreviewWindowTest::SetUp();
        ASSERT_TRUE(RegisterControlClasses());
        view = &AddView(0, 0);
        window = view->m_videoDlg.get();
        scene = &AddScene();
        window->SetScene(scene);
    }

    void TearDown() override {
        if (view->m_scenePanel->GetSafeHwnd() != nullptr) {
            view->m_scenePanel->DestroyWindow();
        }
        PreviewWindowTest::TearDown();
    }

    CListCtrl& MakeList() {
        EXPECT_TRUE(view->m_scenePanel->Create(kPropsDlgTemplate, CWnd::FromHandle(parent)));
        return view->m_scenePanel->m_sourceList;
    }

    CVideoItem& Add(CVideoPlaceConfig& into, const char* name) {
        CVideoItem& item = AddItem(into, RectText("1"));
        names[&item] = name;
        return item;
    }

    CVideoItem& AddGroup(const char* name) {
        CVideoItem& group = Add(*scene, name);
        group.source->type = SOURCE_KIND_GROUP;
        return group;
    }

    static CString Id(const CVideoItem* item) {
        CString text;
        GuidToString(text, item->id);
        return text;
    }

    std::vector<std::string> Rows(const CListCtrl& list) {
        return dialogs_testing::ListedRows(list, names);
    }
    std::vector<std::string> Order(const CVideoPlaceConfig& of) {
        return dialogs_testing::ItemOrder(of, names);
    }

    dialogs_testing::ItemNames names;
    CHaldorView* view = nullptr;
    CVideoDlg* window = nullptr;
    CVideoPlaceConfig* scene = nullptr;
};

TEST_F(SourcesListTest, RowsListTheTopmostItemFirstAndExpandedGroupsWithTheirItems) {
    CListCtrl& list = MakeList();
    CVideoItem& a = Add(*scene, "a");
    CVideoItem& group = AddGroup("g");
    Add(*group.source->nestedScene.Get(), "x");
    Add(*group.source->nestedScene.Get(), "y");
    Add(*scene, "b");
    a.zorder = 7;

    window->RefreshSourceList();
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"b", "g", ">y", ">x", "a"}));
    INT position = 0;
    for (const ComPtr<CVideoItem>& item : scene->items) {
        EXPECT_EQ(item->zorder, position++) << "the stacking order follows the list";
    }

    // A collapsed group hides its items; surplus rows go, the selection stays on its item.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    group.group_expanded = 0;
    window->RefreshSourceList();
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"b", "g", "a"}));
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(view->m_scenePanel->m_listRebuilding, 0);
}

TEST_F(SourcesListTest, ThePanelShowsTheWindowsSelectionAndTellsThePages) {
    RecordingShellPage shell;
    dialog.m_appEventQueue.SetPageHost(&shell);
    CListCtrl& list = MakeList();
    CVideoItem& a = Add(*scene, "a");
    CVideoItem& b = Add(*scene, "b");
    window->RefreshSourceList();

    window->SelectSingleItem(&a);
    ASSERT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1) << "the bottom row";
    EXPECT_TRUE(view->m_scenePanel->m_removeButton.IsWindowEnabled());
    EXPECT_TRUE(view->m_scenePanel->m_settingsButton.IsWindowEnabled());
    auto told = [&shell](const std::u16string& script) {
        return std::count(shell.scripts.begin(), shell.scripts.end(), script);
    };
    EXPECT_GE(told(u"AppOnShowSettings('VideoItemSel:0:0');"), 1) << "the bottom row counts 0";
    EXPECT_EQ(told(u"AppOnShowSettings('Button:Remove:0:1');"), 1) << "told when it changes";
    EXPECT_GE(told(u"AppOnEvent('VideoItemMultisel', '0', '1," + Id(&a).str() + u"');"), 1);

    // Two rows: no single row, Settings off again.
    const auto settingsOff = told(u"AppOnShowSettings('Button:Settings:0:0');");
    window->AddToSelection(&b);
    EXPECT_GE(told(u"AppOnShowSettings('VideoItemSel:0:-1');"), 1);
    EXPECT_EQ(told(u"AppOnShowSettings('Button:Settings:0:0');"), settingsOff + 1);
    EXPECT_FALSE(view->m_scenePanel->m_settingsButton.IsWindowEnabled());
    dialog.m_appEventQueue.SetPageHost(nullptr);
}

TEST_F(SourcesListTest, APagesListKeepsItsItemsInItsOrderAndGivesGroupsTheirChildren) {
    const CString a = Id(&Add(*scene, "a"));  // it leaves, and is gone, at the first list
    CVideoItem& group = AddGroup("g");
    CVideoPlaceConfig& nested = *group.source->nestedScene.Get();
    CVideoItem& x = Add(nested, "x");
    CVideoItem& y = Add(nested, "y");
    Add(nested, "z");
    CVideoItem& h = Add(*scene, "h");
    Add(*scene, "gone");

    // "#y,#x,-g,h": the scene keeps g then h, and g's scene y then x.
    const CString list = u" #" + Id(&y) + u", ##" + Id(&x) + u" ,-" + Id(&group) + u"," + Id(&h);
    EXPECT_EQ(window->RemoveItemList(list.GetString()), S_OK);
    EXPECT_EQ(Order(*scene), (std::vector<std::string>{"g", "h"}));
    EXPECT_EQ(Order(nested), (std::vector<std::string>{"y", "x"}));

    // "+g" names the group and leaves its children alone.
    const CString plus = u"+" + Id(&group) + u"," + a;
    EXPECT_EQ(window->RemoveItemList(plus.GetString()), S_OK);
    EXPECT_EQ(Order(*scene), (std::vector<std::string>{"g"})) << "a left the scene before";
    EXPECT_EQ(Order(nested), (std::vector<std::string>{"y", "x"}));

    dialog.m_renderEngine.Reset();
    EXPECT_EQ(window->RemoveItemList(u""), E_POINTER);
    EXPECT_EQ(Order(*scene), (std::vector<std::string>{"g"}));
}

TEST_F(SourcesListTest, ALongPageListIsReadInOnePass) {
    CVideoItem& group = AddGroup("g");
    CVideoPlaceConfig& nested = *group.source->nestedScene.Get();
    CVideoItem& x = Add(nested, "x");
    // 50000 group entries, each with a child entry before it.
    CString list;
    const CString pair = u"#" + Id(&x) + u",-" + Id(&group) + u",";
    for (int i = 0; i < 50000; ++i) {
        list += pair;
    }
    EXPECT_EQ(window->RemoveItemList(list.GetString()), S_OK);
    EXPECT_EQ(Order(*scene), (std::vector<std::string>{"g"}));
    EXPECT_EQ(Order(nested), (std::vector<std::string>{"x"}));
}

TEST_F(SourcesListTest, ThePanelsRowsKeepExactlyTheirItems) {
    CVideoItem& a = Add(*scene, "a");
    CVideoItem& b = Add(*scene, "b");
    Add(*scene, "c");
    const CString list = Id(&b) + u"," + Id(&a);
    EXPECT_EQ(window->RemoveItems(list.GetString()), S_OK);
    EXPECT_EQ(Order(*scene), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(b.zorder, 0);
    EXPECT_EQ(a.zorder, 1);
}

}  // namespace
