// A scene panel made from its template beside a view whose preview shows one scene, with the main
// page's calls recorded: the source list and the command buttons as the user meets them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/util/text_helpers.h"
#include "control/events/shell_page_test_support.h"
#include "dialogs/props_dlg.h"
#include "dialogs/source_list_rows_test_support.h"
#include "platform/controls/controls.h"
#include "platform/ui/ui_testing.h"
#include "scenes/preview_window_test_support.h"
#include "sources/video_source.h"

namespace dialogs_testing {

using haldor::scenes::testing::PreviewWindowTest;

class SceneSourceListTest : public PreviewWindowTest {
protected:
    void SetUp() override {
        PreviewWindowTest::SetUp();
        ASSERT_TRUE(RegisterControlClasses());
        RegisterPropsDialogTemplate();
        view = &AddView(0, 0);
        window = view->m_videoDlg.get();
        scene = &AddScene();
        // Listed first, so that it is the view's current scene as well as the one it shows.
        dialog.presentation.placements.emplace_back(scene);
        window->SetScene(scene);
        view->m_currentSceneRef = SceneRef(0);
        dialog.m_appEventQueue.SetPageHost(&shell);
        ASSERT_TRUE(Panel().Create(kPropsDlgTemplate, CWnd::FromHandle(parent)));
    }

    void TearDown() override {
        dialog.m_appEventQueue.SetPageHost(nullptr);
        haldor::ui::testing::ResetInputState();
        haldor::ui::testing::ResetClipboard();
        if (Panel().GetSafeHwnd() != nullptr) {
            Panel().DestroyWindow();
        }
        // The listed scene goes with the test's own, so that items the panel made let the
        // engine go.
        dialog.presentation.placements.clear();
        PreviewWindowTest::TearDown();
    }

    CPropsDlg& Panel() { return *view->m_scenePanel; }
    CFileDropListCtrl& List() { return Panel().m_sourceList; }

    CVideoItem& Add(CVideoPlaceConfig& into, const char* name) {
        CVideoItem& item = AddItem(into, RectText("1"));
        item.source->name = CString(std::u16string(name, name + std::strlen(name)).c_str());
        names[&item] = name;
        return item;
    }
    CVideoItem& AddGroup(const char* name) {
        CVideoItem& group = Add(*scene, name);
        group.source->type = SOURCE_KIND_GROUP;
        return group;
    }

    static std::u16string Id(const CVideoItem& item) {
        CString text;
        GuidToString(text, item.id);
        return text.GetString();
    }

    // The rows as "name" or ">name" (indented), top row first.
    std::vector<std::string> Rows() { return ListedRows(List(), names); }
    std::vector<std::string> Order(const CVideoPlaceConfig& of) { return ItemOrder(of, names); }

    // Exactly `rows` selected, as a user's clicks leave them.
    void Select(std::initializer_list<int> rows) {
        for (int row = 0; row < List().GetItemCount(); ++row) {
            const bool wanted = std::find(rows.begin(), rows.end(), row) != rows.end();
            List().SetItemState(row, wanted ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
    }

    // A cell as the list asks the panel for it: its text and image.
    std::pair<std::u16string, int> Cell(int row, int subItem) {
        WCHAR text[300] = {};
        LVITEMW cell{};
        cell.mask = LVIF_TEXT | LVIF_IMAGE;
        cell.iItem = row;
        cell.iSubItem = subItem;
        cell.pszText = text;
        cell.cchTextMax = 300;
        EXPECT_TRUE(List().GetItem(&cell));
        return {cell.pszText != nullptr ? std::u16string(cell.pszText) : u"", cell.iImage};
    }

    std::size_t Told(const std::u16string& script) const {
        return static_cast<std::size_t>(
            std::count(shell.scripts.begin(), shell.scripts.end(), script));
    }

    RecordingShellPage shell;
    ItemNames names;
    CHaldorView* view = nullptr;
    CVideoDlg* window = nullptr;
    CVideoPlaceConfig* scene = nullptr;
};

}  // namespace dialogs_testing
