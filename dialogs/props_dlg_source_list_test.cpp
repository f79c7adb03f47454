// The scene panel's source list as the user meets it: what its cells show, renames, check boxes,
// keys, the selection it reports, rows removed and moved and written back into the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/util/text_helpers.h"
#include "dialogs/props_dlg.h"
#include "dialogs/row_colour_model.h"
#include "dialogs/scene_panel_test_support.h"
#include "items/item_properties.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi_testing.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/ui_testing.h"
#include "sources/video_source.h"

namespace {

using dialogs_testing::SceneSourceListTest;
using haldor::scenes::testing::Narrow;

struct ColourCase {
    GUID id;
    COLORREF colour;
};

class RowColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(RowColourTest, TheSourceIdFoldsIntoADarkColour) {
    EXPECT_EQ(RowColourModel{}.ColourOf(GetParam().id), GetParam().colour);
}

// Worked by hand from the checksum: red, green and blue are each a nibble times 9.
INSTANTIATE_TEST_SUITE_P(
    Ids, RowColourTest,
    ::testing::Values(
        ColourCase{GUID_NULL, 0x36123F},
        ColourCase{{0x12345678, 0x9ABC, 0xDEF0, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
                   0x368787},
        ColourCase{{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                   0x001B51}));

TEST_F(SceneSourceListTest, CellsShowTheNameTheLockTheVisibilityAndTheGroupState) {
    CVideoItem& clip = Add(*scene, "clip.mp4");
    clip.lockmove = 1;
    CVideoItem& camera = Add(*scene, "Webcam");
    camera.source->cname = u"Camera";
    camera.GetVisible() = 0;
    CVideoItem& group = AddGroup("g");
    window->RefreshSourceList();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"g", "Webcam", "clip.mp4"}));

    // The scene holds a group: the name and its image go to the first column.
    EXPECT_EQ(Cell(2, 0), std::make_pair(std::u16string(u"clip.mp4"), -2));
    EXPECT_EQ(Cell(1, 0).first, u"Camera") << "the user's name wins";
    EXPECT_EQ(Cell(0, 0).second, 4) << "an expanded group";
    EXPECT_EQ(Cell(2, 2).second, 2) << "locked";
    EXPECT_EQ(Cell(1, 2).second, -2);
    EXPECT_EQ(Cell(2, 3).second, 1) << "visible";
    EXPECT_EQ(Cell(1, 3).second, 0) << "hidden";
    group.group_expanded = 0;
    EXPECT_EQ(Cell(0, 0).second, 3) << "a collapsed group";

    // A row whose item left the view's scene shows nothing.
    const ComPtr<CVideoItem> held(scene->items.front());
    scene->items.pop_front();
    EXPECT_EQ(Cell(2, 0), std::make_pair(std::u16string(), -2));
    EXPECT_EQ(Cell(2, 3).second, -2);
}

// Every character 8 pixels wide: the cell takes (label width - 4) / 8 characters.
TEST_F(SceneSourceListTest, ALongPathGivesUpItsMiddleToFitTheCell) {
    gdi_testing::ScopedFixedTextMetrics fixed(gdi_testing::FixedTextMetrics{});
    std::string path = "C:\\media";
    for (int k = 0; k < 40; ++k) {
        path += "\\folder";
    }
    const std::string name = "\\clip.mp4";
    path += name;
    Add(*scene, path.c_str());
    window->RefreshSourceList();
    RECT label{};
    ASSERT_TRUE(List().GetSubItemRect(0, 1, LVIR_LABEL, label));
    const auto fits = static_cast<size_t>((label.right - label.left - 4) / 8);
    ASSERT_LT(fits, path.size());
    const std::string expected = path.substr(0, fits - name.size() - 3) + "..." + name;
    EXPECT_EQ(Narrow(Cell(0, 1).first), expected);

    // A bare name too long for the cell is cut at its end.
    scene->items.front()->source->name = CString(std::u16string(fits + 10, u'x').c_str());
    EXPECT_EQ(Cell(0, 1).first, std::u16string(fits - 3, u'x') + u"...");
}

TEST_F(SceneSourceListTest, TheTipIsTheSourcesOwnName) {
    CVideoItem& item = Add(*scene, "clip.mp4");
    item.source->cname = u"Intro";
    window->RefreshSourceList();
    WCHAR text[6] = {};
    NMLVGETINFOTIPW tip{};
    tip.iItem = 0;
    tip.pszText = text;
    tip.cchTextMax = 6;
    EXPECT_EQ(Panel().OnSourceInfoTip(tip), 0);
    EXPECT_EQ(std::u16string(text), u"clip.") << "cut to the buffer";
}

struct RenameCase {
    const char* name;
    const char16_t* typed;  // none: the edit is cancelled
    const char16_t* cname;
    const char16_t* shown;
};

class SourceRenameTest : public SceneSourceListTest,
                         public ::testing::WithParamInterface<RenameCase> {};

TEST_P(SourceRenameTest, TheTypedNameBecomesTheUsersNameUnlessItIsTheSourcesOwn) {
    const RenameCase& c = GetParam();
    CVideoItem& item = Add(*scene, "clip");
    item.source->cname = u"old";
    window->RefreshSourceList();
    List().SetFocus();
    CEdit* edit = List().EditLabel(0);
    ASSERT_NE(edit, nullptr);
    CString offered;
    edit->GetWindowText(offered);
    EXPECT_EQ(offered, CString(u"old")) << "the edit starts with the name shown";
    if (c.typed == nullptr) {
        List().CancelEditLabel();
    } else {
        edit->SetWindowText(c.typed);
        ::SendMessageW(edit->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    }
    EXPECT_EQ(item.source->cname, CString(c.cname));
    EXPECT_EQ(Cell(0, 1).first, std::u16string(c.shown));
    EXPECT_EQ(List().GetEditControl(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Texts, SourceRenameTest,
                         ::testing::Values(RenameCase{"Other", u"Intro", u"Intro", u"Intro"},
                                           RenameCase{"Empty", u"", u"", u"clip"},
                                           RenameCase{"OwnName", u"clip", u"", u"clip"},
                                           RenameCase{"Cancelled", nullptr, u"old", u"old"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SelectionCase {
    const char* name;
    std::vector<int> selected;
    int reportedIndex;
};

class SelectionReportTest : public SceneSourceListTest,
                            public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionReportTest, TheSelectionIsReportedAndFollowsIntoThePreview) {
    const SelectionCase& c = GetParam();
    std::vector<CVideoItem*> items;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        items.push_back(&Add(*scene, name));
    }
    window->RefreshSourceList();
    shell.scripts.clear();
    for (int row = 0; row < 5; ++row) {
        const bool wanted =
            std::find(c.selected.begin(), c.selected.end(), row) != c.selected.end();
        List().SetItemState(row, wanted ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    Panel().ReportSelection();

    CString expectedSel;
    expectedSel.Format(u"AppOnShowSettings('VideoItemSel:0:%d');", c.reportedIndex);
    EXPECT_GE(Told(expectedSel.GetString()), 1u);
    std::u16string list;
    std::vector<CVideoItem*> previewSelection;
    for (const int row : c.selected) {
        CVideoItem* item = items[static_cast<size_t>(4 - row)];  // the top row is the last item
        CString entry;
        entry.Format(u"%s%d,%s", list.empty() ? u"" : u",", row, Id(*item).c_str());
        list += entry.GetString();
        previewSelection.push_back(item);
    }
    EXPECT_GE(Told(u"AppOnEvent('VideoItemMultisel', '0', '" + list + u"');"), 1u) << Narrow(list);
    std::vector<CVideoItem*> inPreview;
    for (const ComPtr<CVideoItem>& item : window->m_selection) {
        inPreview.push_back(item.Get());
    }
    EXPECT_EQ(inPreview, previewSelection) << "the preview selects the rows' items, top first";
    EXPECT_EQ(Panel().m_settingsButton.IsWindowEnabled() != FALSE, c.selected.size() == 1);
    EXPECT_EQ(Panel().m_removeButton.IsWindowEnabled() != FALSE, !c.selected.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, SelectionReportTest,
                         ::testing::Values(SelectionCase{"None", {}, -1},
                                           SelectionCase{"Middle", {2}, 2},
                                           SelectionCase{"Top", {0}, 4},
                                           SelectionCase{"Two", {0, 3}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneSourceListTest, ButtonStatesAreToldOnlyWhenTheyChange) {
    Add(*scene, "a");
    Add(*scene, "b");
    window->RefreshSourceList();
    shell.scripts.clear();
    Select({0});
    Select({0});
    Panel().ReportSelection();
    EXPECT_EQ(Told(u"AppOnShowSettings('Button:Remove:0:1');"), 1u);
    EXPECT_EQ(Told(u"AppOnShowSettings('Button:Settings:0:1');"), 1u);
    Select({});
    EXPECT_EQ(Told(u"AppOnShowSettings('Button:Remove:0:0');"), 1u);
    EXPECT_EQ(Told(u"AppOnShowSettings('Button:Settings:0:0');"), 1u);
}

struct RemoveCase {
    const char* name;
    std::vector<int> selected;
    std::vector<std::string> scene;
    std::vector<std::string> group;
};

class SourceRemoveTest : public SceneSourceListTest,
                         public ::testing::WithParamInterface<RemoveCase> {};

// Rows: g, >x, >y, a.
TEST_P(SourceRemoveTest, RemoveTakesTheSelectedRowsAndAGroupsMembersOutOfTheScene) {
    const RemoveCase& c = GetParam();
    Add(*scene, "a");
    CVideoItem& group = AddGroup("g");
    // Held here: the group's scene goes with the group.
    const ComPtr<CVideoPlaceConfig> held(group.source->nestedScene.Get());
    CVideoPlaceConfig& nested = *held;
    Add(nested, "y");
    Add(nested, "x");
    window->RefreshSourceList();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"g", ">x", ">y", "a"}));
    for (const int row : c.selected) {
        List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    Panel().OnRemove();
    EXPECT_EQ(Order(*scene), c.scene);
    EXPECT_EQ(Order(nested), c.group);
}

INSTANTIATE_TEST_SUITE_P(Rows, SourceRemoveTest,
                         ::testing::Values(RemoveCase{"Group", {0}, {"a"}, {"y", "x"}},
                                           RemoveCase{"Member", {1}, {"a", "g"}, {"y"}},
                                           RemoveCase{"MemberAndItem", {2, 3}, {"g"}, {"x"}},
                                           RemoveCase{"Nothing", {}, {"a", "g"}, {"y", "x"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A page added an item after the rows were last rebuilt: moving or removing rows keeps it.
TEST_F(SceneSourceListTest, WritingTheRowsBackKeepsItemsThatHaveNoRowYet) {
    Add(*scene, "a");
    Add(*scene, "b");
    Add(*scene, "c");
    window->RefreshSourceList();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"c", "b", "a"}));
    Add(*scene, "new");  // no row yet

    Select({2});
    Panel().OnMoveUp();
    EXPECT_EQ(Order(*scene), (std::vector<std::string>{"b", "a", "c", "new"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"new", "c", "a", "b"})) << "the rows rebuilt";

    Add(*scene, "later");
    Select({1});
    Panel().OnRemove();
    EXPECT_EQ(Order(*scene), (std::vector<std::string>{"b", "a", "new", "later"}));
}

TEST_F(SceneSourceListTest, MoveDownWritesTheOrderAndNothingHappensWithoutAnEngine) {
    Add(*scene, "a");
    Add(*scene, "b");
    window->RefreshSourceList();
    Select({0});
    Panel().OnMoveDown();
    EXPECT_EQ(Order(*scene), (std::vector<std::string>{"b", "a"}));

    dialog.m_renderEngine.Reset();
    EXPECT_EQ(Panel().SyncItemsToScene(), E_POINTER);
}

TEST_F(SceneSourceListTest, CheckBoxesAndSpaceShowAndHideTheItem) {
    CVideoItem& a = Add(*scene, "a");
    CVideoItem& b = Add(*scene, "b");
    window->RefreshSourceList();
    // The user unticks the bottom row.
    List().SetItemState(1, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
    EXPECT_EQ(a.GetVisible(), 0);
    EXPECT_NE(b.GetVisible(), 0);

    Select({0});
    List().SetFocus();
    Panel().OnSourceKey(NMLVKEYDOWN{{}, VK_SPACE, 0});
    EXPECT_EQ(b.GetVisible(), 0);
    Panel().OnSourceKey(NMLVKEYDOWN{{}, VK_SPACE, 0});
    EXPECT_NE(b.GetVisible(), 0);

    Select({0, 1});
    Panel().OnSourceKey(NMLVKEYDOWN{{}, VK_SPACE, 0});
    EXPECT_NE(b.GetVisible(), 0) << "Space with two rows does nothing";
    EXPECT_EQ(a.GetVisible(), 0);
}

TEST_F(SceneSourceListTest, ControlCCopiesTheSelectedItemsLowestFirstAndNothingAsEmpty) {
    CVideoItem& a = Add(*scene, "a");
    CVideoItem& b = Add(*scene, "b");
    window->RefreshSourceList();
    dialog.m_settings.m_copyPasteAsText = 1;
    haldor::ui::testing::InjectKey(VK_CONTROL, true);
    haldor::ui::testing::PumpUntilIdle();
    ::GetKeyState(VK_CONTROL);

    Panel().OnSourceKey(NMLVKEYDOWN{{}, 'C', 0});
    EXPECT_EQ(dialog.GetClipboardText(CF_UNICODETEXT), CString()) << "nothing selected";

    Select({0, 1});
    Panel().OnSourceKey(NMLVKEYDOWN{{}, 'C', 0});
    CString copyA;
    CString copyB;
    AccessItemProperty(&a, u"copy", copyA, true, 255);
    AccessItemProperty(&b, u"copy", copyB, true, 255);
    ASSERT_FALSE(copyA.IsEmpty());
    EXPECT_EQ(dialog.GetClipboardText(CF_UNICODETEXT), copyA + copyB);
}

TEST_F(SceneSourceListTest, RowsOfASourceShownTwiceShareItsColour) {
    CVideoItem& a = Add(*scene, "a");
    Add(*scene, "b");
    window->RefreshSourceList();
    auto draw = [&](int row) {
        NMLVCUSTOMDRAW paint{};
        paint.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
        paint.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
        paint.nmcd.uItemState = CDIS_SELECTED;
        EXPECT_EQ(Panel().OnSourceCustomDraw(paint), 0);
        EXPECT_EQ(paint.nmcd.uItemState & CDIS_SELECTED, 0u);
        return std::make_pair(paint.clrText, paint.clrTextBk);
    };
    EXPECT_EQ(draw(1), std::make_pair(COLORREF{0x000000}, COLORREF{0xFFFFFF}));
    a.source->srcid = GUID_NULL;
    // A second item of the same source, in a scene that is not hidden.
    CVideoPlaceConfig& other = AddScene();
    ComPtr<CVideoItem> twin;
    ASSERT_EQ(CreateVideoItem(twin), S_OK);
    twin->SetSceneConfig(&other);
    twin->source = a.source;
    a.source->AttachItem(twin.Get());
    other.items.push_back(twin);
    ASSERT_GE(a.source->CountActiveItems(), 2);
    EXPECT_EQ(draw(1), std::make_pair(COLORREF{0x36123F}, COLORREF{0xFFFFFF}));

    Select({1});
    EXPECT_EQ(draw(1), std::make_pair(COLORREF{0xFFFFFF}, COLORREF{0x8C5D02}));
    window->SetHighlightedItem(&a);
    EXPECT_EQ(draw(1), std::make_pair(COLORREF{0x000000}, COLORREF{0xBDBDBD}))
        << "the preview's highlight";
    Panel().m_listHover = 1;
    EXPECT_EQ(draw(1).second, COLORREF{0x8C5D02}) << "the list's own highlight is not drawn";
    window->SetHighlightedItem(nullptr);
}

}  // namespace

namespace {

// Files dropped on the list become items of the view's scene and rows of the list, each told to
// the pages as a drop; a folder gives its files.
TEST_F(SceneSourceListTest, DroppedFilesBecomeItemsAndRows) {
    const std::u16string file = stage.MediaFile("first.mp4");
    std::filesystem::create_directory(stage.folder / "more");
    stage.MediaFile("more/second.mp4");
    stage.MediaFile("more/third.mp4");
    const std::u16string folder =
        haldor::files::testing::ScratchFolder::ModelPath(stage.folder / "more");
    ASSERT_TRUE(haldor::mfc::testing::DropFiles(List().m_hWnd, {file, folder}));
    haldor::ui::testing::PumpUntilIdle();
    ASSERT_EQ(scene->items.size(), 3u);
    EXPECT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(std::count_if(shell.scripts.begin(), shell.scripts.end(),
                            [](const std::u16string& script) {
                                return script.starts_with(u"AppOnItemAdded('drag_drop', ");
                            }),
              3);
}

}  // namespace
